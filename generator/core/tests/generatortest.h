// The fixture of the generator's tests: the word processor in the test
// process (the element layer's fixture), the Shop test domain of the
// command model, message texts that name their number, and an error report
// that records its markers.
#pragma once

#include <string>
#include <vector>

#include "document/tests/document_support.h"
#include "domains/tests/testdomains.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/generatorseams.h"

namespace gentest {

// The markers of a run as "position:text".
class RecordingReport : public vorm::generator::ErrorReport {
 public:
  void markError(const VormStatus& status, const VormString& text, int position, bool inOtherDocument) override;
  void writeElementStatus(const VormStatus& status, const VormString& text, const VormElement& element) override;
  bool hasEntries() const override { return !markers.empty(); }
  void clearEntries() override { markers.clear(); }
  void writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile) override;

  std::vector<std::string> markers;
  std::vector<int> codes;
  int summaries = 0;
};

class GeneratorTest : public doctest::DocumentTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The command list of the active document's comments.
  std::unique_ptr<AnnotationCommandList> ListOfDocument(bool readMarks);
  // The list's entries as their texts, "/end" after end entries.
  static std::vector<std::string> Entries(AnnotationCommandList& list);
  // Writes an OMIT (or an OTHERWISE) around the characters [start, end) of
  // the active document as the command editors' Add Command does; 1 when
  // it was written.
  int AddOmitOrOtherwise(bool omit, int start, int end);

  RecordingReport report;
};

// The document position of the first occurrence of `text` in a layout of
// Build, where a mark takes one position; -1 when there is none.
int PositionIn(const std::string& layout, const std::string& text);

// A list built by hand: each text an entry at positions 0, 10, 20, ...; a
// text ending in "/" is an end entry (without the "/").
std::unique_ptr<AnnotationCommandList> ListOf(const std::vector<std::string>& texts);

}  // namespace gentest
