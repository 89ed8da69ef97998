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

// Expands the index pack into one row per position, so each row points at members of CElement
// instantiated for that number: row 3 holds GetMember<3>, PutMember<3> and so on. The position is
// thus fixed in the function pointer itself, and the core needs no extra argument to tell one
// member from another.
template <size_t... N>
constexpr std::array<Thunks, sizeof...(N)> MakeThunks(std::index_sequence<N...>) {
  return {Thunks{&CElement::GetMember<N>, &CElement::PutMember<N>, &CElement::GetRelated<N>,
                 &CElement::AddRelated<N>, &CElement::RemoveRelated<N>}...};
}

const std::array<Thunks, kMaxMembers> kThunks = MakeThunks(std::make_index_sequence<kMaxMembers>{});

// `index` is the entry's place in its table and picks the thunks, so moving an entry gives it
// other thunks. A kind other than a property is taken for a relationship here; RegisterMembers
// lets only these two through.
short RegisterMember(FRWTypeRegistration& registration, const TypeEntry& entry, size_t index) {
  const Thunks& thunk = kThunks.at(index);
  if (entry.kind == kPropertyEntry) {
    // A null setter registers the property as read-only.
    return registration.RegisterProperty<CElement>(entry.name, thunk.get, entry.readOnly ? nullptr : thunk.put,
                                                   entry.valueType, entry.role, -1);
  }
  // One callback without the other counts as none: both thunks are then passed as null.
  const bool settable = entry.add && entry.remove;
  return registration.RegisterSingleRelationship<CElement>(
      entry.relationshipKind, entry.name, entry.targetType, thunk.related, entry.multiValued ? 1 : 0,
      settable ? thunk.add : nullptr, settable ? thunk.remove : nullptr, 0);
}

// `locator` carries state from entry to entry: a locator stores its number there, and the
// arguments and keys after it register under that number. With locator 3, a key and then locator
// 4, the key belongs to 3, so the order of the table matters.
bool RegisterLocatorEntry(FRWTypeRegistration& registration, const LocatorEntry& entry, long& locator) {
  const _variant_t none;  // arguments and keys have no default value
  switch (entry.kind) {
    case kLocator:
      locator = entry.number;
      if (entry.subkind == kAbsolute) return registration.RegisterAbsoluteLocator(entry.number, entry.absolute, entry.flags);
      if (entry.subkind == kRelative)
        return registration.RegisterRelativeLocator(entry.number, entry.contextType, entry.relative, entry.flags);
      // Any other subkind is refused, which ends the walk with its exception.
      return false;
    case kLocatorArgument:
      return registration.RegisterLocatorArgument(locator, entry.argumentNumber, entry.argumentName, entry.valueType,
                                                  entry.entryValue, -1, none, entry.optional ? 1 : 0);
    case kLocatorKey:
      return registration.RegisterLocatorKey(locator, entry.argumentNumber, entry.argumentName, none,
                                             entry.optional ? 1 : 0);
    default:
      return false;
  }
}

// Hands each entry of a table to `each` up to its end marker (an entry of
// the default kind), which must be the table's last; `refuse` raises the
// walk's failure for an end marker elsewhere or an entry `each` refuses.
template <class Entry, class Each, class Refuse>
void Walk(const Entry* entries, size_t count, Each each, Refuse refuse) {
  // A count of zero registers nothing and raises nothing.
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].kind == Entry{}.kind) {
      // In a table of 4 a marker at index 3 ends the walk, while one at index 1 is refused, as the
      // entries behind it would otherwise be dropped silently.
      if (i + 1 != count) refuse();
      return;
    }
    // Both callers pass a `refuse` that throws, so the first refused entry stops the walk; entries
    // registered before it are not undone here.
    if (!each(entries[i], i)) refuse();
  }
}

}  // namespace

TypeEntry Property(const OLECHAR* name, VARTYPE type, long role, const OLECHAR* toolProperty, bool writable) {
  return {.kind = kPropertyEntry, .name = name, .readOnly = !writable, .valueType = type, .role = role,
          .toolProperty = toolProperty};
}

// `readOnly` keeps its default of true, so a property with its own getter is registered without a
// setter.
TypeEntry Property(const OLECHAR* name, VARTYPE type, long role, PropertyGetter getter) {
  return {.kind = kPropertyEntry, .name = name, .valueType = type, .role = role, .getter = getter};
}

// Leaves `add` and `remove` null, so the relationship is registered as not settable.
TypeEntry Relationship(const OLECHAR* name, const OLECHAR* target, long kind, bool many, RelationshipGetter getter) {
  return {.kind = kRelationshipEntry, .name = name, .multiValued = many, .valueType = VT_UNKNOWN, .targetType = target,
          .relationshipKind = kind, .related = getter};
}

TypeEntry EndOfMembers() { return TypeEntry{}; }

// Makes relative locators only; the label is not passed on at registration.
LocatorEntry Locator(long number, const OLECHAR* label, const OLECHAR* context, long flags, RelativeLocator locate) {
  return {.kind = kLocator, .subkind = kRelative, .flags = flags, .number = number, .label = label,
          .contextType = context, .relative = locate};
}

LocatorEntry Key(long argumentNumber, const OLECHAR* propertyName, bool optional) {
  return {.kind = kLocatorKey, .argumentNumber = argumentNumber, .argumentName = propertyName, .optional = optional};
}

LocatorEntry Argument(long argumentNumber, const OLECHAR* name, VARTYPE type, long entryValue, bool optional) {
  return {.kind = kLocatorArgument, .argumentNumber = argumentNumber, .argumentName = name, .valueType = type,
          .entryValue = entryValue, .optional = optional};
}

LocatorEntry EndOfLocators() { return LocatorEntry{}; }

void RegisterMembers(FRWTypeRegistration& registration, const TypeDescriptor& descriptor) {
  Walk(
      descriptor.members, descriptor.memberCount,
      [&](const TypeEntry& entry, size_t index) {
        // The index is tested before RegisterMember runs, so a table that is too long ends in the
        // walk's exception and not in the one from `at`. Indexes 0 to 39 pass; an end marker at
        // index 40 is still fine, because Walk returns before it calls this.
        return (entry.kind == kPropertyEntry || entry.kind == kRelationshipEntry) && index < kMaxMembers &&
               RegisterMember(registration, entry, index) != 0;
      },
      [] { throw FRWException(517); });
}

void RegisterLocators(FRWTypeRegistration& registration, const TypeDescriptor& descriptor) {
  // Lives outside the lambda so that the current locator's number lasts from one entry to the
  // next.
  long locator = 0;
  Walk(
      descriptor.locators, descriptor.locatorCount,
      [&](const LocatorEntry& entry, size_t) { return RegisterLocatorEntry(registration, entry, locator); },
      [&] { throw FRWException(514, descriptor.typeName); });
}

}  // namespace wrenmark
