// The static tables from which every test-manager type registers its
// properties, relationships and locators, and the two registration walks.
//
// A member table lists a type's properties and relationships in the order
// the core numbers them; a property is read through a tool property of
// the type's tool object (its named property) or a getter of its own, a
// relationship through a getter that fills the result collection. A
// locator table lists the type's locators, each followed by its arguments
// and keys. Both tables end with an end marker.
#pragma once

#include <cstddef>

#include "adapters/framework/framework.h"

namespace wrenmark {

class CElement;

using PropertyGetter = HRESULT (*)(CElement& element, VARIANT* value);
using RelationshipGetter = bool (*)(CElement& element, FRWArtifactAdapterCollection* result);
using RelationshipAdd = bool (*)(CElement& element, FRWInternalObjectReference& result, FRWArguments& arguments);
using RelationshipRemove = void (*)(CElement& element, FRWInternalObject* target, long value);
using AbsoluteLocator = bool (*)(FRWArguments& arguments, FRWInternalObjectReference& result);
using RelativeLocator = bool (*)(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);

enum EntryKind : int { kEndEntry = 0, kPropertyEntry = 1, kGraphicEntry = 2, kRelationshipEntry = 3 };

struct TypeEntry {
  int kind = kEndEntry;
  const OLECHAR* name = nullptr;
  bool multiValued = false;
  bool readOnly = true;
  VARTYPE valueType = VT_EMPTY;
  const OLECHAR* targetType = nullptr;
  long role = 0;
  long relationshipKind = 0;
  // A property: the tool property read (and written) through the named
  // property, or a getter of its own.
  const OLECHAR* toolProperty = nullptr;
  PropertyGetter getter = nullptr;
  // A relationship: its getter, and add and remove callbacks (both or none).
  RelationshipGetter related = nullptr;
  RelationshipAdd add = nullptr;
  RelationshipRemove remove = nullptr;
};

enum LocatorEntryKind : int { kEndLocator = 0, kLocator = 1, kLocatorArgument = 2, kLocatorKey = 3 };
enum LocatorSubkind : int { kAbsolute = 1, kRelative = 2 };

struct LocatorEntry {
  int kind = kEndLocator;
  // A locator.
  int subkind = 0;
  long flags = 0;
  long number = 0;
  const OLECHAR* label = nullptr;  // names the locator here only; the core knows its number
  const OLECHAR* contextType = nullptr;
  AbsoluteLocator absolute = nullptr;
  RelativeLocator relative = nullptr;
  // An argument or a key (a key's name is the property it is bound to).
  long argumentNumber = 0;
  const OLECHAR* argumentName = nullptr;
  VARTYPE valueType = VT_BSTR;
  long entryValue = 0;
  bool optional = false;
};

// Table helpers, so that the type files read as tables.
TypeEntry Property(const OLECHAR* name, VARTYPE type, long role, const OLECHAR* toolProperty, bool writable = false);
TypeEntry Property(const OLECHAR* name, VARTYPE type, long role, PropertyGetter getter);
TypeEntry Relationship(const OLECHAR* name, const OLECHAR* target, long kind, bool many, RelationshipGetter getter);
TypeEntry EndOfMembers();
LocatorEntry Locator(long number, const OLECHAR* label, const OLECHAR* context, long flags, RelativeLocator locate);
LocatorEntry Key(long argumentNumber, const OLECHAR* propertyName, bool optional = true);
LocatorEntry Argument(long argumentNumber, const OLECHAR* name, VARTYPE type, long entryValue, bool optional);
LocatorEntry EndOfLocators();

struct TypeDescriptor {
  const OLECHAR* typeName;
  const TypeEntry* members;
  size_t memberCount;
  const LocatorEntry* locators;
  size_t locatorCount;
  // The tool interface the type's elements ask their tool object for, and
  // the DISPID of its named property (7; 6 for users and groups).
  IID toolInterface;
  DISPID namedProperty = 7;
};

// The most members any type's table has.
constexpr int kMaxMembers = 40;

// The two walks: FRWException 517 for a member, 514 (with the type's name)
// for a locator that cannot be registered.
void RegisterMembers(FRWTypeRegistration& registration, const TypeDescriptor& descriptor);
void RegisterLocators(FRWTypeRegistration& registration, const TypeDescriptor& descriptor);

}  // namespace wrenmark
