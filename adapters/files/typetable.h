// How each type class of the adapter describes the members it registers:
// one static descriptor per class with its property, relationship and
// picture-format tables, registered in table order by RegisterMembers. The
// order of the tables is the schema the core shows: templates refer to the
// members by these names.
//
// A member the core refuses ends the type's registration with the
// framework's message 517.
#pragma once

#include <span>
#include <string>

#include "adapters/framework/messages.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/registration.h"

namespace folvan {

// How many objects a relationship leads to.
inline constexpr long kOneRelated = 0;
inline constexpr long kManyRelated = 1;

template <class T>
struct PropertyEntry {
  const OLECHAR* name;
  VARTYPE valueType;
  long flags;
  HRESULT (T::*getter)(VARIANT* value);
  // The text `getter` makes its BSTR of, for a text property; may be null.
  bool (T::*text)(std::string& text) = nullptr;
};

template <class T>
struct RelationshipEntry {
  const OLECHAR* name;
  long multiplicity;  // kOneRelated or kManyRelated
  const OLECHAR* targetType;
  long mode;
  bool (T::*getter)(FRWArtifactAdapterCollection* result);
  // A request for the one related object; none: the framework answers that
  // nothing is related.
  bool (T::*single)(FRWInternalObjectReference& result, FRWArguments& arguments) = nullptr;
};

template <class T>
struct PictureFormatEntry {
  const OLECHAR* category;
  const OLECHAR* description;
  const OLECHAR* format;  // a picture type word: "WMF", "PNG", ...
  _bstr_t (T::*render)(const _bstr_t& target, const _bstr_t& arguments);
};

template <class T>
struct TypeDescriptor {
  const OLECHAR* name;
  std::span<const PropertyEntry<T>> properties;
  std::span<const RelationshipEntry<T>> relationships;
  std::span<const PictureFormatEntry<T>> pictureFormats;
};

// Properties, then relationships, then picture formats. No member of this
// adapter can be written or set.
template <class T>
void RegisterMembers(FRWTypeRegistration& registration, const TypeDescriptor<T>& type) {
  const auto accepted = [](short id) {
    if (id == 0) throw FRWException(kFRWMsgTypeRegistration);
  };
  for (const PropertyEntry<T>& p : type.properties)
    accepted(registration.RegisterTextProperty<T>(p.name, p.getter, p.text, p.valueType, p.flags));
  for (const RelationshipEntry<T>& r : type.relationships)
    accepted(registration.RegisterSingleRelationship<T>(r.mode, r.name, r.targetType, r.getter, r.multiplicity,
                                                        r.single, nullptr, 0));
  for (const PictureFormatEntry<T>& f : type.pictureFormats)
    accepted(registration.RegisterGraphicFormat<T>(f.category, f.description, f.format, f.render));
}

}  // namespace folvan
