// Shared by the tests of the generator's reports and tables: the fixture of
// the tests on documents (document/tests/document_support.h) with message
// texts that are short names the tests can read back: 52006 "MSG", the
// others "M<number>" (status code messages included) (with " %1" where the
// message takes an insert), and the document a message document writes.
#pragma once

#include <string>

#include "document/tests/document_support.h"

class VormMessageDocument;

namespace reportstest {

using doctest::Describe;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

class WordTest : public doctest::DocumentTest {
 protected:
  void LoadMessageTexts() override;

  // The document a message document writes into, and its text made readable.
  Word::_DocumentPtr Written(VormMessageDocument& document);
  std::string WrittenText(VormMessageDocument& document) { return TextOfDocument(Written(document)); }
};

}  // namespace reportstest
