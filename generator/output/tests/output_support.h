// Shared by the report document's tests: the word processor started in the
// test process and connected as the add-in's application, the system's own
// message texts, settings set per test, and a template saved as a file in a
// folder of its own (the current document of the run).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/om/impl/interfaces.h"

namespace outtest {

using namespace Word;
using vorm::testing::ScriptDialogs;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

// A picture file (a one-pixel PNG) at the path.
std::string PictureFile(const std::string& path);

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets a setting for this test.
  void Set(const char* name, const char* value);
  // A template holding `text` saved as `name` in a new folder; the active
  // document, the run's current document, cursor at 0.
  std::string SaveTemplate(const std::string& name, const std::string& text);
  // A template with a table between `before` and `after` (cells "r<row>c<col>").
  std::string SaveTableTemplate(const std::string& name, const std::string& before, int rows, int columns,
                                const std::string& after);
  // The active document's main text shown readable (hidden text included).
  std::string MainText();
  // The main text of the open document of that name.
  std::string TextOf(const std::string& name);
  std::string ActiveName();
  // Puts text and nothing else on the clipboard (the word processor's copy
  // of a new document's text).
  void PutOnClipboard(const std::string& text);

  _ApplicationPtr app;
  std::string folder;
};

}  // namespace outtest
