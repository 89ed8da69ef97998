// Keeping the remote data bridge's domains current before a run and before
// the commands that need their data: whether any is registered, dropping
// them all, and loading them again from the bridge.
//
// Failure: a bridge that cannot load its domains leaves the status failed
// and no bridge domain registered.
#pragma once

#include "base/status.h"

namespace vorm::generator {

// True when a registered domain is served by the bridge.
bool HasFlaggedDomains();
// Cleans and unloads every bridge domain.
void ReloadFlaggedDomains();
// Loads the bridge's domains again; on failure none stays registered.
void ReloadAllRemoteDomains(VormStatus& status);

}  // namespace vorm::generator
