// Type units: every meta-model type of the model server is one type class
// (classtree.h) with static tables that describe its members and locators.
// A table row carries what the core is told (kind, name, value or target
// type, collection flag, mode, flags) and the member function that serves
// it; most rows name a reading pattern of element.h instantiated on the
// class level and slot to read, so a member is one row, not one function.
//
// RegisterUnit<T> hands a unit's tables to the core through the framework:
// members in table order, then locators. A row the core refuses, a row of
// no known kind, or an end row before the last place stops the walk with
// FRWException 517 (members) or 514 with the type's name (locators); what
// was declared before stays declared. Every member of the adapter is read
// only: no setter is ever registered.
#pragma once

#include <span>
#include <vector>

#include "adapters/framework/collection.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/messages.h"
#include "adapters/framework/registration.h"

namespace zeltpask {

enum class EntryKind : long { End = 0, Property = 1, Graphic = 2, Relationship = 3 };

// Relationship modes, handed to the core unchanged: 1 for targets read as
// elements, 3 for targets the server holds as references (and a few more).
inline constexpr long kModeElements = 1;
inline constexpr long kModeReferences = 3;
// Property flags: 4 on the "Name" properties, 1 on the model's "Path".
inline constexpr long kFlagNone = 0;
inline constexpr long kFlagPath = 1;
inline constexpr long kFlagName = 4;

template <class T>
struct TypeEntry {
  using Getter = HRESULT (T::*)(VARIANT* value);
  using CollectionGetter = bool (T::*)(FRWArtifactAdapterCollection* result);
  using Renderer = _bstr_t (T::*)(const _bstr_t& target, const _bstr_t& arguments);

  EntryKind kind = EntryKind::End;
  const OLECHAR* name = nullptr;
  const OLECHAR* caption = nullptr;
  const OLECHAR* category = nullptr;  // graphic formats: "Image"
  bool multiple = false;
  bool readOnly = true;
  VARTYPE valueType = VT_EMPTY;
  const OLECHAR* target = nullptr;  // target type, or the picture format word
  long flags = kFlagNone;
  long mode = 0;
  Getter getter = nullptr;
  CollectionGetter collection = nullptr;
  Renderer render = nullptr;

  static constexpr TypeEntry Property(const OLECHAR* name, VARTYPE valueType, Getter getter, long flags = kFlagNone) {
    TypeEntry e;
    e.kind = EntryKind::Property;
    e.name = e.caption = name;
    e.valueType = valueType;
    e.flags = flags;
    e.getter = getter;
    return e;
  }
  static constexpr TypeEntry Relationship(const OLECHAR* name, const OLECHAR* target, long mode, bool multiple,
                                          CollectionGetter getter) {
    TypeEntry e;
    e.kind = EntryKind::Relationship;
    e.name = e.caption = name;
    e.valueType = VT_UNKNOWN;
    e.target = target;
    e.mode = mode;
    e.multiple = multiple;
    e.collection = getter;
    return e;
  }
  static constexpr TypeEntry Graphic(const OLECHAR* name, const OLECHAR* format, Renderer render) {
    TypeEntry e;
    e.kind = EntryKind::Graphic;
    e.name = name;
    e.caption = e.category = u"Image";
    e.valueType = VT_UNKNOWN;
    e.target = format;
    e.render = render;
    return e;
  }
  static constexpr TypeEntry End() { return TypeEntry{}; }
};

enum class LocatorKind : long { End = 0, Locator = 1, Argument = 2, Key = 3 };
inline constexpr long kAbsoluteLocator = 1;
inline constexpr long kRelativeLocator = 2;
// Locator values handed to the core unchanged.
inline constexpr long kLocateByGuid = 5;
inline constexpr long kLocateByName = 10;
inline constexpr long kLocateByPath = 15;
inline constexpr long kLocateCategoryByName = 5;

struct LocatorEntry {
  LocatorKind kind = LocatorKind::End;
  long form = 0;
  long value = 0;
  long id = 0;
  const OLECHAR* name = nullptr;
  const OLECHAR* context = nullptr;
  FRWAbsoluteLocator absolute = nullptr;
  FRWRelativeLocator relative = nullptr;
  long argumentId = 0;
  const OLECHAR* argumentName = nullptr;
  VARTYPE argumentType = VT_BSTR;
  bool optional = true;

  static LocatorEntry Absolute(const OLECHAR* name, long value, FRWAbsoluteLocator locate);
  static LocatorEntry Relative(const OLECHAR* name, long value, const OLECHAR* context, FRWRelativeLocator locate);
  static LocatorEntry Key(const OLECHAR* propertyName);
  static LocatorEntry End() { return LocatorEntry{}; }
};

// Numbers a locator table: locators from 1 in order, the arguments of each
// from 2; a key belongs to the nearest locator above it.
std::vector<LocatorEntry> NumberLocators(std::vector<LocatorEntry> entries);

// A table holding only its end entry.
const std::vector<LocatorEntry>& NoLocators();

struct TypeDescriptor {
  const OLECHAR* name;
  const OLECHAR* baseName;  // null for a type without a base
  const OLECHAR* caption;
};

// Walks a locator table (the part of registration that does not depend on T).
void RegisterLocators(FRWTypeRegistration& registration, const TypeDescriptor& type,
                      std::span<const LocatorEntry> locators);

// Records that a type's registration failed, so that every later request
// for a member of it reports the failure instead of answering from a half
// description; a successful registration of the type forgets it.
void NoteRegistrationFailure(const OLECHAR* typeName, const FRWException& failure);
void NoteRegistrationSuccess(const OLECHAR* typeName);
// Raises the recorded failure of the type, or of any type it derives from.
void ReportFailedRegistration(FRWInternalObjectType* type);

template <class T>
void RegisterMembers(FRWTypeRegistration& registration, std::span<const TypeEntry<T>> members) {
  const auto fail = [] { throw FRWException(kFRWMsgTypeRegistration); };
  if (members.empty()) fail();
  for (size_t i = 0; i < members.size(); ++i) {
    const TypeEntry<T>& e = members[i];
    short id = 0;
    switch (e.kind) {
      case EntryKind::End:
        if (i + 1 != members.size()) fail();
        return;
      case EntryKind::Property:
        // A read-only row never gives the core a setter.
        id = registration.RegisterProperty<T>(e.name, e.getter, nullptr, e.valueType, e.flags, -1);
        break;
      case EntryKind::Relationship:
        id = registration.RegisterRelationship<T>(e.mode, e.name, e.target, e.collection, e.multiple ? 1 : 0,
                                                  nullptr, nullptr, 0);
        break;
      case EntryKind::Graphic:
        id = registration.RegisterGraphicFormat<T>(e.name, e.category, e.target, e.render);
        break;
      default:
        fail();
    }
    if (id == 0) fail();
  }
  fail();  // no end entry
}

// T::Register: a copy of the context, the members, then the locators. A
// failure is recorded for the type (see above) and passed on unchanged.
template <class T>
void RegisterUnit(const FRWTypeRegistration& context) {
  FRWTypeRegistration copy(context);
  try {
    RegisterMembers<T>(copy, T::Members());
    RegisterLocators(copy, T::Descriptor(), T::Locators());
  } catch (const FRWException& e) {
    NoteRegistrationFailure(T::Descriptor().name, e);
    throw;
  } catch (const _com_error& e) {
    NoteRegistrationFailure(T::Descriptor().name, FRWException::FromComError(e));
    throw;
  }
  NoteRegistrationSuccess(T::Descriptor().name);
}

}  // namespace zeltpask
