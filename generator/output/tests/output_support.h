// Shared by the report document's tests: the fixture of the tests on
// documents (document/tests/document_support.h) with the system's own
// message texts, and a template saved as a file in a folder of its own
// (the current document of the run).
#pragma once

#include <string>

#include "document/tests/document_support.h"

namespace vorm::word {
class Document;
}

namespace outtest {

using namespace Word;
using doctest::PictureFile;
using vorm::testing::ScriptDialogs;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

class OutputTest : public doctest::DocumentTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void LoadMessageTexts() override;

  // A template holding `text` saved as `name` in a new folder; the active
  // document, the run's current document, cursor at 0.
  std::string SaveTemplate(const std::string& name, const std::string& text);
  // A template with a table between `before` and `after` (cells "r<row>c<col>").
  std::string SaveTableTemplate(const std::string& name, const std::string& before, int rows, int columns,
                                const std::string& after);
  // A template of `model` (its paragraphs formatted as the test needs).
  std::string SaveModelTemplate(const std::string& name, vorm::word::Document& model);

  std::string folder;
};

}  // namespace outtest
