// The installed report generator; see reportgeneration.h.
#include "ui/wizards/reportgeneration.h"

#include "base/messageids.h"
#include "base/status.h"

namespace vorm::ui {
namespace {

// Keeps one generator for the whole program in a function-local static: SetReportGenerator
// replaces it, and GenerateActiveReport calls it with the caller's status or, while it is empty,
// sets the not-implemented status.
ReportGenerator& Installed() {
  static ReportGenerator generator;
  return generator;
}

}  // namespace

void SetReportGenerator(ReportGenerator generator) { Installed() = std::move(generator); }

void GenerateActiveReport(VormStatus& status) {
  if (!Installed()) {
    status = VormStatus(kStatusNotImplemented, VormString("The document generator is not available in this build yet."));
    return;
  }
  Installed()(status);
}

}  // namespace vorm::ui
