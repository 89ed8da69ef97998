/*
 * Answers questions about a schema class by following the handle's link to its definition at each
 * call. Names, flags, lists and look-ups read that record; once the link is cleared they read the
 * static undefined definition instead, so they need no null check on it. Look-ups by name share
 * one linear search, and the superclass lists serve the descent test and the walk up to an
 * ancestor. The methods for outside types go on from the definition to the data service or the
 * bridge and hand out COM pointers.
 */
#include "domains/class.h"

#include <iostream>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "domains/classdefinition.h"
#include "domains/domain.h"
#include "domains/object.h"
#include "platform/bridge/client_interfaces.h"
#include "platform/kdvicore/client_interfaces.h"

namespace {

// The undefined class: domain "Undefined", name "undefined", nothing else.
VormClassDefinition& UndefinedDefinition() {
  static VormClassDefinition undefined{VormDomainHandle(), VormString("undefined")};
  return undefined;
}

// An attribute without an alias or AKA name answers its plain name for them, so an empty search
// text does not match through a missing one.
template <class Item>
bool NameMatches(const Item& item, const VormString& name) {
  return name == item.getName() || name == item.getAlias() || name == item.getAka();
}

// The first match in list order wins, whichever of the three names it matches by: with an alias
// "Title" on item 0 and the name "Title" on item 1, a search for "Title" gives item 0. The result
// is returned by value, so it does not depend on the list afterwards.
template <class Item>
Item FindByName(const KQ_TCollection<Item>& list, const VormString& name, VormStatus& status, const Item& undefined) {
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    const Item& item = *list.ItemAt(i);
    if (NameMatches(item, name)) {
      // Success overwrites the status too, so a caller that uses one status for several look-ups
      // has to test it after each.
      status = OkStatus();
      return item;
    }
  }
  status = VormStatus(kStatusNotAvailable, kMsgNotFound, name);
  return undefined;
}

// A data-service or bridge type lists the members of its base types among
// its own, so a class of those domains holds its whole member list itself.
// Its lists with inherited items would hold every inherited member twice,
// and a look-up there would answer the base class's copy or the class's own
// depending on which class's members were loaded first. The lists and the
// look-ups by name (findAttribute, findUnaryRelation) take the own lists.
bool OwnListsOnly(const VormClassDefinition* definition) {
  return definition->domain.isKdviDomain() || definition->domain.isDaskinDomain();
}

}  // namespace

VormClass::VormClass() : link_(UndefinedDefinition().link()) {}

VormClass::VormClass(const VormDomainHandle& domain, const VormString& name, VormStatus& status)
    : VormClass(domain.lookupClass(name, status)) {}

// Takes the definition's own link instead of making a new one: the definition's destructor clears
// just that link, and a handle with another would keep a dangling pointer.
VormClass::VormClass(VormClassDefinition* definition)
    : link_(definition != nullptr ? definition->link() : UndefinedDefinition().link()) {}

const VormClass& VormClass::undefinedClass() {
  static const VormClass undefined;
  return undefined;
}

// Never null, so callers dereference it directly. The link is followed anew each time; a pointer
// kept from here does not notice the deletion of the class, while the handle does.
VormClassDefinition* VormClass::definition() const {
  return (link_ && link_->definition != nullptr) ? link_->definition : &UndefinedDefinition();
}

VormDomainHandle VormClass::getDomain() const { return definition()->domain; }
VormString VormClass::getName() const { return definition()->name; }
VormString VormClass::getAlias() const {
  const VormClassDefinition* d = definition();
  return d->alias.isEmpty() ? d->name : d->alias;
}
bool VormClass::hasAlias() const { return !definition()->alias.isEmpty(); }
VormString VormClass::getAka() const {
  const VormClassDefinition* d = definition();
  return d->aka.isEmpty() ? d->name : d->aka;
}
bool VormClass::hasAka() const { return !definition()->aka.isEmpty(); }

// The undefined class's flags stay 0 whatever a caller sets.
bool VormClass::needsLogin() const { return definition()->loginFlag; }
void VormClass::setNeedsLogin(bool flag) const {
  if (!isNull()) definition()->loginFlag = flag;
}
bool VormClass::hasConnector() const { return definition()->connectorFlag; }
void VormClass::setHasConnector(bool flag) const {
  if (!isNull()) definition()->connectorFlag = flag;
}
bool VormClass::hasConstructor() const { return definition()->constructorFlag; }
void VormClass::setHasConstructor(bool flag) const {
  if (!isNull()) definition()->constructorFlag = flag;
}
bool VormClass::hasObjectIds() const { return definition()->objectIdFlag; }
// The definition keeps ownership; null when no factory object was set.
ClassConstructor* VormClass::getFactory() const { return definition()->factoryObject.get(); }

