// The run's error report kept in a message report of the generator's
// reports: each marker a "VormError<position>" bookmark in the document it
// concerns, and after the run the summary whose lines link to them.
//
// Failure: the message report's own rules (writing a message never fails
// the caller; the word processor's refusals are raised).
#pragma once

#include "generator/core/generatorseams.h"

class VormMessageReport;

namespace vorm::generator {

class MessageReportAdapter : public ErrorReport {
 public:
  explicit MessageReportAdapter(VormMessageReport& report) : report_(report) {}
  void markError(const VormStatus& status, const VormString& text, int position, bool inOtherDocument) override;
  void writeElementStatus(const VormStatus& status, const VormString& text, const VormElement& element) override;
  bool hasEntries() const override;
  void clearEntries() override;
  void writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile) override;
  bool hasMarkersToMove() const override;
  void moveMarkers(int from, int to, int reportPosition) override;

 private:
  VormMessageReport& report_;
};

}  // namespace vorm::generator
