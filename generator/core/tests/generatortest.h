// The fixture of the generator's tests: the word processor in the test
// process (the element layer's fixture), the Shop test domain of the
// command model, message texts that name their number, and an error report
// that records its markers.
#pragma once

#include <string>
#include <utility>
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
  std::vector<std::string> statusTexts;  // of each marker
  int summaries = 0;
};

// An OMIT or OTHERWISE over a section of the Shop store's stock, and
// whether its region is kept. The command editor writes it, or `older`
// holds its text as older documents may hold it: named after the REPEAT.
struct OmitOrOtherwise {
  bool omit;
  bool things;  // the section finds the store's things, or none of them
  bool kept;
  const char* older = nullptr;

  // The section's REPEAT text after its tag.
  std::string repeat() const;
  // What the case is, for a test's trace.
  std::string name() const;
  // The region in the marks of an older LIMIT; as it is for the editor's.
  std::string limited(const std::string& region) const;
};
// Each kind with a section that finds things and one that finds none, and
// an older one of each kind (found by its own name on purpose, so that
// documents written before keep working).
const std::vector<OmitOrOtherwise>& OmitAndOtherwiseCases();

// A progress window whose Cancel is pressed once the run has polled it
// a given number of times.
class CancellingProgress : public vorm::generator::ProgressWindow {
 public:
  static inline int pollsBeforeCancel = 0;
  static inline int polls = 0;
  void open() override {}
  void close() override {}
  void setText(const VormString&) override {}
  VormStatus report(const VormString&, int) override { return VormStatus(); }
  bool cancelRequested() const override { return ++polls > pollsBeforeCancel; }
};

class GeneratorTest : public doctest::DocumentTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The command list of the active document's comments.
  std::unique_ptr<AnnotationCommandList> ListOfDocument(bool readMarks);
  // The list's entries as their texts, "/end" after end entries.
  static std::vector<std::string> Entries(AnnotationCommandList& list);
  // A table with a heading row and a row that a MASTER/REPEAT repeats for
  // each thing of the store's stock; `tail` follows the section's end.
  void BuildStockTable(const std::string& tail = "End\r");

  // Builds the layout with the OMIT or OTHERWISE of the case around its
  // region, from the text `first` to the text `last`: written there by the
  // command editors' Add Command, or already in the layout (`older`).
  void BuildWithOmitOrOtherwise(const OmitOrOtherwise& limit, const std::string& layout,
                                const std::string& first, const std::string& last);

  RecordingReport report;
};

// Pieces of templates over the Shop domain, in the layout of Build.
namespace shop {

// MASTER and REPEAT as a template holds them around a region.
std::string Section(const std::string& repeat, const std::string& body);
// A DISPLAY of the field with the placeholder "x".
std::string Display(const std::string& field);
// Books of the store, and in each book a section over `innerSection`
// (alias o) that shows the code of each thing.
std::string Nested(const std::string& innerSection);
// The Shop domain again, over its data with `from` replaced by `to`.
void ReplaceShopData(const std::string& from, const std::string& to);
// The same with each change made in turn.
void ReplaceShopData(const std::vector<std::pair<std::string, std::string>>& changes);

}  // namespace shop

// The document position of the first occurrence of `text` in a layout of
// Build, where a mark takes one position; -1 when there is none.
int PositionIn(const std::string& layout, const std::string& text);

// The active document again, with the paragraphs that hold `positions`
// (every paragraph when none is given) at the first level of a list (saved
// into its file and opened again, as a user's numbering is).
void ListParagraphs(const std::vector<int>& positions = {});

// A list built by hand: each text an entry at positions 0, 10, 20, ...; a
// text ending in "/" is an end entry (without the "/").
std::unique_ptr<AnnotationCommandList> ListOf(const std::vector<std::string>& texts);

}  // namespace gentest
