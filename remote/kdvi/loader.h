// VormKDVIDomainLoader: turns the domains of the data-services core into
// the add-in's domains at start-up, and a domain's artifact types into its
// classes (base types first) with their arguments and members, ordered by
// the domain's alias file.
//
// A failing domain is reported once in a warning box and the others still
// load; a failing class or member is reported and skipped. Whole-load
// failures come back in the status for the caller to show.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/status.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

class VormKDVIDomain;

class VormKDVIDomainLoader {
 public:
  static VormKDVIDomainLoader& instance();

  void loadDomains(VormStatus& status);
  void loadDomain(IDomain* domain, VormStatus& status);
  // The loaded domain of exactly that name while it lives, or none.
  VormKDVIDomain* findDomain(const VormString& name) const;
  void setCurrentDomain(VormKDVIDomain* domain);
  void clearCurrentDomain();
  VormKDVIDomain* currentDomain() const;
  void loadClasses(VormKDVIDomain& domain, VormStatus& status);
  void buildMembers(VormKDVIDomain& domain, const VormClass& cls, VormStatus& status);
  // Cleans the domain and makes the artifact its root: its classes then
  // come from the artifact's types.
  void rebindDomain(VormKDVIDomain& domain, IArtifact* artifact, VormStatus& status);
  // The class order of the current domain's alias file.
  static int ClassLess(const VormClass* a, const VormClass* b);

 private:
  std::map<std::string, VormDomainHandle> domains_;
  VormDomainHandle current_;
  std::map<std::string, int> sectionOrder_;
};

void SortArtifactTypes(IArtifactTypeCollection* types, std::vector<IArtifactTypePtr>& sorted, VormStatus& status);
void CreateClass(IArtifactType* type, VormClass& cls, VormStatus& status);
void CreateClassArgs(const VormString& className, IArtifactType* type, VormStatus& status);
// The members of one kind in alias-file order, then the others by
// lower-cased name; members named by HIDE lines left out.
void SortSelectors(const VormString& className, IPropertyCollection* properties,
                   IRelationshipCollection* relationships, std::vector<IUnknownPtr>& selected, VormStatus& status);
// The add-in's value kind of a core argument kind.
int ArgumentValueKind(long coreKind);

}  // namespace vorm::kdvi
