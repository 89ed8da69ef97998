// Declaring types to the core and registering their members.
//
// FRWTypeDeclarationTable is what an adapter's RegisterTypes receives: it
// declares each type to the core and records it in the container's type
// table. A base type is found by name only when it was declared before.
//
// FRWTypeRegistration is what a type's static Register receives: each
// member declares one entry to the core and, when the core accepts it,
// stores the router that serves it; a refused entry stores nothing (0 or
// false). A failed call into the core is raised as its COM error.
//
// The member functions and locator functions an adapter registers have the
// signatures listed in routers.h.
#pragma once

#include <memory>
#include <string>

#include "adapters/framework/type.h"

class FRWTypeDeclarationTable {
 public:
  FRWTypeDeclarationTable(IFRWTypeContainerBase& container, ITypeRegistrar* registrar);

  // Each answers the core's id for the new type, 0 when the core refused it
  // (then no type is recorded). The type owns factory and registration
  // method from then on; either may be null.
  short DeclareTypeByBaseName(const OLECHAR* name, const OLECHAR* baseName, std::unique_ptr<FRWInternalObjectFactory> factory,
                              std::unique_ptr<FRWInternalObjectRegistrationMethod> registration, bool isAbstract);
  short DeclareTypeByBaseId(const OLECHAR* name, short baseTypeId, std::unique_ptr<FRWInternalObjectFactory> factory,
                            std::unique_ptr<FRWInternalObjectRegistrationMethod> registration, bool isAbstract);
  // Other names: the base type by name or by id.
  short DeclareType(const OLECHAR* name, const OLECHAR* baseName, std::unique_ptr<FRWInternalObjectFactory> factory,
                    std::unique_ptr<FRWInternalObjectRegistrationMethod> registration, bool isAbstract) {
    return DeclareTypeByBaseName(name, baseName, std::move(factory), std::move(registration), isAbstract);
  }
  short DeclareType(const OLECHAR* name, short baseTypeId, std::unique_ptr<FRWInternalObjectFactory> factory,
                    std::unique_ptr<FRWInternalObjectRegistrationMethod> registration, bool isAbstract) {
    return DeclareTypeByBaseId(name, baseTypeId, std::move(factory), std::move(registration), isAbstract);
  }

  // Declare a member to the core only, without a router: the internal
  // object's fallbacks answer it. The property id, the relationship id; 0 when refused.
  short RegisterProperty(short typeId, const OLECHAR* name, VARTYPE valueType, long flags, long further);
  short RegisterRelationship(short typeId, long mode, const OLECHAR* name, const OLECHAR* targetTypeName,
                             long multiplicity, long settable, long lastFlag);

  IFRWTypeContainerBase& GetContainer() const { return container_; }
  ITypeRegistrar* GetRegistrar() const { return registrar_; }
  bool OwnTypes() const { return ownTypes_; }
  void SetOwnTypes(bool ownTypes) { ownTypes_ = ownTypes; }

 private:
  short Declare(const OLECHAR* name, FRWInternalObjectType* baseType, short baseTypeId,
                std::unique_ptr<FRWInternalObjectFactory> factory, std::unique_ptr<FRWInternalObjectRegistrationMethod> registration, bool isAbstract);

  IFRWTypeContainerBase& container_;
  ITypeRegistrarPtr registrar_;
  bool ownTypes_ = false;
};

class FRWTypeRegistration {
 public:
  FRWTypeRegistration(short typeId, FRWInternalObject* owner, FRWInternalObjectType* type, ITypeRegistrar* registrar);

  short GetTypeId() const { return typeId_; }
  FRWInternalObject* GetOwner() const { return owner_; }
  FRWInternalObjectType* GetType() const { return type_; }
  ITypeRegistrar* GetRegistrar() const { return registrar_; }

  // The property id; 0 when refused. `setter` may be null (read-only).
  template <class T>
  short RegisterProperty(const OLECHAR* name, HRESULT (T::*getter)(VARIANT*), HRESULT (T::*setter)(const VARIANT&),
                         VARTYPE valueType, long flags, long further = -1) {
    const short id = DeclareProperty(name, valueType, flags, further, setter != nullptr);
    if (id != 0) type_->SetPropertyRouter(std::make_unique<COverriddenPropertyRouter<T>>(getter, setter), id);
    return id;
  }
  template <class T>
  short RegisterProperty(const OLECHAR* name, HRESULT (T::*getter)(VARIANT*), std::nullptr_t, VARTYPE valueType,
                         long flags, long further = -1) {
    return RegisterProperty<T>(name, getter, static_cast<HRESULT (T::*)(const VARIANT&)>(nullptr), valueType, flags,
                               further);
  }
  // A read-only property that also has the text its getter makes its BSTR
  // of (COverriddenPropertyRouter::TextGetter); `text` may be null.
  template <class T>
  short RegisterTextProperty(const OLECHAR* name, HRESULT (T::*getter)(VARIANT*), bool (T::*text)(std::string&),
                             VARTYPE valueType, long flags) {
    const short id = DeclareProperty(name, valueType, flags, -1, false);
    if (id != 0) type_->SetPropertyRouter(std::make_unique<COverriddenPropertyRouter<T>>(getter, nullptr, text), id);
    return id;
  }

