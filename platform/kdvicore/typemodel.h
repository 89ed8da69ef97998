// What an adapter registered about its types: the core's own record,
// filled through the type registrar and read by every request afterwards.
// Ids are the ones the registrar handed out: type ids from kFirstTypeId in
// order of declaration (so a type's 1-based declaration index is its id),
// member ids from 1 within their type. Picture formats are numbered on from
// the highest id of the base types, since adapters find a format by its id
// alone, nearest type first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/comdef.h"

namespace vorm::kdvi {

struct PropertyDef {
  short id = 0;
  std::string name;
  VARTYPE valueType = VT_EMPTY;
  long flags = 0;
  bool writable = false;
};

struct RelationshipDef {
  short id = 0;
  std::string name;
  long mode = 0;
  long multiplicity = 0;  // 0 one artifact, 1 many
  long settable = 0;
  std::string targetType;
};

struct FormatDef {
  short id = 0;
  std::string name;
  std::string category;
  std::string word;  // the picture type word: WMF, JPG, ...
};

struct ArgumentDef {
  long number = 0;
  std::string name;
  bool key = false;
  short propertyId = 0;      // of a key, within propertyTypeId
  short propertyTypeId = 0;  // of a key: the locator's type or the base type that declares the property
  long kind = 0;         // of a plain argument: its entry value (6 user name, 7 password)
  _variant_t defaultValue;
  bool optional = false;
};

struct LocatorDef {
  long id = 0;
  bool absolute = true;
  short contextTypeId = 0;  // of a relative locator
  long value = 0;
  std::vector<ArgumentDef> arguments;  // by argument number

  const ArgumentDef* find(std::string_view name) const;
};

struct TypeDef {
  short id = 0;
  std::string name;
  short baseId = 0;
  bool abstract = false;
  bool membersRegistered = false;
  std::vector<PropertyDef> properties;  // id n at n - 1
  std::vector<RelationshipDef> relationships;
  std::vector<FormatDef> formats;
  std::vector<LocatorDef> locators;
  std::string identifyingProperty;  // registered by name
  std::string identifyingArgument;

  LocatorDef* findLocator(long id);
  const PropertyDef* property(short id) const;
};

class TypeModel {
 public:
  static constexpr short kFirstTypeId = 1;

  // A new type, or the one of that name already declared; 0 when refused.
  short declare(const std::string& name, short baseId, bool abstract);
  TypeDef* find(short id);
  const TypeDef* find(short id) const;
  // By the exact name, else ignoring case; 0 when none.
  short lookup(std::string_view name) const;
  std::size_t size() const { return types_.size(); }

  // The type and its base types, the type first. A base is declared before
  // the types derived from it (declare refuses an unknown base), so every
  // base has a smaller id than its derived type and each chain ends at its
  // root, however long: the walk needs no bound, and stops should a base
  // ever not come before its derived type.
  std::vector<const TypeDef*> chain(short id) const;
  // The first of chain(id) for which `pick` answers true; null when none.
  template <class Pick>
  const TypeDef* findInChain(short id, Pick pick) const {
    for (const TypeDef* type = find(id); type != nullptr; type = type->baseId < type->id ? find(type->baseId) : nullptr)
      if (pick(*type)) return type;
    return nullptr;
  }
  bool isKindOf(short id, short ancestor) const;

  // The property of that name of the type, else of the nearest base type
  // that declares it (so the type's own wins); null when none.
  // `declaringType` receives the type that declares it. The answer is kept
  // for the key that the adapter registers with it next (keyProperty),
  // since an id counts within its declaring type and means nothing alone.
  const PropertyDef* lookupProperty(short typeId, std::string_view name, short& declaringType);
  // The property a locator key of the type binds by id: the one the type's
  // last lookup answered with that id, else the type's own.
  const PropertyDef* keyProperty(short typeId, short propertyId, short& declaringType) const;

  // The registrar's entries; each answers 0 (or false) when refused.
  short addProperty(short typeId, const std::string& name, VARTYPE type, long flags, bool writable);
  short addRelationship(short typeId, RelationshipDef relationship);
  short addFormat(short typeId, FormatDef format);
  bool addLocator(short typeId, LocatorDef locator);
  bool addArgument(short typeId, long locatorId, ArgumentDef argument);

  // Changes with every new type, locator and locator argument, and no two
  // models share one: a copy of a locator taken at a revision holds while
  // the revision stays.
  std::uint64_t revision() const { return revision_; }

 private:
  static std::uint64_t nextRevision();

  struct LookedUp {
    short typeId = 0;
    short propertyId = 0;
    short declaringType = 0;
  };

  std::uint64_t revision_ = nextRevision();
  LookedUp lookedUp_;
  std::vector<TypeDef> types_;
  std::unordered_map<std::string, short> byName_;
};

}  // namespace vorm::kdvi
