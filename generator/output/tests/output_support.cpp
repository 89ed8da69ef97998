#include "generator/output/tests/output_support.h"

#include "base/resources.h"
#include "base/settingstore.h"
#include "document/tests/reset.h"
#include "domains/object.h"
#include "generator/output/reportdocument.h"
#include "platform/com/atl/module.h"
#include "platform/testsupport/word_session.h"
#include "platform/word/model/document.h"
#include "wordops/commandblock.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "document/wordoperation.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace outtest {

std::string PictureFile(const std::string& path) {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
      0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
      0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return vorm::testing::WriteFile(path, std::string(reinterpret_cast<const char*>(png), sizeof png));
}

void OutputTest::SetUp() {
  ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_OUTPUT_RESOURCES));
  app = vorm::testing::StartHostedWord(false);
  ASSERT_TRUE(app);
  AttachWordApplication(IDispatchPtr(app));
  vorm::wordops::ResetWordCommandState();
  doctest::ResetDocumentLayer();
  vorm::generator::ResetFieldSeparator();
  app->PutUserInitials("US");
  folder = vorm::testing::NewFolder("templates");
}

void OutputTest::TearDown() {
  doctest::ResetDocumentLayer();
  vorm::wordops::ResetWordCommandState();
  try {
    DetachWordApplication();
  } catch (const _com_error&) {
  }
  vorm::testing::QuitHostedWord(app);
  vorm::base::ResetResourceStrings();
  vorm::base::ResetSettingOverrides();
  SetCurrentDocumentPath("");
}

void OutputTest::Set(const char* name, const char* value) { BindSettingOverride(name, value); }

namespace {

std::string OpenAsTemplate(const _ApplicationPtr& app, const std::string& path) {
  _variant_t file(path.c_str());
  app->GetDocuments()->Open(&file);
  app->GetSelection()->SetRange(0, 0);
  SetCurrentDocumentPath(path.c_str());
  return path;
}

}  // namespace

std::string OutputTest::SaveTemplate(const std::string& name, const std::string& text) {
  auto model = vorm::word::Document::New();
  model->insertText(vorm::word::Story::Main, 0, text);
  const std::string path = folder + "/" + name;
  model->saveAs(path);
  return OpenAsTemplate(app, path);
}

std::string OutputTest::SaveTableTemplate(const std::string& name, const std::string& before, int rows, int columns,
                                          const std::string& after) {
  auto model = vorm::word::Document::New();
  using vorm::word::Story;
  model->insertText(Story::Main, 0, before + after);
  const vorm::word::ObjectId table = model->addTable(Story::Main, static_cast<int32_t>(before.size()), rows, columns);
  for (int r = rows; r >= 1; --r)
    for (int c = columns; c >= 1; --c)
      model->insertText(Story::Main, model->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
  const std::string path = folder + "/" + name;
  model->saveAs(path);
  return OpenAsTemplate(app, path);
}

std::string OutputTest::MainText() {
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL hidden = view->GetShowHiddenText();
  view->PutShowHiddenText(VARIANT_TRUE);
  const std::string text = ShowText(app->GetActiveDocument()->GetContent()->GetText());
  view->PutShowHiddenText(hidden);
  return text;
}

std::string OutputTest::TextOf(const std::string& name) {
  DocumentsPtr documents = app->GetDocuments();
  for (LONG i = 1; i <= documents->GetCount(); ++i) {
    _variant_t index(static_cast<int>(i));
    _DocumentPtr doc = documents->Item(&index);
    if (vorm::testing::TextOf(doc->GetName()) == name) return ShowText(doc->GetContent()->GetText());
  }
  return "<not open>";
}

std::string OutputTest::ActiveName() { return vorm::testing::TextOf(app->GetActiveDocument()->GetName()); }

void OutputTest::PutOnClipboard(const std::string& text) {
  _DocumentPtr active = app->GetActiveDocument();
  _DocumentPtr scratch = vorm::testing::NewDocumentWithText(app, text + "\r");
  _variant_t s(0), e(static_cast<int>(text.size()));
  scratch->Range(&s, &e)->Copy();
  _variant_t no(0);
  scratch->Close(&no);
  active->Activate();
}

}  // namespace outtest
