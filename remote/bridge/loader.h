// The register of the bridge domains: finds the domains the bridge serves and
// registers one VormDaskinDomain for each that the domain registry does not
// know yet, finds them again by name, roots a domain at an artifact, and
// reads a domain's classes from the bridge's types (names, hiding and order
// from the domain's alias file in the bridge's alias folder).
//
// Its entries are handles of the registry: a domain unloaded from the
// registry is never handed out again. Failures are statuses of code
// kStatusNotAvailable; a member that cannot be made is shown in a warning
// box naming domain, class and member, and the load goes on.
#pragma once

#include <map>
#include <string>

#include "base/status.h"
#include "domains/domainhandle.h"
#include "remote/bridge/domain.h"

namespace vorm::remote {

class BridgeDomainLoader {
 public:
  static BridgeDomainLoader& instance();

  void loadDomains(VormStatus& status);
  void addDomain(IBridgeDomain* domain, VormStatus& status);
  // The live registered bridge domain of that exact name, or null.
  VormDaskinDomain* findDomain(const VormString& name);
  // Cleans the domain, then roots it at the artifact.
  void setDomainRoot(VormDaskinDomain& domain, IBridgeArtifact* artifact);
  void loadSchema(VormDaskinDomain& domain, VormStatus& status);

 private:
  std::map<std::string, VormDomainHandle> domains_;
};

// Start-up and shut-down of the bridge client: installs the bridge's
// operations of the command model and loads the bridge domains (a failure
// cleans and unloads every bridge domain and is left in the status for the
// caller to show); the release
// empties the cache and lets the session go.
void StartBridgeDomains(VormStatus& status);
void StopBridgeDomains();

}  // namespace vorm::remote
