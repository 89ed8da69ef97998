// How the wizards generate the active document's report, the way the
// GenerateReport command does: the document generator sits beside the
// wizards, so the add-in installs it here once at start-up. Until one is
// installed, generating fails with the not-implemented status.
#pragma once

#include <functional>

class VormStatus;

namespace vorm::ui {

// Generates the active document (already registered in the document map)
// and reports in the status a failure the user has not been told of.
using ReportGenerator = std::function<void(VormStatus& status)>;

// Installs the generator (empty: none).
void SetReportGenerator(ReportGenerator generator);
void GenerateActiveReport(VormStatus& status);

}  // namespace vorm::ui
