// Forwarding the run's markers to the message report.
#include "generator/core/messagereportadapter.h"

#include "document/elementhandle.h"
#include "generator/reports/messagereport.h"

namespace vorm::generator {

void MessageReportAdapter::markError(const VormStatus& status, const VormString& text, int position,
                                     bool inOtherDocument) {
  report_.markError(status, text, position, inOtherDocument);
}

void MessageReportAdapter::writeElementStatus(const VormStatus& status, const VormString& text,
                                              const VormElement& element) {
  // The caller's element is const, so the report is handed a modifiable local copy, which lasts
  // only for this call.
  VormElement copy(element);
  report_.writeElementStatus(status, text, copy);
}

bool MessageReportAdapter::hasEntries() const { return report_.hasErrors(); }

// Asks only for the entry list to be emptied; no call here takes marker bookmarks out of a
// document.
void MessageReportAdapter::clearEntries() { report_.errorEntries().clear(); }

void MessageReportAdapter::writeErrorSummary(const VormString& documentFile, const VormString& otherDocumentFile) {
  report_.writeErrorSummary(documentFile, otherDocumentFile);
}

bool MessageReportAdapter::hasMarkersToMove() const { return report_.hasMarkersToMove(); }

// Goes to the report without asking hasMarkersToMove first, so a caller that wants to skip a
// needless move has to ask beforehand.
void MessageReportAdapter::moveMarkers(int from, int to, int reportPosition) {
  report_.moveMarkers(from, to, reportPosition);
}

}  // namespace vorm::generator
