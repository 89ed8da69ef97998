// Shared by the tests of the generator's reports and tables: the word
// processor started in the test process and connected as the add-in's
// application. Message texts are short names the tests can read back:
// 52006 "MSG", the others "M<number>" (status code messages included)
// (with " %1" where the message takes an insert).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/status.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/om/impl/interfaces.h"

namespace reportstest {

using vorm::testing::ShowText;
using vorm::testing::TextOf;

std::string Describe(const VormStatus& status);

class WordTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new document holding `text` ("\r" for paragraphs); the active one.
  Word::_DocumentPtr NewDocument(const std::string& text = "");
  // The active document's main text, made readable.
  std::string MainText();
  std::string TextOfDocument(const Word::_DocumentPtr& document);
  std::string ActiveCaption();
  // The document shown in the window of that caption; null when none is.
  Word::_DocumentPtr DocumentByCaption(const std::string& caption);
  long DocumentCount() { return app->GetDocuments()->GetCount(); }
  Word::SelectionPtr Sel() { return app->GetSelection(); }

  Word::_ApplicationPtr app;
};

}  // namespace reportstest
