// FRWInternalObjectType: the framework's record of one type an adapter
// declared to the core: its id, base type, factory, registration method and
// the tables of routers (routers.h) indexed by the 1-based member ids the
// core handed out. FRWTypeTable holds the types one container declared.
//
// Lookups by member id walk from a type up its base types, so a member
// registered by a base type is found for every type derived from it. A
// member id of 0, or one past a table, finds nothing.
#pragma once

#include <memory>
#include <vector>

#include "adapters/framework/routers.h"

class FRWLocatorSink;
class FRWTypeRegistration;

// Writes the locator of the object a reference names into the core's
// locator sink (a type's callback); the result is the callback's own.
using FRWTypeCallback = long (*)(FRWInternalObjectReference& reference, FRWLocatorSink& sink);

class FRWInternalObjectFactory {
 public:
  virtual ~FRWInternalObjectFactory() = default;
  // A new object of the type, not retained yet.
  virtual FRWInternalObject* CreateInstance() = 0;
};

template <class T>
class FRWInternalObjectFactoryImpl : public FRWInternalObjectFactory {
 public:
  FRWInternalObject* CreateInstance() override { return new T(); }
};

class FRWInternalObjectRegistrationMethod {
 public:
  virtual ~FRWInternalObjectRegistrationMethod() = default;
  virtual void Register(FRWTypeRegistration& registration) = 0;
};

// Calls T's static `static void Register(FRWTypeRegistration& registration)`.
template <class T>
class FRWInternalObjectRegistrationMethodImpl : public FRWInternalObjectRegistrationMethod {
 public:
  void Register(FRWTypeRegistration& registration) override { T::Register(registration); }
};

class FRWInternalObjectType : public FRWBaseObject {
 public:
  FRWInternalObjectType(short typeId, ITypeRegistrar* registrar, std::unique_ptr<FRWInternalObjectFactory> factory,
                        std::unique_ptr<FRWInternalObjectRegistrationMethod> registration,
                        FRWInternalObjectType* baseType, bool isAbstract);
  ~FRWInternalObjectType() override;

  // The type's callback, empty unless a registration function sets it; it
  // decides how an existing object is matched with the core's artifacts.
  FRWTypeCallback TypeCallback = nullptr;
  FRWTypeCallback& FillLocatorArguments = TypeCallback;  // its other name
  virtual long InvokeTypeCallback(FRWInternalObjectReference& reference, FRWLocatorSink& sink);

  short GetTypeId() const { return typeId_; }
  FRWInternalObjectType* GetBaseType() const { return baseType_; }
  bool IsAbstract() const { return abstract_; }
  bool IsRegistered() const { return registered_; }
  bool ProvidesTypes() const { return providesTypes_; }
  // Set by a registration function for a type whose artifacts declare types of their own.
  void SetProvidesTypes(bool provides) { providesTypes_ = provides; }
  ITypeRegistrar* GetRegistrar() const { return registrar_; }

  FRWPropertyRouter* FindProperty(short declaringTypeId, short propertyId) const;
  FRWMethodRouter* FindMethod(short declaringTypeId, short methodId) const;
  FRWRelatedArtifactRouter* FindRelationship(short declaringTypeId, short relationshipId) const;
  FRWGraphicsRouter* FindGraphic(short formatId) const;

  // The VARIANT type a property was registered with (VT_EMPTY when unknown):
  // a value read leaves the artifact in that type (ConvertToRegisteredType).
  void SetPropertyType(long id, VARTYPE valueType);
  VARTYPE FindPropertyType(short declaringTypeId, short propertyId) const;

