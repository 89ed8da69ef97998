// The sections being written: the parsed REPEATs of the MASTER sections the
// expansion is inside, innermost first. Process-wide, since binding the
// commands around a cursor fills it too; every generation request starts
// it empty, so nothing a failed or earlier run left behind leaks into the
// next.
#pragma once

#include <memory>

#include "commands/replicator.h"

namespace vorm::generator {

void PushActiveSection(std::unique_ptr<Replicator> section);
// Pops and deletes the innermost; false when there was none.
bool PopActiveSection();
// The innermost section, or null.
const Replicator* InnermostActiveSection();
int ActiveSectionCount();
void ResetActiveSections();

}  // namespace vorm::generator