// The reference leads into the definition itself, so a change made through it is seen by every
// handle of the class, and it is valid only as long as the definition lives.
KQ_TUnboundedCollection<VormAttribute>& VormClass::getAttributes() const {
  VormClassDefinition* d = definition();
  return OwnListsOnly(d) ? d->ownAttributes : d->allAttributes;
}
KQ_TUnboundedCollection<VormRelation>& VormClass::getUnaryRelations() const {
  VormClassDefinition* d = definition();
  return OwnListsOnly(d) ? d->ownUnaryRelations : d->allUnaryRelations;
}
KQ_TUnboundedCollection<VormRelation>& VormClass::getNaryRelations() const {
  VormClassDefinition* d = definition();
  return OwnListsOnly(d) ? d->ownNaryRelations : d->allNaryRelations;
}
KQ_TUnboundedCollection<VormRelation>& VormClass::getImmediateSuperclasses() const {
  return definition()->immediateSuperclasses;
}
KQ_TUnboundedCollection<VormRelation>& VormClass::getAllSuperclasses() const { return definition()->allSuperclasses; }
KQ_TUnboundedCollection<VormRelation>& VormClass::getImmediateSubclasses() const {
  return definition()->immediateSubclasses;
}
KQ_TUnboundedCollection<VormRelation>& VormClass::getAllSubclasses() const { return definition()->allSubclasses; }
KQ_TUnboundedCollection<VormAttribute>& VormClass::getConnectorArguments() const {
  return definition()->connectorArguments;
}
KQ_TUnboundedCollection<VormAttribute>& VormClass::getConstructorArguments() const {
  return definition()->constructorArguments;
}
KQ_TUnboundedCollection<VormAttribute>& VormClass::getConstructor2Arguments() const {
  return definition()->constructor2Arguments;
}

VormAttribute VormClass::findAttribute(const VormString& name, VormStatus& status) const {
  return FindByName(getAttributes(), name, status, VormAttribute::undefinedAttribute());
}
// Searches the own list whatever the domain. For classes outside the data-service and bridge
// domains, an inherited attribute that findAttribute gives is therefore not found here unless the
// class lists it itself.
VormAttribute VormClass::findOwnAttribute(const VormString& name, VormStatus& status) const {
  return FindByName<VormAttribute>(definition()->ownAttributes, name, status, VormAttribute::undefinedAttribute());
}
VormRelation VormClass::findUnaryRelation(const VormString& name, VormStatus& status) const {
  return FindByName(getUnaryRelations(), name, status, VormRelation::undefinedRelation());
}
VormRelation VormClass::findOwnUnaryRelation(const VormString& name, VormStatus& status) const {
  return FindByName<VormRelation>(definition()->ownUnaryRelations, name, status, VormRelation::undefinedRelation());
}
VormRelation VormClass::findOwnNaryRelation(const VormString& name, VormStatus& status) const {
  return FindByName<VormRelation>(definition()->ownNaryRelations, name, status, VormRelation::undefinedRelation());
}
// The name is compared with the names of the relation, not with those of the superclass it leads
// to.
VormRelation VormClass::findSuperclassRelation(const VormString& name, VormStatus& status) const {
  return FindByName<VormRelation>(definition()->allSuperclasses, name, status, VormRelation::undefinedRelation());
}
VormRelation VormClass::findImmediateSuperclassRelation(const VormString& name, VormStatus& status) const {
  return FindByName<VormRelation>(definition()->immediateSuperclasses, name, status, VormRelation::undefinedRelation());
}

// Builds the is-a relation that would lead straight from this class to the other and looks for its
// equal in the full superclass list. That list must therefore be filled first, with a relation
// from this class to each ancestor; the immediate superclasses are not followed here.
bool VormClass::isKindOf(const VormClass& other) const {
  if (*this == other) return true;
  VormRelation isA(*this, other, VormRelation::SuperclassIsA);
  const auto& supers = definition()->allSuperclasses;
  for (std::uint32_t i = 0; i < supers.Length(); ++i)
    if (*supers.ItemAt(i) == isA) return true;
  return false;
}

// With C below B and B below A, the chain from C to A is C-B, B-A; from A to A it is empty. Where
// several superclasses lead to the base, the first in list order is taken, so the chain shows one
// path and not all of them.
KQ_TSingleList<VormRelation> VormClass::getInheritanceChain(const VormClass& base) const {
  KQ_TSingleList<VormRelation> chain;
  VormClass current = *this;
  while (current != base) {
    std::cout << "Inside while loop in getInheritanceChain - current=" << current.getName().c_str()
              << ", base=" << base.getName().c_str() << std::endl;
    const KQ_TUnboundedCollection<VormRelation>& supers = current.getImmediateSuperclasses();
    bool stepped = false;
    for (std::uint32_t i = 0; i < supers.Length(); ++i) {
      const VormRelation& isA = *supers.ItemAt(i);
      VormClass super = isA.getToClass();
      std::cout << "Inside iterator in gIC - currentSuperClass=" << super.getName().c_str() << std::endl;
      // Testing for descent before the step keeps the walk off branches that do not reach the
      // base, so it never has to go back.
      if (super.isKindOf(base)) {
        chain.Append(isA);
        current = super;
        stepped = true;
        // The list being read belongs to the class just left; the outer loop fetches the list of
        // the new current class.
        break;
      }
    }
    // A base that is no ancestor ends the walk with the steps found so far.
    if (!stepped) break;
  }
  return chain;
}