  // The relationship id; 0 when refused. Getters and setter may be null;
  // the core is told it is settable when both single getter and setter are given.
  template <class T>
  short RegisterRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName,
                             typename FRWRelatedArtifactMethodRouter<T>::CollectionGetter getter, long flag,
                             typename FRWRelatedArtifactMethodRouter<T>::SingleGetter single,
                             typename FRWRelatedArtifactMethodRouter<T>::Setter setter, long lastFlag) {
    return AddRelationship(mode, name, targetTypeName, flag, lastFlag,
                           std::make_unique<FRWRelatedArtifactMethodRouter<T>>(getter, nullptr, single, setter));
  }
  template <class T>
  short RegisterParameterizedRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName,
                                          typename FRWRelatedArtifactMethodRouter<T>::ParameterizedGetter getter,
                                          long flag, typename FRWRelatedArtifactMethodRouter<T>::SingleGetter single,
                                          typename FRWRelatedArtifactMethodRouter<T>::Setter setter, long lastFlag) {
    return AddRelationship(mode, name, targetTypeName, flag, lastFlag,
                           std::make_unique<FRWRelatedArtifactMethodRouter<T>>(nullptr, getter, single, setter));
  }
  // Other names: a relationship whose getter fills the result, and one whose getter also takes the filter.
  template <class T>
  short RegisterSingleRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName,
                                   typename FRWRelatedArtifactMethodRouter<T>::CollectionGetter getter, long flag,
                                   typename FRWRelatedArtifactMethodRouter<T>::SingleGetter single,
                                   typename FRWRelatedArtifactMethodRouter<T>::Setter setter, long lastFlag) {
    return RegisterRelationship<T>(mode, name, targetTypeName, getter, flag, single, setter, lastFlag);
  }
  template <class T>
  short RegisterCollectionRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName,
                                       typename FRWRelatedArtifactMethodRouter<T>::ParameterizedGetter getter,
                                       long flag, typename FRWRelatedArtifactMethodRouter<T>::SingleGetter single,
                                       typename FRWRelatedArtifactMethodRouter<T>::Setter setter, long lastFlag) {
    return RegisterParameterizedRelationship<T>(mode, name, targetTypeName, getter, flag, single, setter, lastFlag);
  }

  // The picture format's id; 0 when refused. `formatWord` is a picture
  // type word ("WMF", "PNG", ...).
  template <class T, class Renderer>
  short RegisterGraphicFormat(const OLECHAR* name, const OLECHAR* category, const OLECHAR* formatWord,
                              Renderer render) {
    const short id = DeclareGraphicFormat(name, category, formatWord);
    if (id != 0) type_->SetGraphicsRouter(std::make_unique<FRWGraphicsMethodRouter<T>>(render), id);
    return id;
  }

  // True when the core accepted the locator (its router is then stored).
  bool RegisterAbsoluteLocator(long locatorId, FRWAbsoluteLocator locate, long value);
  // False, sending nothing further, when the context type is not declared.
  bool RegisterRelativeLocator(long locatorId, const OLECHAR* contextTypeName, FRWRelativeLocator locate, long value);
  // A plain argument: its VARTYPE, then its entry value (6 a user name, 7 a
  // password, 0 any other), passed to the core in that order.
  bool RegisterLocatorArgument(long locatorId, long number, const OLECHAR* name, long valueType, long entryValue,
                               long further, const VARIANT& defaultValue, BYTE optional);
  // False when the type has no property of that name, or the core refuses.
  bool RegisterLocatorKey(long locatorId, long number, const OLECHAR* propertyName, const VARIANT& defaultValue,
                          BYTE optional);
  // The identifying property of the type: the second text (a property's
  // name) when given, else the first (a locator argument's name); true
  // also when neither is given.
  bool RegisterTypeText(long value, const OLECHAR* firstText, const OLECHAR* secondText);
  // Other names of the same declaration.
  bool RegisterArgumentBinding(long number, const OLECHAR* argumentName, const OLECHAR* propertyName) {
    return RegisterTypeText(number, argumentName, propertyName);
  }
  bool RegisterIdentifyingProperty(long value, const OLECHAR* propertyName, const OLECHAR* secondPropertyName) {
    return RegisterTypeText(value, propertyName, secondPropertyName);
  }

 private:
  short DeclareProperty(const OLECHAR* name, VARTYPE valueType, long flags, long further, bool writable);
  short DeclareRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName, long flag, bool settable,
                            long lastFlag);
  short DeclareGraphicFormat(const OLECHAR* name, const OLECHAR* category, const OLECHAR* formatWord);
  // Declares a relationship and, when the core accepts it, stores its router.
  short AddRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName, long flag, long lastFlag,
                        std::unique_ptr<FRWRelatedArtifactRouter> router);

  short typeId_;
  FRWObjectReference<FRWInternalObject> owner_;
  FRWObjectReference<FRWInternalObjectType> type_;
  ITypeRegistrarPtr registrar_;
};
