// The add-in's calls into the remote domains: the start-up load of the
// registered domains (data services, then the remote data bridge, then the
// legacy domains of the domains folder), whether the bridge session was
// lost, the sessions released at shut-down, and the
// log-in a remote report hands over for its domain's first request.
//
// Each forwards to the remote domains' own libraries; failures come back as
// statuses (start-up) or are shown by those libraries.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"

namespace vorm::addin {

// One status per domain that failed to load; the others are registered.
void LoadRegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses);

// The remote data bridge's session.
bool IsBridgeSessionLost();
void ReleaseBridgeSession();
// The data-services session and its artifact cache, after the domains are cleaned.
void ReleaseDataServicesSession();

// The log-in of a remote report, used by the first request of its domain
// and then forgotten; the password is never written anywhere.
void SetRemoteLoginDomain(const char* domain);
void SetRemoteLoginUser(const char* user);
void SetRemoteLoginPassword(const char* password);

// The log-in handed over and not used yet (for tests), and forgetting every
// log-in of the process.
VormString RemoteLoginDomain();
VormString RemoteLoginUser();
VormString RemoteLoginPassword();
void ForgetRemoteLogin();

}  // namespace vorm::addin
