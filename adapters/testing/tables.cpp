// The registration walks over a type's tables (tables.h).
#include "adapters/testing/tables.h"

#include <array>
#include <utility>

#include "adapters/testing/element.h"

namespace wrenmark {
namespace {

using Getter = HRESULT (CElement::*)(VARIANT*);
using Setter = HRESULT (CElement::*)(const VARIANT&);
using Related = bool (CElement::*)(FRWArtifactAdapterCollection*);
using Add = bool (CElement::*)(FRWInternalObjectReference&, FRWArguments&);
using Remove = void (CElement::*)(FRWInternalObject*, long);

// The thunk of each member position.
struct Thunks {
  Getter get;
  Setter put;
  Related related;
  Add add;
  Remove remove;
};

template <size_t... N>
constexpr std::array<Thunks, sizeof...(N)> MakeThunks(std::index_sequence<N...>) {
  return {Thunks{&CElement::GetMember<N>, &CElement::PutMember<N>, &CElement::GetRelated<N>,
                 &CElement::AddRelated<N>, &CElement::RemoveRelated<N>}...};
}

const std::array<Thunks, kMaxMembers> kThunks = MakeThunks(std::make_index_sequence<kMaxMembers>{});

short RegisterMember(FRWTypeRegistration& registration, const TypeEntry& entry, size_t index) {
  const Thunks& thunk = kThunks.at(index);
  if (entry.kind == kPropertyEntry) {
    return registration.RegisterProperty<CElement>(entry.name, thunk.get, entry.readOnly ? nullptr : thunk.put,
                                                   entry.valueType, entry.role, -1);
  }
  const bool settable = entry.add && entry.remove;
  return registration.RegisterSingleRelationship<CElement>(
      entry.relationshipKind, entry.name, entry.targetType, thunk.related, entry.multiValued ? 1 : 0,
      settable ? thunk.add : nullptr, settable ? thunk.remove : nullptr, 0);
}

bool RegisterLocatorEntry(FRWTypeRegistration& registration, const LocatorEntry& entry, long& locator) {
  switch (entry.kind) {
    case kLocator:
      locator = entry.number;
      if (entry.subkind == kAbsolute) return registration.RegisterAbsoluteLocator(entry.number, entry.absolute, entry.flags);
      if (entry.subkind == kRelative)
        return registration.RegisterRelativeLocator(entry.number, entry.contextType, entry.relative, entry.flags);
      return false;
    case kLocatorArgument: {
      _variant_t empty;
      return registration.RegisterLocatorArgument(locator, entry.argumentNumber, entry.argumentName, entry.entryValue,
                                                  entry.valueType, -1, empty, entry.optional ? 1 : 0);
    }
    case kLocatorKey: {
      _variant_t empty;
      return registration.RegisterLocatorKey(locator, entry.argumentNumber, entry.argumentName, empty,
                                             entry.optional ? 1 : 0);
    }
    default:
      return false;
  }
}

}  // namespace

TypeEntry Property(const OLECHAR* name, VARTYPE type, long role, const OLECHAR* toolProperty, bool writable) {
  TypeEntry entry;
  entry.kind = kPropertyEntry;
  entry.name = name;
  entry.readOnly = !writable;
  entry.valueType = type;
  entry.role = role;
  entry.toolProperty = toolProperty;
  return entry;
}

TypeEntry Property(const OLECHAR* name, VARTYPE type, long role, PropertyGetter getter) {
  TypeEntry entry = Property(name, type, role, static_cast<const OLECHAR*>(nullptr), false);
  entry.getter = getter;
  return entry;
}

TypeEntry Relationship(const OLECHAR* name, const OLECHAR* target, long kind, bool many, RelationshipGetter getter) {
  TypeEntry entry;
  entry.kind = kRelationshipEntry;
  entry.name = name;
  entry.multiValued = many;
  entry.valueType = VT_UNKNOWN;
  entry.targetType = target;
  entry.relationshipKind = kind;
  entry.related = getter;
  return entry;
}

TypeEntry EndOfMembers() { return TypeEntry{}; }

LocatorEntry Locator(long number, const OLECHAR* label, const OLECHAR* context, long flags, RelativeLocator locate) {
  LocatorEntry entry;
  entry.kind = kLocator;
  entry.subkind = kRelative;
  entry.flags = flags;
  entry.number = number;
  entry.label = label;
  entry.contextType = context;
  entry.relative = locate;
  return entry;
}

LocatorEntry Key(long argumentNumber, const OLECHAR* propertyName, bool optional) {
  LocatorEntry entry;
  entry.kind = kLocatorKey;
  entry.argumentNumber = argumentNumber;
  entry.argumentName = propertyName;
  entry.optional = optional;
  return entry;
}

LocatorEntry Argument(long argumentNumber, const OLECHAR* name, VARTYPE type, long entryValue, bool optional) {
  LocatorEntry entry;
  entry.kind = kLocatorArgument;
  entry.argumentNumber = argumentNumber;
  entry.argumentName = name;
  entry.valueType = type;
  entry.entryValue = entryValue;
  entry.optional = optional;
  return entry;
}

LocatorEntry EndOfLocators() { return LocatorEntry{}; }

void RegisterMembers(FRWTypeRegistration& registration, const TypeDescriptor& descriptor) {
  for (size_t i = 0; i < descriptor.memberCount; ++i) {
    const TypeEntry& entry = descriptor.members[i];
    const bool last = i + 1 == descriptor.memberCount;
    if (entry.kind == kEndEntry) {
      if (!last) throw FRWException(517);
      return;
    }
    if ((entry.kind != kPropertyEntry && entry.kind != kRelationshipEntry) || i >= kMaxMembers ||
        RegisterMember(registration, entry, i) == 0)
      throw FRWException(517);
  }
}

void RegisterLocators(FRWTypeRegistration& registration, const TypeDescriptor& descriptor) {
  long locator = 0;
  for (size_t i = 0; i < descriptor.locatorCount; ++i) {
    const LocatorEntry& entry = descriptor.locators[i];
    const bool last = i + 1 == descriptor.locatorCount;
    if (entry.kind == kEndLocator) {
      if (!last) throw FRWException(514, descriptor.typeName);
      return;
    }
    if (!RegisterLocatorEntry(registration, entry, locator)) throw FRWException(514, descriptor.typeName);
  }
}

}  // namespace wrenmark
