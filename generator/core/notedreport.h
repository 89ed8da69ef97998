// The run's markers on their way to its error report, counted, with the
// first one's text: whether the run's output has errors in it, and why a run
// that made nothing made nothing. The first markers also go into the log as
// they come, so that it says why a run failed whatever becomes of the
// markers (a run that keeps nothing has no document to hold them).
#pragma once

#include "generator/core/generatorseams.h"

namespace vorm::generator {

class NotedErrorReport : public ErrorReport {
 public:
  // Markers after this many go into the log as a count only.
  static constexpr int kLoggedMarkers = 20;

  explicit NotedErrorReport(ErrorReport& report) : report_(report) {}
  void markError(const VormStatus& status, const VormString& text, int position, bool inOtherDocument) override;
  void writeElementStatus(const VormStatus& status, const VormString& text, const VormElement& element) override;
  bool hasEntries() const override { return report_.hasEntries(); }
  void clearEntries() override { report_.clearEntries(); }
  void writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile) override {
    report_.writeErrorSummary(documentFile, otherDocumentFile);
  }
  bool hasMarkersToMove() const override { return report_.hasMarkersToMove(); }
  void moveMarkers(int from, int to, int reportPosition) override { report_.moveMarkers(from, to, reportPosition); }

  // The markers of the run so far, and the first one's text and status
  // ("text: status text", the status text alone when it begins with the
  // text).
  int count() const { return count_; }
  const VormString& first() const { return first_; }

 private:
  void note(const VormStatus& status, const VormString& text);

  ErrorReport& report_;
  int count_ = 0;
  VormString first_;
};

}  // namespace vorm::generator
