// Counting and logging the run's markers on their way to its error report.
#include "generator/core/notedreport.h"

#include <iostream>
#include <string>

#include "generator/reports/messagereport.h"

namespace vorm::generator {

void NotedErrorReport::markError(const VormStatus& status, const VormString& text, int position,
                                 bool inOtherDocument) {
  note(status, text);
  report_.markError(status, text, position, inOtherDocument);
}

void NotedErrorReport::writeElementStatus(const VormStatus& status, const VormString& text,
                                          const VormElement& element) {
  note(status, text);
  report_.writeElementStatus(status, text, element);
}

void NotedErrorReport::note(const VormStatus& status, const VormString& text) {
  // A status that says what the marker's text says, and more, says it alone.
  const std::string said = status.getText().str();
  const VormString line = said.rfind(text.str(), 0) == 0 ? status.getText() : MarkerText(text, status);
  if (count_ == 0) first_ = line;
  ++count_;
  if (count_ <= kLoggedMarkers) std::cerr << "*** Error marked: " << line.str() << std::endl;
  else if (count_ == kLoggedMarkers + 1) std::cerr << "*** More errors marked; the count follows at the end" << std::endl;
}

}  // namespace vorm::generator
