#include "remote/bridge/roots.h"

#include <exception>
#include <iostream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "commands/remoteschema.h"
#include "domains/extensionfile.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/objectcache.h"
#include "remote/bridge/open.h"
#include "remote/bridge/session.h"

namespace vorm::remote {
namespace {

constexpr int kStringKind = 2;
constexpr int kFileNameKind = 3;

struct RootedTool {
  const char* domain;
  const char* cls;
  const char* argument;
  int kind;
};
constexpr RootedTool kRootedTools[] = {
    {"Murrel", "MurqDatabase", "Name", kStringKind},
    {"Sarv", "Project", "Path", kFileNameKind},
    {"Zelt", "Model", "Path", kFileNameKind},
    {"Gorvane", "Project", "Path", kFileNameKind},
};

IBridgeArtifactPtr TopContainer(IBridgeArtifactPtr artifact) {
  for (IBridgeArtifactPtr up = artifact->GetContainer(); up; up = up->GetContainer()) artifact = up;
  return artifact;
}

void ApplyExtensions(VormDaskinDomain& domain, VormStatus& status) {
  LoadDomainExtensions(status, domain.getName());
  // The code as its message says it, as the data-service domains log it.
  if (!status.isOk()) std::cerr << status.getCodeMessage().c_str() << ": " << status.getText().c_str() << std::endl;
}

bool OffersTypes(IBridgeArtifact* artifact) {
  IBridgeTypeCollectionPtr types = artifact->GetArtifactTypes();
  return types && types->GetCount() > 0;
}

bool ResolveOpenClass(const VormDomainHandle& domain, const VormString& argument) {
  return SelectBridgeDomainRoot(domain, argument);
}

void LoadClassSchema(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                     VormStatus& status) {
  LoadBridgeDynamicSchema(cls, arguments, mode, status);
}

}  // namespace

// Rooting reads the OPEN's artifact for every bridge domain the loader
// knows; taken literally, "reload every known domain and stop" would make the
// root search unreachable (every bridge domain is known to the loader) and
// clean the domain at every OPEN. A domain keeps its classes when the OPEN's
// root is the one it has, and a root that offers no types of its own (a
// domain whose classes do not depend on what is opened) leaves it alone.
void LoadBridgeDynamicSchema(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                             VormStatus& status) {
  status = VormStatus();
  VormDaskinDomain* domain = BridgeDomainLoader::instance().findDomain(cls.getDomain().getName());
  if (domain == nullptr) return;
  IBridgeArtifactPtr root;
  try {
    root = TopContainer(ResolveBridgeArtifact(mode, OpenRequestFor(cls, OpenArgumentsOf(arguments))).artifact);
    if (!OffersTypes(root)) return;
    IBridgeArtifactPtr current = domain->getRootArtifact();
    if (current && IUnknownPtr(current) == IUnknownPtr(root)) return;
    if (current && GetArtifactId(current, status) == GetArtifactId(root, status) && status.isOk()) return;
  } catch (const VormStatus& failure) {
    status = failure;
    return;
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeFindingRoot);
    return;
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeFindingRoot);
    return;
  }
  if (!status.isOk()) return;
  BridgeDomainLoader::instance().setDomainRoot(*domain, root);
  ApplyExtensions(*domain, status);
}

// As for LoadBridgeDynamicSchema: a domain the loader knows is rooted at the
// artifact the value names (a loader-known domain is every bridge domain, so
// "reload a known one and answer false" would never root any); one it does
// not know is left alone.
bool SelectBridgeDomainRoot(const VormDomainHandle& handle, const VormString& value) {
  VormDaskinDomain* domain = BridgeDomainLoader::instance().findDomain(handle.getName());
  if (domain == nullptr) return false;
  for (const RootedTool& tool : kRootedTools) {
    if (!(handle.getName() == tool.domain)) continue;
    VormStatus own;
    VormClass cls(handle, tool.cls, own);
    if (!own.isOk()) return false;
    try {
      BridgeOpenResult opened = ResolveBridgeArtifact(
          1, OpenRequestFor(cls, {{tool.argument, tool.cls, value.c_str(), tool.kind == kFileNameKind}}));
      BridgeDomainLoader::instance().setDomainRoot(*domain, opened.artifact);
    } catch (const VormStatus&) {
      return false;
    } catch (const _com_error&) {
      return false;
    } catch (const std::exception&) {
      return false;
    }
    ApplyExtensions(*domain, own);
    return true;
  }
  return false;
}

void StartBridgeDomains(VormStatus& status) {
  RemoteSchemaServices services = GetRemoteSchemaServices();
  services.resolveDaskinOpenClass = &ResolveOpenClass;
  services.loadDaskinClassSchema = &LoadClassSchema;
  SetRemoteSchemaServices(services);
  status = VormStatus();
  // Without the bridge's registration there are no bridge domains, and
  // nothing to tell at start-up.
  const std::string registration = std::string("CLASSES_ROOT\\") + LoadResourceString(kResBridgeProgId).c_str();
  if (!RegistryKeyExists(registration.c_str())) return;
  BridgeDomainLoader::instance().loadDomains(status);
  if (status.isOk()) return;
  // A failed discovery unloads every bridge domain; the start-up that
  // called shows why, once.
  KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
  for (std::uint32_t i = domains.Length(); i-- > 0;) {
    VormDomainHandle handle = *domains.ItemAt(i);
    if (!handle.isDaskinDomain()) continue;
    handle.getDomain()->clean();
    GetDomainRegistry().removeDomain(handle);
  }
}

void StopBridgeDomains() { ReleaseBridgeSession(); }

}  // namespace vorm::remote