  // Store a router at its 1-based id (replacing one stored before); the type owns it.
  void SetPropertyRouter(std::unique_ptr<FRWPropertyRouter> router, long id);
  void SetMethodRouter(std::unique_ptr<FRWMethodRouter> router, long id);
  void SetRelationshipRouter(std::unique_ptr<FRWRelatedArtifactRouter> router, long id);
  void SetGraphicsRouter(std::unique_ptr<FRWGraphicsRouter> router, long id);
  void SetLocatorRouter(std::unique_ptr<FRWLocatorRouter> router, long id);
  void SetLocatorRouter(long id, std::unique_ptr<FRWLocatorRouter> router) { SetLocatorRouter(std::move(router), id); }
  // Keeps an argument check for a registered locator; false when there is none at that id.
  bool SetLocatorArgumentCheck(long locatorId, FRWLocatorArgumentCheck check);

  // False for a locator id without a router; true without a check; else the check's answer.
  bool CheckLocatorArguments(long locatorId, FRWArguments& arguments) const;
  // Run a locator; false when the id names none, FRWException 515 with the
  // type's name when the locator refuses.
  bool CallLocator(long locatorId, FRWArguments& arguments, FRWInternalObjectReference& result);
  bool CallRelativeLocator(FRWInternalObject* context, long locatorId, FRWArguments& arguments,
                           FRWInternalObjectReference& result);

  // Names as the core keeps them (E_POINTER without a registrar).
  _bstr_t GetName() const;
  _bstr_t GetPropertyName(short propertyId) const;
  _bstr_t GetRelationshipName(short relationshipId) const;

  // A new object of the type; null without a factory.
  FRWInternalObject* CreateObject();
  // Marks the members registered, then runs the registration method (if any).
  void RunRegistration(FRWInternalObject* owner, ITypeRegistrar* registrar, short typeId);
  void MarkRegistered() { registered_ = true; }

 private:
  template <class R>
  using Table = std::vector<std::unique_ptr<R>>;
  template <class R>
  R* FindDeclared(Table<R> FRWInternalObjectType::*table, short declaringTypeId, short id) const;

  short typeId_;
  FRWObjectReference<FRWInternalObjectType> baseType_;
  bool abstract_;
  ITypeRegistrarPtr registrar_;
  bool registered_ = false;
  std::unique_ptr<FRWInternalObjectFactory> factory_;
  std::unique_ptr<FRWInternalObjectRegistrationMethod> registration_;
  Table<FRWPropertyRouter> properties_;
  std::vector<VARTYPE> propertyTypes_;  // by 1-based property id
  Table<FRWMethodRouter> methods_;
  Table<FRWLocatorRouter> locators_;
  Table<FRWRelatedArtifactRouter> relationships_;
  Table<FRWGraphicsRouter> graphics_;
  bool providesTypes_ = false;
};

// The types one container declared: type n is entry n - base, the base
// being the core's ITypeRegistrar::GetTypeIdBase when the table was made.
class FRWTypeTable {
 public:
  // Raises E_POINTER without a registrar.
  explicit FRWTypeTable(ITypeRegistrar* registrar);

  ITypeRegistrar* GetRegistrar() const { return registrar_; }
  short GetBaseId() const { return baseId_; }
  long GetCount() const { return static_cast<long>(types_.size()); }
  // Null outside the table and for an empty entry.
  FRWInternalObjectType* GetTypeById(short typeId) const;
  // The entry at a 1-based position; null outside.
  FRWInternalObjectType* GetTypeAt(long index) const;
  // The type of that id, made when its entry is empty; an id below the
  // base makes nothing and answers null.
  FRWInternalObjectType* CreateType(short typeId, std::unique_ptr<FRWInternalObjectFactory> factory,
                                    std::unique_ptr<FRWInternalObjectRegistrationMethod> registration,
                                    FRWInternalObjectType* baseType, bool isAbstract);
  // Makes an existing type the entry of that id (retained).
  void AdoptType(short typeId, FRWInternalObjectType* type);

 private:
  ITypeRegistrarPtr registrar_;
  short baseId_ = 0;
  std::vector<FRWObjectReference<FRWInternalObjectType>> types_;
};
