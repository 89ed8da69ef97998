// The add-in's calls into the remote domains (see remoteservices.h).
#include "addin/remoteservices.h"

#include <cstdint>
#include <iostream>
#include <string>

#include "domains/domainhandle.h"

#include "remote/bridge/credentials.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/session.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/startup.h"
#include "remote/legacy/domainstartup.h"

namespace vorm::addin {

// Both start functions go into the loader table before the load runs, because the load takes no
// loaders of its own. Failures land in the caller's collection; the log line at the end is built
// separately from the registry.
void LoadRegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses) {
  vorm::remote::RemoteDomainLoaders loaders;
  loaders.loadDataServiceDomains = &vorm::kdvi::StartDataServiceDomains;
  loaders.loadBridgeDomains = &vorm::remote::StartBridgeDomains;
  vorm::remote::SetRemoteDomainLoaders(loaders);
  vorm::remote::LoadRegisteredDomains(statuses);
  // The log says which remote domains the start-up registered.
  std::string names;
  // Read after the load, so domains registered by it are included; so are external ones that were
  // registered earlier.
  KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
  // The separator goes in front of every name but the first: external domains A and B give "A, B",
  // and an empty result is logged as "none".
  for (std::uint32_t i = 0; i < domains.Length(); ++i)
    if (domains.ItemAt(i)->isExternal()) names += (names.empty() ? "" : ", ") + domains.ItemAt(i)->getName().str();
  std::cerr << "Remote domains loaded: " << (names.empty() ? "none" : names) << std::endl;
}

bool IsBridgeSessionLost() { return vorm::remote::IsBridgeSessionLost(); }
void ReleaseBridgeSession() { vorm::remote::StopBridgeDomains(); }
void ReleaseDataServicesSession() { vorm::kdvi::StopDataServiceDomains(); }

void SetRemoteLoginDomain(const char* domain) { vorm::kdvi::SetPendingLoginDomain(domain); }
void SetRemoteLoginUser(const char* user) { vorm::kdvi::SetPendingLoginUser(user); }
void SetRemoteLoginPassword(const char* password) { vorm::kdvi::SetPendingLoginPassword(password); }

namespace {

struct Login {
  VormString domain, user, password;
};

// Fetches all three parts in one call. Each accessor below peeks anew and keeps one part, so a
// log-in set between two accessor calls mixes old and new parts.
Login Pending() {
  Login login;
  vorm::kdvi::PeekPendingLogin(login.domain, login.user, login.password);
  return login;
}

}  // namespace

VormString RemoteLoginDomain() { return Pending().domain; }
VormString RemoteLoginUser() { return Pending().user; }
VormString RemoteLoginPassword() { return Pending().password; }

// Two libraries hold log-ins separately, so both must be told to forget.
void ForgetRemoteLogin() {
  vorm::kdvi::ResetLogins();
  vorm::remote::ForgetBridgeCredentials();
}

}  // namespace vorm::addin
