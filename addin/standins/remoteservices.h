// Services of the remote and data-service domains that the add-in shell
// calls, until that subsystem joins the build. Each keeps the interface the
// subsystem offers; what it still lacks is said with it. There is no
// data-services or bridge session in this build, and no legacy domain is
// loaded: each refuses or reports that, never pretending to be connected.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"

namespace vorm::addin {

// Refuses through the status: there is no remote data bridge to bind.
void ConnectBridgeByMoniker(VormStatus& status);
// True: no bridge session exists.
bool IsBridgeSessionLost();
// False: no bridge session exists.
bool IsMonikerBridgeSession();
// One status per domain the start-up would load. Lacks the loading itself:
// every ".dom" file of the domains folder gets a failing status naming it
// (its legacy domain library cannot be bound yet); the data-services and
// bridge domains are not asked for.
void LoadRegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses);
// Nothing to release: no session is ever made.
void ReleaseBridgeSession();
void ReleaseDataServicesSession();
// Keep the remote login for the remote domains. Lacks those domains: what
// is kept is only forgotten again (by the next login or ForgetRemoteLogin).
void SetRemoteLoginDomain(const char* domain);
void SetRemoteLoginUser(const char* user);
void SetRemoteLoginPassword(const char* password);

// The login kept (for tests), and forgetting it.
VormString RemoteLoginDomain();
VormString RemoteLoginUser();
VormString RemoteLoginPassword();
void ForgetRemoteLogin();

}  // namespace vorm::addin
