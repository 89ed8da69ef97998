// VormKDVIDomain: a domain of the data-services core as the add-in's domain
// framework sees it. Its classes come from the core's artifact types (or
// from a root artifact's, once an OPEN rebinds it); its objects are
// VormKDVIObjects. It registers itself in the domain registry, which owns
// it.
#pragma once

#include <memory>

#include "domains/domain.h"
#include "remote/kdvi/aliases.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

class VormKDVIDomain : public VormAbstractDomain {
 public:
  VormKDVIDomain(VormStatus& status, IDomain* domain, const VormString& name, const VormString& description);
  ~VormKDVIDomain() override;

  void makeSchema(VormStatus& status) override;
  void refresh() override;
  // Drops the domain's classes and its cached artifacts.
  void clean() override;
  VormObjectSet getSelectedObject(VormStatus& status) override;
  VormObject makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) override;
  VormObject makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status,
                        int mode) override;
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                              const VormGraphic& graphic, VormStatus& status) override;
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) override;
  VormValue getValue(const VormAttribute& attribute, VormAbstractObject& object, VormStatus& status) override;
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                   VormStatus& status) override;
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormAbstractObject& object,
                                       VormStatus& status, const VormString& filter,
                                       const VormString& sortKeys) override;

  // The types its classes come from: the root artifact's when it has one,
  // else the core domain's.
  IArtifactTypeCollectionPtr getArtifactTypes();
  IArtifactPtr getRootArtifact() const { return root_; }
  void setRootArtifact(IArtifact* root) { root_ = root; }
  const DomainAliases& aliases() const { return *aliases_; }
  const VormString& description() const { return description_; }

 private:
  IDomainPtr domain_;
  IArtifactPtr root_;
  VormString description_;
  std::unique_ptr<DomainAliases> aliases_;
};

}  // namespace vorm::kdvi
