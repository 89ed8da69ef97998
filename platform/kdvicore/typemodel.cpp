/*
 * Keeps the types an adapter registers in one vector, where a type's id gives its place, and
 * answers questions about them by walking from a type to its bases. A base has to be declared
 * before its derived types, and a type before its members. The add methods refuse bad or duplicate
 * entries by returning 0 or false and leave the model as it was. Pointers handed out lead into
 * vectors, so a later addition to the same vector can invalidate them.
 */
#include "platform/kdvicore/typemodel.h"

#include <algorithm>
#include <atomic>

#include "platform/kdvicore/locatortext.h"

namespace vorm::kdvi {
namespace {

constexpr std::size_t kMaxMembers = 32000;  // ids are 16-bit

}  // namespace

const ArgumentDef* LocatorDef::find(std::string_view name) const {
  for (const ArgumentDef& argument : arguments)
    if (SameName(argument.name, name)) return &argument;
  return nullptr;
}

LocatorDef* TypeDef::findLocator(long id) {
  for (LocatorDef& locator : locators)
    if (locator.id == id) return &locator;
  return nullptr;
}

// Id n is at index n - 1; 0, negative ids and ids past the end give null.
const PropertyDef* TypeDef::property(short id) const {
  return id >= 1 && static_cast<std::size_t>(id) <= properties.size() ? &properties[id - 1] : nullptr;
}

short TypeModel::declare(const std::string& name, short baseId, bool abstract) {
  if (name.empty()) return 0;
  // A name already declared answers its existing id before the base is looked at, so the base and
  // abstract flag passed this time have no effect.
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  if (baseId != 0 && find(baseId) == nullptr) return 0;
  if (types_.size() >= kMaxMembers) return 0;
  TypeDef type;
  type.id = static_cast<short>(kFirstTypeId + types_.size());
  type.name = name;
  type.baseId = baseId;
  type.abstract = abstract;
  types_.push_back(std::move(type));
  revision_ = nextRevision();
  byName_.emplace(name, types_.back().id);
  return types_.back().id;
}

TypeDef* TypeModel::find(short id) {
  std::size_t index = static_cast<std::size_t>(id - kFirstTypeId);
  // For id 0 the index wraps round to a huge number, but the first test already refuses it.
  return id >= kFirstTypeId && index < types_.size() ? &types_[index] : nullptr;
}

const TypeDef* TypeModel::find(short id) const { return const_cast<TypeModel*>(this)->find(id); }

// Types whose names differ only in case can both be declared, so the exact name is tried first.
// Otherwise the earliest declared match wins.
short TypeModel::lookup(std::string_view name) const {
  if (auto it = byName_.find(std::string(name)); it != byName_.end()) return it->second;
  for (const TypeDef& type : types_)
    if (SameName(type.name, name)) return type.id;
  return 0;
}

std::uint64_t TypeModel::nextRevision() {
  // One counter serves all models, which keeps a revision from being repeated in another model.
  // The first one given is 1.
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

std::vector<const TypeDef*> TypeModel::chain(short id) const {
  std::vector<const TypeDef*> types;
  // Answering false each time makes the walk go on to the root. An unknown id gives an empty list.
  findInChain(id, [&](const TypeDef& type) {
    types.push_back(&type);
    return false;
  });
  return types;
}

// Asked for each property read: walks the chain without listing it.
bool TypeModel::isKindOf(short id, short ancestor) const {
  return findInChain(id, [ancestor](const TypeDef& type) { return type.id == ancestor; }) != nullptr;
}

const PropertyDef* TypeModel::lookupProperty(short typeId, std::string_view name, short& declaringType) {
  const PropertyDef* found = nullptr;
  const TypeDef* declaring = findInChain(typeId, [&](const TypeDef& type) {
    for (const PropertyDef& property : type.properties)
      if (property.name == name) {
        found = &property;
        return true;
      }
    return false;
  });
  declaringType = declaring != nullptr ? declaring->id : 0;
  // A miss clears the record, so that an older answer can't steer the next keyProperty.
  lookedUp_ = found != nullptr ? LookedUp{typeId, found->id, declaringType} : LookedUp{};
  return found;
}

const PropertyDef* TypeModel::keyProperty(short typeId, short propertyId, short& declaringType) const {
  // If File was last asked for Stamp and Item answered with id 2, key id 2 of File means Item's
  // Stamp. Without that lookup it means File's own property 2.
  declaringType = lookedUp_.typeId == typeId && lookedUp_.propertyId == propertyId ? lookedUp_.declaringType : typeId;
  const TypeDef* type = find(declaringType);
  return type != nullptr ? type->property(propertyId) : nullptr;
}

short TypeModel::addProperty(short typeId, const std::string& name, VARTYPE valueType, long flags, bool writable) {
  TypeDef* type = find(typeId);
  if (type == nullptr || name.empty() || type->properties.size() >= kMaxMembers) return 0;
  // Only the type's own names are compared, so a derived type may redeclare a base's property and
  // hide it.
  for (const PropertyDef& property : type->properties)
    if (property.name == name) return 0;
  PropertyDef property{static_cast<short>(type->properties.size() + 1), name, valueType, flags, writable};
  type->properties.push_back(property);
  return property.id;
}

short TypeModel::addRelationship(short typeId, RelationshipDef relationship) {
  TypeDef* type = find(typeId);
  if (type == nullptr || relationship.name.empty() || type->relationships.size() >= kMaxMembers) return 0;
  for (const RelationshipDef& existing : type->relationships)
    if (existing.name == relationship.name) return 0;
  relationship.id = static_cast<short>(type->relationships.size() + 1);
  type->relationships.push_back(std::move(relationship));
  return type->relationships.back().id;
}

short TypeModel::addFormat(short typeId, FormatDef format) {
  TypeDef* type = find(typeId);
  if (type == nullptr || type->formats.size() >= kMaxMembers) return 0;
  // With formats 1 and 2 on the base, the first format of a derived type gets 3. Only the type and
  // its bases are counted, so a base's formats have to be registered first.
  short highest = 0;
  for (const TypeDef* each : chain(typeId))
    for (const FormatDef& existing : each->formats) highest = std::max(highest, existing.id);
  format.id = static_cast<short>(highest + 1);
  type->formats.push_back(std::move(format));
  return type->formats.back().id;
}

bool TypeModel::addLocator(short typeId, LocatorDef locator) {
  TypeDef* type = find(typeId);
  if (type == nullptr || locator.id <= 0 || type->findLocator(locator.id) != nullptr) return false;
  if (!locator.absolute && find(locator.contextTypeId) == nullptr) return false;
  type->locators.push_back(std::move(locator));
  revision_ = nextRevision();
  return true;
}

bool TypeModel::addArgument(short typeId, long locatorId, ArgumentDef argument) {
  TypeDef* type = find(typeId);
  LocatorDef* locator = type != nullptr ? type->findLocator(locatorId) : nullptr;
  if (locator == nullptr || argument.number <= 0 || argument.name.empty()) return false;
  for (const ArgumentDef& existing : locator->arguments)
    if (existing.number == argument.number || SameName(existing.name, argument.name)) return false;
  // Inserting before the first higher number keeps the arguments sorted: 2 added to 1 and 3 goes
  // between them.
  auto at = std::find_if(locator->arguments.begin(), locator->arguments.end(),
                         [&](const ArgumentDef& a) { return a.number > argument.number; });
  locator->arguments.insert(at, std::move(argument));
  revision_ = nextRevision();
  return true;
}

}  // namespace vorm::kdvi
