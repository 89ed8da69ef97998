// Declarations to the core's type registrar. Every call's failure is
// raised as a COM error carrying the registrar's identity.
#include "adapters/framework/registration.h"

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/errors.h"
#include "adapters/framework/typecontainer.h"

namespace {

// A BSTR for a text that may be null (a null text is sent as null).
_bstr_t Text(const OLECHAR* text) { return text ? _bstr_t(text) : _bstr_t(); }

}  // namespace

// A null registrar is accepted here; each declaring call tests for it and raises E_POINTER.
FRWTypeDeclarationTable::FRWTypeDeclarationTable(IFRWTypeContainerBase& container, ITypeRegistrar* registrar)
    : container_(container), registrar_(registrar) {}

// A null base name and a name the container does not know end alike: null base type and base id 0
// go to Declare.
short FRWTypeDeclarationTable::DeclareTypeByBaseName(const OLECHAR* name, const OLECHAR* baseName,
                                                     std::unique_ptr<FRWInternalObjectFactory> factory,
                                                     std::unique_ptr<FRWInternalObjectRegistrationMethod> registration,
                                                     bool isAbstract) {
  FRWInternalObjectType* base = baseName ? container_.GetTypeByName(baseName) : nullptr;
  return Declare(name, base, base ? base->GetTypeId() : 0, std::move(factory), std::move(registration), isAbstract);
}

// The base id goes to the registrar even when the container has no such type. With id 7 unknown to
// the container, the registrar receives 7 while the local type is created with a null base.
short FRWTypeDeclarationTable::DeclareTypeByBaseId(const OLECHAR* name, short baseTypeId,
                                                   std::unique_ptr<FRWInternalObjectFactory> factory,
                                                   std::unique_ptr<FRWInternalObjectRegistrationMethod> registration,
                                                   bool isAbstract) {
  FRWInternalObjectType* base = baseTypeId != 0 ? container_.GetTypeById(baseTypeId) : nullptr;
  return Declare(name, base, baseTypeId, std::move(factory), std::move(registration), isAbstract);
}

// The registrar comes first because it assigns the id under which the container's type table files
// the type. Id 0 means no type was declared: nothing is filed, and the factory and registration
// objects are destroyed on return.
short FRWTypeDeclarationTable::Declare(const OLECHAR* name, FRWInternalObjectType* baseType, short baseTypeId,
                                       std::unique_ptr<FRWInternalObjectFactory> factory,
                                       std::unique_ptr<FRWInternalObjectRegistrationMethod> registration, bool isAbstract) {
  if (!registrar_) _com_issue_error(E_POINTER);
  short typeId = 0;
  FRWCheck(registrar_->DeclareType(Text(name), baseTypeId, isAbstract ? 1 : 0, ownTypes_ ? 1 : 0, &typeId),
           registrar_.GetInterfacePtr());
  if (typeId == 0) return 0;
  FRWTypeTable* table = container_.GetTypeTable();
  if (!table) _com_issue_error(E_POINTER);
  // A type of the instance that an artifact declares again is the same
  // type, with the members and locators its registration gave it.
  IFRWTypeContainerBase& instance = container_.ContainerInstance();
  // When the container is the instance itself the search is skipped and the type is created below.
  // Otherwise, if the registrar answers 12 and the instance already holds type 12, the container's
  // table shares that type object, and the factory and registration passed in are dropped unused.
  if (&instance != &container_)
    if (FRWInternalObjectType* known = instance.GetTypeById(typeId)) {
      table->AdoptType(typeId, known);
      return typeId;
    }
  // Ownership of factory and registration passes to the table here, so neither may be used after
  // this line.
  table->CreateType(typeId, std::move(factory), std::move(registration), baseType, isAbstract);
  return typeId;
}

short FRWTypeDeclarationTable::RegisterProperty(short typeId, const OLECHAR* name, VARTYPE valueType, long flags,
                                                long further) {
  if (!registrar_) _com_issue_error(E_POINTER);
  short id = 0;
  FRWCheck(registrar_->RegisterProperty(typeId, Text(name), valueType, flags, further, 0, 1, &id),
           registrar_.GetInterfacePtr());
  // The value type is noted on the local type as well, provided the registrar gave an id and the
  // container knows the type. The property id is returned either way.
  if (FRWInternalObjectType* type = id != 0 ? container_.GetTypeById(typeId) : nullptr) type->SetPropertyType(id, valueType);
  return id;
}

// The registrar takes the arguments in another order: mode, multiplicity and settable come before
// the target type's name. Nothing is recorded on the local type.
short FRWTypeDeclarationTable::RegisterRelationship(short typeId, long mode, const OLECHAR* name,
                                                    const OLECHAR* targetTypeName, long multiplicity, long settable,
                                                    long lastFlag) {
  if (!registrar_) _com_issue_error(E_POINTER);
  short id = 0;
  FRWCheck(registrar_->RegisterRelationship(typeId, Text(name), mode, multiplicity, settable, Text(targetTypeName), 1,
                                            lastFlag, &id),
           registrar_.GetInterfacePtr());
  return id;
}

FRWTypeRegistration::FRWTypeRegistration(short typeId, FRWInternalObject* owner, FRWInternalObjectType* type,
                                         ITypeRegistrar* registrar)
    : typeId_(typeId), owner_(owner), type_(type), registrar_(registrar) {
  // Raising here lets the methods below use registrar_ without testing it again.
  if (!registrar_) _com_issue_error(E_POINTER);
}

