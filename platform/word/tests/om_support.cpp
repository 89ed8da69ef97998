#include "platform/word/tests/om_support.h"

#include <filesystem>

#include "platform/com/atl/module.h"
#include "platform/word/om/application.h"
#include "platform/word/tests/showtext.h"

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

std::string Show(const _bstr_t& text) {
  return vorm::word::testing::ShowText(text.length() ? std::string(static_cast<const char*>(text)) : std::string());
}

_variant_t I(int v) { return _variant_t(v); }
_variant_t S(const char* text) { return _variant_t(text); }

Raised Catch(const std::function<void()>& call) {
  Raised r;
  try {
    call();
  } catch (const _com_error& e) {
    r.hr = e.Error();
    const _bstr_t d = e.Description();
    r.description = d.length() ? static_cast<const char*>(d) : "";
  }
  return r;
}

void OmTest::SetUp() {
  Word::_Application* a = nullptr;
  ASSERT_EQ(vorm::word::om::CreateWordApplication(&a), S_OK);
  app.Attach(a);
}

void OmTest::TearDown() {
  app = nullptr;
  EXPECT_EQ(vorm::atl::ThisModule().LockCount(), 0) << "objects of the object model outlived the test";
}

_DocumentPtr OmTest::NewDocument(const std::string& text) {
  _DocumentPtr doc = app->GetDocuments()->Add();
  if (!text.empty()) doc->GetContent()->PutText(text.c_str());
  return doc;
}

_DocumentPtr OmTest::Open(const std::string& path) {
  _variant_t file(path.c_str());
  return app->GetDocuments()->Open(&file);
}

std::string OmTest::MainText(const _DocumentPtr& doc) { return Show(doc->GetContent()->GetText()); }

void OmTest::Select(int start, int end) { Sel()->SetRange(start, end); }

}  // namespace omtest
