// VormRemoteDomain: a legacy domain registered in the add-in. Its classes
// come from its schema text (schemareader.h), its objects, values and
// relations from its domain library through VormRemoteObject.
//
// Failures are statuses: a missing object gives kStatusCommandFailed
// (kMsgNoObjectGiven); a name registered already refuses the domain with
// kStatusDomainNotCreated.
#pragma once

#include "domains/domain.h"

namespace vorm::legacy {

class VormRemoteDomain : public VormAbstractDomain {
 public:
  // Registers itself under `name`; `version` is the schema's version word.
  VormRemoteDomain(VormStatus& status, const VormString& name, const VormString& version);
  ~VormRemoteDomain() override;

  // The schema reader defines the classes: nothing to build on first use.
  void makeSchema(VormStatus& status) override;
  // "#Refresh#" and "#Clean#" to the library.
  void refresh() override;
  void clean() override;
  VormObjectSet getSelectedObject(VormStatus& status) override;
  // The object of that key; no request is sent.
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
                                       VormStatus& status, const VormString& text1, const VormString& text2) override;

  // What the schema reader defines.
  VormClass defineClass(const VormString& name, const KQ_TCollection<VormAttribute>& constructorArguments,
                        const KQ_TCollection<VormAttribute>& constructor2Arguments,
                        const KQ_TCollection<VormAttribute>& connectorArguments, bool objectIds, int idKind,
                        const KQ_TCollection<VormClass>& superclasses, const VormString& alias, VormStatus& status);
  VormAttribute defineAttribute(const VormString& name, int valueKind, const VormClass& cls, const VormString& alias);
  VormAttribute defineGraphicAttribute(const VormString& name, const VormClass& cls, const VormString& alias);
  VormRelation defineUnaryRelation(const VormString& name, const VormClass& from, const VormClass& to,
                                   const VormString& alias);
  VormRelation defineNaryRelation(const VormString& name, const VormClass& from, const VormClass& to,
                                  const VormString& alias);

  const VormString& getVersion() const { return version_; }

 private:
  VormString version_;
};

// A new registered legacy domain, or null with kStatusDomainNotCreated when
// a domain answers to that name already (the undefined placeholder answers
// to "Undefined"). The registry owns the domain.
VormRemoteDomain* CreateLegacyDomain(VormStatus& status, const VormString& name, const VormString& version);

}  // namespace vorm::legacy
