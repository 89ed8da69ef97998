// The bridge's domains and objects as the domain framework sees them.
//
// VormDaskinDomain: one domain of the bridge, owned by the domain registry.
// Its classes are read from the bridge at first use (from its root artifact's
// types when it is rooted); refresh thins the cached objects by the bridge's
// change reports; clean drops classes, cached objects and root.
//
// VormDaskinObject: one object of a bridge domain, the artifact behind it
// and its identifier (its locator text, passwords masked). An OPEN that
// fails gives the undefined object and the status.
#pragma once

#include <vector>

#include "domains/domain.h"
#include "remote/alias/aliasfile.h"
#include "remote/bridge/open.h"
#include "platform/bridge/client_interfaces.h"

class VormDaskinDomain : public VormAbstractDomain {
 public:
  VormDaskinDomain(VormStatus& status, IBridgeDomain* domain, const VormString& name, const VormString& description);
  ~VormDaskinDomain() override;

  void makeSchema(VormStatus& status) override;
  void refresh() override;
  void clean() override;
  VormObjectSet getSelectedObject(VormStatus& status) override;
  VormObject makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) override;
  VormObject makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status,
                        int mode) override;
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                              const VormGraphic& graphic, VormStatus& status) override;
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) override;
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                   VormStatus& status) override;
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormAbstractObject& object,
                                       VormStatus& status, const VormString& filter, const VormString& sort) override;

  // The types of the root artifact when one is set, else of the domain.
  IBridgeTypeCollectionPtr getArtifactTypes();
  IBridgeArtifactPtr getRootArtifact() const { return root_; }
  void setRootArtifact(IBridgeArtifact* root);
  AliasFile& aliases() { return aliases_; }
  const VormString& getDescription() const { return description_; }

 private:
  VormString description_;
  AliasFile aliases_;
  IBridgeDomainPtr domain_;
  IBridgeArtifactPtr root_;
};

class VormDaskinObject : public VormAbstractObject {
 public:
  VormDaskinObject() = default;
  // From an identifier, or from an artifact (related objects; the
  // identifier is then empty and made from the artifact when asked).
  VormDaskinObject(VormStatus& status, const VormClass& cls, const VormString& id, IBridgeArtifact* artifact);
  // The OPEN: the artifact the arguments locate.
  VormDaskinObject(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                   int mode);

  // The bridge object behind a framework object, or null with status
  // kStatusNotOfClass.
  static VormDaskinObject* makeRemote(VormStatus& status, const VormClass& cls, VormAbstractObject& object);

  VormClass getClass(VormStatus& status) override;
  VormAbstractObject* clone() const override;
  VormAbstractObject* castTo(const VormClass& cls) override;
  void display(VormStatus& status) override;
  VormString getObjectId() override;
  IBridgeArtifact* getBridgeObject() override;
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override;
  void convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) override;

  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormStatus& status);
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, const VormGraphic& graphic,
                                              VormStatus& status);
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormStatus& status);
  VormObjectSet& getNaryRelatedObjects(VormStatus& status, VormObjectSet& result, const VormRelation& relation,
                                       const VormString& filter, const VormString& sort);
  IBridgeArtifactPtr artifact() const { return artifact_; }

 private:
  VormClass class_;
  VormString id_;
  IBridgeArtifactPtr artifact_;
};

namespace vorm::remote {

// The OPEN of a class of a bridge domain with these arguments.
BridgeOpenRequest OpenRequestFor(const VormClass& cls, std::vector<BridgeOpenArgument> arguments);
std::vector<BridgeOpenArgument> OpenArgumentsOf(const KQ_TCollection<VormAttributeValue>& arguments);

}  // namespace vorm::remote
