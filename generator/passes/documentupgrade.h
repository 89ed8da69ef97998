// The upgrade of a template's commands: every command comment is read with
// the current command model and written back in its current stored form,
// so that a template of an older version is up to date without generating
// anything. A command that does not read keeps its comment and gets a
// marker in the run's error report; after the walk the user may add the
// hyperlinked error summary.
//
// Failure: a bridge that cannot be prepared ends the upgrade before any
// comment is touched; a failed schema load is shown and nothing is
// rewritten; Cancel stops the walk, what was rewritten stays rewritten.
#pragma once

#include "base/status.h"
#include "document/gendoc.h"
#include "generator/core/generatorseams.h"

namespace vorm::generator {

// The upgrade of the active document (the template); `errors` receives the
// markers, `window` shows the progress (not owned, may not be null).
VormStatus UpgradeDocumentCommands(const VormGenDoc& document, ErrorReport& errors, ProgressWindow& window);

// The add-in's road: the markers go into a message report titled for
// upgrading, the progress into a window of the installed kind.
VormStatus UpgradeActiveTemplate(const VormGenDoc& document);

}  // namespace vorm::generator
