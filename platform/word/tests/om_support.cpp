/*
 * Gives the object model tests an application and documents to work on. SetUp obtains the
 * application before each test, the document helpers go through it, and TearDown lets it go and
 * checks for leftover objects. TableFile builds its document on the model instead and returns a
 * path that Open can load.
 */
#include "platform/word/tests/om_support.h"

#include <filesystem>

#include "platform/com/atl/module.h"
#include "platform/testsupport/word_session.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace omtest {

std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

std::string CopyOf(const std::string& dataName, const std::string& name) {
  const std::string path = vorm::testing::NewFolder("om") + "/" + name;
  std::filesystem::copy_file(Data(dataName), path);
  return path;
}

std::string TableFile() {
  using namespace vorm::word;
  auto m = Document::New();
  m->insertText(Story::Main, 0, "Text\rEnd");
  // Position 5 is the start of "End": "Text" takes 0 to 3 and its paragraph mark 4.
  const ObjectId t = m->addTable(Story::Main, 5, 3, 2);
  // Filled from "c32" back to "c11", so text goes in ahead of the cells already filled.
  for (int r = 3; r >= 1; --r)
    for (int c = 2; c >= 1; --c) m->insertText(Story::Main, m->cell(t, r, c).start, "c" + std::to_string(r) + std::to_string(c));
  const std::string path = vorm::testing::NewFolder("tables") + "/tables.docx";
  m->saveAs(path);
  return path;
}

_variant_t I(int v) { return _variant_t(v); }
_variant_t S(const char* text) { return _variant_t(text); }

void OmTest::SetUp() {
  app = vorm::testing::NewWordApplication();
  ASSERT_TRUE(app);
}

void OmTest::TearDown() {
  // Released before the count is read, since a reference still held here could keep objects alive.
  app = nullptr;
  EXPECT_EQ(vorm::atl::ThisModule().LockCount(), 0) << "objects of the object model outlived the test";
}

_DocumentPtr OmTest::NewDocument(const std::string& text) { return vorm::testing::NewDocumentWithText(app, text); }

_DocumentPtr OmTest::Open(const std::string& path) {
  _variant_t file(path.c_str());
  return app->GetDocuments()->Open(&file);
}

std::string OmTest::MainText(const _DocumentPtr& doc) { return ShowText(doc->GetContent()->GetText()); }

void OmTest::Select(int start, int end) { Sel()->SetRange(start, end); }

}  // namespace omtest
