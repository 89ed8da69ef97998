// VormClassDefinition: the record behind every VormClass, owned by its
// domain. The domain's schema operations fill it; everybody else reads it
// through a VormClass.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "base/kq/collection.h"
#include "base/vormstring.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/evaluators.h"
#include "domains/relation.h"

class VormClassDefinition {
 public:
  VormClassDefinition(const VormDomainHandle& domain, const VormString& name);
  VormClassDefinition(const VormClassDefinition&) = delete;
  VormClassDefinition& operator=(const VormClassDefinition&) = delete;
  // Clears the link, so handles that outlive the class answer as undefined,
  // and releases the outside type references.
  ~VormClassDefinition();

  // The link that the class's handles follow.
  const std::shared_ptr<VormClassLink>& link() const { return link_; }

  // Replaces an outside type reference (counted).
  void setKdviType(IArtifactType* type);
  void setBridgeType(IBridgeType* type);

  VormDomainHandle domain;
  VormString name;
  VormString alias;
  VormString aka;
  bool loginFlag = false;
  bool connectorFlag = false;
  bool constructorFlag = false;
  std::unique_ptr<ClassConstructor> factoryObject;
  KQ_TUnboundedCollection<VormAttribute> allAttributes;
  KQ_TUnboundedCollection<VormAttribute> ownAttributes;
  KQ_TUnboundedCollection<VormRelation> immediateSuperclasses;
  KQ_TUnboundedCollection<VormRelation> allSuperclasses;
  KQ_TUnboundedCollection<VormRelation> immediateSubclasses;
  KQ_TUnboundedCollection<VormRelation> allSubclasses;
  KQ_TUnboundedCollection<VormRelation> ownUnaryRelations;
  KQ_TUnboundedCollection<VormRelation> allUnaryRelations;
  KQ_TUnboundedCollection<VormRelation> ownNaryRelations;
  KQ_TUnboundedCollection<VormRelation> allNaryRelations;
  KQ_TUnboundedCollection<VormAttribute> connectorArguments;
  KQ_TUnboundedCollection<VormAttribute> constructorArguments;
  KQ_TUnboundedCollection<VormAttribute> constructor2Arguments;
  bool objectIdFlag = false;
  VormObjectFactory factory = nullptr;
  IArtifactType* kdviType = nullptr;
  IBridgeType* bridgeType = nullptr;
  // Properties of kdviType found by name (VormClass::findKdviProperty);
  // emptied whenever the type is replaced.
  struct PropertyRelease {
    void operator()(IProperty* property) const;
  };
  std::unordered_map<std::string, std::unique_ptr<IProperty, PropertyRelease>> kdviProperties;

 private:
  std::shared_ptr<VormClassLink> link_;
};
