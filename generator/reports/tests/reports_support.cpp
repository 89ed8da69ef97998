#include "generator/reports/tests/reports_support.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/wordoperation.h"
#include "platform/com/atl/module.h"
#include "platform/testsupport/word_session.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"
#include "platform/word/om/windows.h"
#include "wordops/commandblock.h"
#include "wordops/wordapplication.h"

namespace {
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});
}
VORM_DEFINE_THIS_MODULE(g_module)

namespace reportstest {

namespace {

void LoadMessageTexts() {
  std::string lines;
  for (unsigned id = 40000; id < 40600; ++id) lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  for (unsigned id = 52000; id < 52010; ++id) lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  lines += std::to_string(kMsgReportLinePrefix) + "\tMSG\n";
  lines += std::to_string(kMsgNotAReference) + "\tM40227 %1\n";
  for (unsigned id : {kMsgPromptAttributeHeader, kMsgPromptOperatorHeader, kMsgPromptValueHeader, kMsgPromptInstructions,
                      kMsgPromptValueMissing, kMsgRepeatCommandKind, kMsgLimitCommandKind})
    lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
  lines += std::to_string(kMsgPromptCaption) + "\t%2 %1\n";
  lines += std::to_string(kMsgPromptLabelSeparator) + "\t.\n";
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", lines);
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
}

void ResetDocumentLayer() {
  vorm::document::ResetWordOperationState();
  vorm::document::ResetSavedSelection();
  ReleaseRememberedComments();
  vorm::document::ResetCheckState();
  DocumentMapClear();
}

}  // namespace

std::string Describe(const VormStatus& status) {
  return std::to_string(status.getCode()) + ":" + status.getText().str();
}

void WordTest::SetUp() {
  LoadMessageTexts();
  app = vorm::testing::StartHostedWord(false);
  ASSERT_TRUE(app);
  AttachWordApplication(IDispatchPtr(app));
  vorm::wordops::ResetWordCommandState();
  ResetDocumentLayer();
}

void WordTest::TearDown() {
  ResetDocumentLayer();
  vorm::wordops::ResetWordCommandState();
  try {
    DetachWordApplication();
  } catch (const _com_error&) {
  }
  vorm::testing::QuitHostedWord(app);
  vorm::base::ResetResourceStrings();
  vorm::base::ResetSettingOverrides();
}

Word::_DocumentPtr WordTest::NewDocument(const std::string& text) {
  Word::_DocumentPtr doc = vorm::testing::NewDocumentWithText(app, text);
  Sel()->SetRange(0, 0);
  return doc;
}

std::string WordTest::TextOfDocument(const Word::_DocumentPtr& document) {
  return ShowText(document->GetContent()->GetText());
}

std::string WordTest::MainText() { return TextOfDocument(app->GetActiveDocument()); }

std::string WordTest::ActiveCaption() { return TextOf(app->GetActiveWindow()->GetCaption()); }

Word::_DocumentPtr WordTest::DocumentByCaption(const std::string& caption) {
  Word::WindowsPtr windows = app->GetWindows();
  for (LONG i = 1; i <= windows->GetCount(); ++i) {
    _variant_t at(i);
    Word::WindowPtr window = windows->Item(&at);
    if (TextOf(window->GetCaption()) == caption) return window->GetDocument();
  }
  return nullptr;
}

}  // namespace reportstest