short FRWTypeRegistration::DeclareProperty(const OLECHAR* name, VARTYPE valueType, long flags, long further,
                                           bool writable) {
  short id = 0;
  FRWCheck(registrar_->RegisterProperty(typeId_, Text(name), valueType, flags, further, writable ? 1 : 0, 0, &id),
           registrar_.GetInterfacePtr());
  // type_ may be null here: the property is then declared to the registrar alone.
  if (id != 0 && type_) type_->SetPropertyType(id, valueType);
  return id;
}

// `flag` travels in the position that the declaration table's RegisterRelationship uses for
// multiplicity. The router is not attached here; AddRelationship does that with the id returned.
short FRWTypeRegistration::DeclareRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName,
                                               long flag, bool settable, long lastFlag) {
  short id = 0;
  FRWCheck(registrar_->RegisterRelationship(typeId_, Text(name), mode, flag, settable ? 1 : 0, Text(targetTypeName), 0,
                                            lastFlag, &id),
           registrar_.GetInterfacePtr());
  return id;
}

short FRWTypeRegistration::AddRelationship(long mode, const OLECHAR* name, const OLECHAR* targetTypeName, long flag,
                                           long lastFlag, std::unique_ptr<FRWRelatedArtifactRouter> router) {
  // The router must not be null. It is asked whether it is settable before it is moved away on the
  // next line, so the registrar's entry agrees with the router that will serve the requests.
  const short id = DeclareRelationship(mode, name, targetTypeName, flag, router->IsSettable(), lastFlag);
  // The type takes ownership of the router under the new id. With id 0 the router is destroyed on
  // return.
  if (id != 0) type_->SetRelationshipRouter(std::move(router), id);
  return id;
}

short FRWTypeRegistration::DeclareGraphicFormat(const OLECHAR* name, const OLECHAR* category,
                                                const OLECHAR* formatWord) {
  short id = 0;
  FRWCheck(registrar_->RegisterGraphicFormat(typeId_, Text(name), Text(category), Text(formatWord), &id),
           registrar_.GetInterfacePtr());
  return id;
}

// The registrar decides first, and the router is attached to the type after it accepts. A refused
// locator therefore leaves no router behind, and the answer is false.
bool FRWTypeRegistration::RegisterAbsoluteLocator(long locatorId, FRWAbsoluteLocator locate, long value) {
  long accepted = 0;
  FRWCheck(registrar_->RegisterAbsoluteLocator(locatorId, typeId_, value, &accepted), registrar_.GetInterfacePtr());
  if (accepted == 0) return false;
  type_->SetLocatorRouter(std::make_unique<FRWAbsoluteLocatorMethodRouter>(locate), locatorId);
  return true;
}

bool FRWTypeRegistration::RegisterRelativeLocator(long locatorId, const OLECHAR* contextTypeName,
                                                  FRWRelativeLocator locate, long value) {
  short contextTypeId = 0;
  FRWCheck(registrar_->LookupType(Text(contextTypeName), &contextTypeId), registrar_.GetInterfacePtr());
  // The context type must already be known to the registrar under this name. An id of 0 or below
  // ends the call before any locator is registered.
  if (contextTypeId <= 0) return false;
  long accepted = 0;
  FRWCheck(registrar_->RegisterRelativeLocator(locatorId, typeId_, contextTypeId, value, &accepted),
           registrar_.GetInterfacePtr());
  if (accepted == 0) return false;
  type_->SetLocatorRouter(std::make_unique<FRWRelativeLocatorMethodRouter>(locate), locatorId);
  return true;
}

bool FRWTypeRegistration::RegisterLocatorArgument(long locatorId, long number, const OLECHAR* name, long valueType,
                                                  long entryValue, long further, const VARIANT& defaultValue,
                                                  BYTE optional) {
  // The registrar gets a copy of the default value, so the caller's const VARIANT stays untouched;
  // the copy is cleared when the method returns or raises.
  _variant_t copy(defaultValue);
  long accepted = 0;
  // `optional` counts as set for exactly 1: a BYTE of 255 is sent as 0.
  FRWCheck(registrar_->RegisterLocatorArgument(locatorId, typeId_, number, Text(name), valueType, entryValue, further,
                                               copy, optional == 1 ? 1 : 0, &accepted),
           registrar_.GetInterfacePtr());
  return accepted != 0;
}

// A key names a property of this type, and the registrar looks it up by name. The property must
// therefore be declared before the key; an unknown name gives id 0 and the answer false.
bool FRWTypeRegistration::RegisterLocatorKey(long locatorId, long number, const OLECHAR* propertyName,
                                             const VARIANT& defaultValue, BYTE optional) {
  short propertyId = 0;
  FRWCheck(registrar_->LookupProperty(typeId_, Text(propertyName), &propertyId), registrar_.GetInterfacePtr());
  if (propertyId == 0) return false;
  _variant_t copy(defaultValue);
  long accepted = 0;
  FRWCheck(registrar_->RegisterLocatorKey(locatorId, typeId_, number, propertyId, copy, optional == 1 ? 1 : 0,
                                          &accepted),
           registrar_.GetInterfacePtr());
  return accepted != 0;
}

// The second text wins: when both are given, the first is not sent. With neither, no call is made
// and `success` keeps its starting value 1, so the answer is true.
bool FRWTypeRegistration::RegisterTypeText(long value, const OLECHAR* firstText, const OLECHAR* secondText) {
  long success = 1;
  if (secondText) {
    FRWCheck(registrar_->RegisterTypeTextA(typeId_, value, Text(secondText), &success), registrar_.GetInterfacePtr());
  } else if (firstText) {
    FRWCheck(registrar_->RegisterTypeTextB(typeId_, value, Text(firstText), &success), registrar_.GetInterfacePtr());
  }
  return success != 0;
}
