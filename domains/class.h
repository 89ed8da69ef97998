// VormClass: the value handle of one class of a domain's schema.
//
// A class handle follows a link to its `VormClassDefinition`, which the
// domain owns; when the domain deletes its classes the link is cleared and
// the handle answers as the undefined class, so no handle ever dangles.
// Copies share the definition; two handles are equal when they reach the
// same definition (all undefined classes are equal).
#pragma once

#include <memory>

#include "base/kq/collection.h"
#include "base/kq/singlelist.h"
#include "base/vormstring.h"

class ClassConstructor;
class VormAttribute;
class VormClassDefinition;
class VormDomainHandle;
class VormRelation;
class VormStatus;
struct IArtifactType;
struct IBridgeType;
struct IBridgeProperty;
struct IBridgeRelationship;
struct IProperty;
struct IRelationship;

struct VormClassLink {
  VormClassDefinition* definition = nullptr;
};

class VormClass {
 public:
  // The undefined class.
  VormClass();
  // The domain's class of that name (name, alias or AKA name); an unknown
  // name sets the status and gives the undefined class.
  VormClass(const VormDomainHandle& domain, const VormString& name, VormStatus& status);
  // Null gives the undefined class.
  explicit VormClass(VormClassDefinition* definition);
  VormClass(const VormClass&) = default;
  VormClass& operator=(const VormClass&) = default;
  ~VormClass() = default;

  bool operator==(const VormClass& other) const { return definition() == other.definition(); }
  bool operator!=(const VormClass& other) const { return !(*this == other); }

  static const VormClass& undefinedClass();
  // True when the handle reaches no definition of its own (its class was
  // deleted with its domain).
  bool isNull() const { return !link_ || link_->definition == nullptr; }

  // The definition reached, or the undefined class's definition.
  VormClassDefinition* definition() const;

  VormDomainHandle getDomain() const;
  VormString getName() const;
  VormString getAlias() const;
  bool hasAlias() const;
  VormString getAka() const;
  bool hasAka() const;

  bool needsLogin() const;
  void setNeedsLogin(bool flag) const;
  bool hasConnector() const;
  void setHasConnector(bool flag) const;
  bool hasConstructor() const;
  void setHasConstructor(bool flag) const;
  bool hasObjectIds() const;
  ClassConstructor* getFactory() const;

  // Own lists for classes of data-services and bridge domains, lists with
  // the inherited items for all others.
  KQ_TUnboundedCollection<VormAttribute>& getAttributes() const;
  KQ_TUnboundedCollection<VormRelation>& getUnaryRelations() const;
  KQ_TUnboundedCollection<VormRelation>& getNaryRelations() const;
  KQ_TUnboundedCollection<VormRelation>& getImmediateSuperclasses() const;
  KQ_TUnboundedCollection<VormRelation>& getAllSuperclasses() const;
  KQ_TUnboundedCollection<VormRelation>& getImmediateSubclasses() const;
  KQ_TUnboundedCollection<VormRelation>& getAllSubclasses() const;
  KQ_TUnboundedCollection<VormAttribute>& getConnectorArguments() const;
  KQ_TUnboundedCollection<VormAttribute>& getConstructorArguments() const;
  KQ_TUnboundedCollection<VormAttribute>& getConstructor2Arguments() const;

  // Look-ups by name, alias or AKA name (bytes compared); not found:
  // kStatusNotAvailable (kMsgNotFound) and the undefined attribute or relation.
  VormAttribute findAttribute(const VormString& name, VormStatus& status) const;
  VormAttribute findOwnAttribute(const VormString& name, VormStatus& status) const;
  VormRelation findUnaryRelation(const VormString& name, VormStatus& status) const;
  VormRelation findOwnUnaryRelation(const VormString& name, VormStatus& status) const;
  VormRelation findOwnNaryRelation(const VormString& name, VormStatus& status) const;
  VormRelation findSuperclassRelation(const VormString& name, VormStatus& status) const;
  VormRelation findImmediateSuperclassRelation(const VormString& name, VormStatus& status) const;

  // This class is `other` or one of its descendants.
  bool isKindOf(const VormClass& other) const;
  // The is-a relations from this class up to `base` (itself or an ancestor).
  KQ_TSingleList<VormRelation> getInheritanceChain(const VormClass& base) const;

  // New references, null when the class has none.
  IArtifactType* getKdviType() const;
  IBridgeType* getBridgeType() const;
  IRelationship* getKdviRelationship(const VormString& name) const;
  IProperty* getKdviProperty(const VormString& name) const;
  // The property of the class's type by that name, looked up once and kept
  // with the class (a report reads the same attributes of every object);
  // null when the type has none. Not counted: the class holds it.
  IProperty* findKdviProperty(const VormString& name) const;
  IBridgeRelationship* getBridgeRelationship(const VormString& name) const;
  IBridgeProperty* getBridgeProperty(const VormString& name) const;

 private:
  std::shared_ptr<VormClassLink> link_;
};

// Appends an is-a relation unless the list holds one to a class of the same
// name (compared ignoring case).
void AddUniqueSuperclassRelation(KQ_TUnboundedCollection<VormRelation>& list, const VormRelation& relation);