// The definition keeps its own reference and the caller gets an additional one, which the caller
// must release.
IArtifactType* VormClass::getKdviType() const {
  IArtifactType* type = definition()->kdviType;
  if (type != nullptr) type->AddRef();
  return type;
}

IBridgeType* VormClass::getBridgeType() const {
  IBridgeType* type = definition()->bridgeType;
  if (type != nullptr) type->AddRef();
  return type;
}

// Detach passes the smart pointer's reference to the caller; without it the pointer's destructor
// would release the relationship on return.
IRelationship* VormClass::getKdviRelationship(const VormString& name) const {
  IArtifactType* type = definition()->kdviType;
  if (type == nullptr) return nullptr;
  IRelationshipCollectionPtr relationships = type->GetRelationships(0);
  if (!relationships) return nullptr;
  return relationships->GetItem(_variant_t(name.c_str())).Detach();
}

IProperty* VormClass::getKdviProperty(const VormString& name) const {
  IArtifactType* type = definition()->kdviType;
  if (type == nullptr) return nullptr;
  IPropertyCollectionPtr properties = type->GetProperties();
  if (!properties) return nullptr;
  return properties->GetItem(_variant_t(name.c_str())).Detach();
}

// The cache is keyed by the exact bytes of the name, so two spellings take two entries. The
// pointer stays valid until setKdviType replaces the type or the class is deleted, and the caller
// must not release it.
IProperty* VormClass::findKdviProperty(const VormString& name) const {
  VormClassDefinition* d = definition();
  if (auto found = d->kdviProperties.find(name.str()); found != d->kdviProperties.end()) return found->second.get();
  if (d->kdviType == nullptr) return nullptr;
  IPropertyCollectionPtr properties = d->kdviType->GetProperties();
  if (!properties) return nullptr;
  // get_Item is used here because it reports failure as a result code, which becomes a plain null.
  // The reference it returns passes to the cache entry, whose deleter releases it.
  IProperty* property = nullptr;
  if (FAILED(properties->get_Item(_variant_t(name.c_str()), &property)) || property == nullptr) return nullptr;
  // Only what was found is kept: a name not found may be found later.
  return d->kdviProperties.emplace(name.str(), std::unique_ptr<IProperty, VormClassDefinition::PropertyRelease>(property))
      .first->second.get();
}

// Goes through the collection by index from 0 and compares names ignoring case, so "Owner" finds
// "OWNER"; the first match wins. A null item is skipped and the search goes on.
IBridgeRelationship* VormClass::getBridgeRelationship(const VormString& name) const {
  IBridgeType* type = definition()->bridgeType;
  if (type == nullptr) return nullptr;
  IBridgeRelationshipCollectionPtr relationships = type->GetRelationships(0);
  if (!relationships) return nullptr;
  long count = relationships->GetCount();
  for (long i = 0; i < count; ++i) {
    IBridgeRelationshipPtr relationship = relationships->GetItem(_variant_t(static_cast<int>(i)));
    if (!relationship) continue;
    VormString itemName(static_cast<const char*>(relationship->GetName()));
    if (ToUpper(itemName) == ToUpper(name)) return relationship.Detach();
  }
  return nullptr;
}

// Same search as getBridgeRelationship, over the properties of the type: ignoring case, first
// match, null when nothing fits. Each call walks the collection again, since nothing is cached.
IBridgeProperty* VormClass::getBridgeProperty(const VormString& name) const {
  IBridgeType* type = definition()->bridgeType;
  if (type == nullptr) return nullptr;
  IBridgePropertyCollectionPtr properties = type->GetProperties();
  if (!properties) return nullptr;
  long count = properties->GetCount();
  for (long i = 0; i < count; ++i) {
    IBridgePropertyPtr property = properties->GetItem(_variant_t(static_cast<int>(i)));
    if (!property) continue;
    VormString itemName(static_cast<const char*>(property->GetName()));
    if (ToUpper(itemName) == ToUpper(name)) return property.Detach();
  }
  return nullptr;
}

// Only the name of the target class decides; its domain and alias do not count. When D reaches A
// through both B and C, the second relation to A is dropped and the first keeps its place in the
// list.
void AddUniqueSuperclassRelation(KQ_TUnboundedCollection<VormRelation>& list, const VormRelation& relation) {
  VormString wanted = ToUpper(relation.getToClass().getName());
  for (std::uint32_t i = 0; i < list.Length(); ++i)
    if (ToUpper(list.ItemAt(i)->getToClass().getName()) == wanted) return;
  list.Append(relation);
}
