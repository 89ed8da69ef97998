// Keeping the remote data bridge's domains current before a run and before
// the commands that need their data: whether any is registered, dropping
// them all, and loading them again from the bridge.
//
// Failure: a bridge that cannot load its domains leaves the status failed
// and no bridge domain registered.
#pragma once

#include "base/status.h"

class AnnotationCommandList;

namespace vorm::generator {

// True when a registered domain is served by the bridge.
bool HasFlaggedDomains();
// Cleans and unloads every bridge domain.
void ReloadFlaggedDomains();
// Loads the bridge's domains again; on failure none stays registered.
void ReloadAllRemoteDomains(VormStatus& status);
// When the bridge is installed and its session is lost or none of its
// domains is registered: its domains are dropped and loaded again.
void RefreshBridgeDomains(VormStatus& status);
// Before commands of the list are read: when the bridge is installed and an
// OPEN of the list is on its domain, a bridge that is not usable is bound
// again through its moniker, and its domains are loaded again unless they
// are registered and the bridge is usable.
void PrepareBridgeDomains(AnnotationCommandList& list, VormStatus& status);

}  // namespace vorm::generator
