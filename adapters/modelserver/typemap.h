// The type map: the adapter's 167 registered types with factories, in the
// order they are declared to the core (a base always before the types
// derived from it), and the map from the model server's element kind names
// to them, with aliases for kinds that share a type ("Rule" is served as
// Constraint, the nine tagged-value kinds as TaggedValue). Two further types
// without factory, TaggedValueCategory and UMLPoint, are declared after the
// map.
//
// Six kinds are refined by the element itself (Algorithms in
// adapterinstance.cpp): a diagram by its diagram kind, a positional view
// that shows a partition as a swimlane, a model as its one CModel.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "adapters/framework/registration.h"
#include "adapters/modelserver/typeunit.h"

namespace zeltpask {

struct TypeMapEntry {
  const TypeDescriptor& (*descriptor)();
  short typeId;
  FRWInternalObjectType* type;  // owned by the instance's type table
  bool direct;                  // the kind alone decides the type
  std::unique_ptr<FRWInternalObjectFactory> (*makeFactory)();
  std::unique_ptr<FRWInternalObjectRegistrationMethod> (*makeRegistration)();
};

std::span<TypeMapEntry> TypeMap();

// Declares every type to the core (the map, then the two without factory)
// and fills the kind map. Declaration failures pass on.
void DeclareTypes(FRWTypeDeclarationTable& table);

// The entry of a type or kind name; null when none (also for an empty name).
TypeMapEntry* FindTypeMapEntry(const OLECHAR* name);
TypeMapEntry* FindTypeMapEntry(const std::u16string& name);

// The element's kind name (E_POINTER for an element without the element
// base interface or kind).
_bstr_t ElementKindName(IUnknown* element);
// The registered type name of the element's kind, else the kind name itself.
_bstr_t TypeNameForElement(IUnknown* element);

}  // namespace zeltpask
