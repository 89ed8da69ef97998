// The bridge domains' reload over the domain registry.
#include "generator/core/bridgereload.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "domains/domainhandle.h"
#include "generator/core/annotationcommandlist.h"
#include "platform/win/registry.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/session.h"

namespace vorm::generator {

namespace {

// The first bridge domain's name; false when there is none.
bool FirstBridgeDomain(VormString& name) {
  auto& domains = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < domains.Length(); ++i) {
    if (domains[i].isDaskinDomain()) {
      name = domains[i].getName();
      return true;
    }
  }
  return false;
}

// A bridge class registered under the classes root means the remote data
// bridge is installed.
bool BridgeInstalled() {
  HKEY key = nullptr;
  const VormString progId = LoadResourceString(kResBridgeProgId);
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, progId.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The bridge's domains dropped and loaded again unless they are registered
// and the bridge is usable: its session not lost and, when `bindByMoniker`,
// bound through its moniker (which it is bound again through first).
void RenewBridgeDomains(bool bindByMoniker, VormStatus& status) {
  const bool usable = !remote::IsBridgeSessionLost() && (!bindByMoniker || remote::IsMonikerBridgeSession());
  if (usable && HasFlaggedDomains()) return;
  ReloadFlaggedDomains();
  if (!usable && bindByMoniker) remote::ConnectBridgeByMoniker(status);
  if (status.isOk()) ReloadAllRemoteDomains(status);
}

}  // namespace

void PrepareBridgeDomains(AnnotationCommandList& list, VormStatus& status) {
  if (!BridgeInstalled() || !HasWoaOpen(list)) return;
  RenewBridgeDomains(true, status);
}

void RefreshBridgeDomains(VormStatus& status) {
  if (BridgeInstalled()) RenewBridgeDomains(false, status);
}

bool HasFlaggedDomains() {
  VormString name;
  return FirstBridgeDomain(name);
}

void ReloadFlaggedDomains() {
  // Unloading changes the registry, so every removal starts the search
  // again from the first domain.
  auto& domains = GetDomainRegistry().getMainList();
  for (VormString name; FirstBridgeDomain(name);) {
    const std::uint32_t before = domains.Length();
    CleanDomainByName(name);
    UnloadDomainByName(name);
    // Unloading goes by name: a domain of another kind under the same name
    // would be found first, and the walk must not spin on it.
    if (domains.Length() == before) break;
  }
}

void ReloadAllRemoteDomains(VormStatus& status) {
  status = OkStatus();
  // The bridge's refresh of its domains is its loader's pass over the
  // domains it serves, which registers those the registry lacks: the reload
  // has dropped every bridge domain, so refreshing each registered one by
  // name would find none (remote/README.md).
  remote::BridgeDomainLoader::instance().loadDomains(status);
  if (!status.isOk()) ReloadFlaggedDomains();
}

}  // namespace vorm::generator
