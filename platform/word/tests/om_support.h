// Shared by the object model's tests: a fresh application per test, which
// must give back every object it made (the module's lock count returns to
// zero), and small helpers to build documents and read them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/testsupport/test_errors.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/om/impl/interfaces.h"

namespace omtest {

using namespace Word;
using vorm::testing::Catch;
using vorm::testing::Raised;
using vorm::testing::ShowText;

std::string Data(const std::string& name);
// A copy of a test document in a folder of its own, as `name`.
std::string CopyOf(const std::string& dataName, const std::string& name);

// "Text", a table of three rows and two columns with a word in each cell
// ("c11" to "c32"), "End": a document file of its own.
std::string TableFile();

_variant_t I(int v);
_variant_t S(const char* text);

class OmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new document holding `text` ("\r" for paragraphs); the active one.
  _DocumentPtr NewDocument(const std::string& text = "");
  // Opens a document file; it becomes the active one.
  _DocumentPtr Open(const std::string& path);
  std::string MainText(const _DocumentPtr& doc);
  SelectionPtr Sel() { return app->GetSelection(); }
  // Selects [start, end) in the active document.
  void Select(int start, int end);

  _ApplicationPtr app;
};

}  // namespace omtest
