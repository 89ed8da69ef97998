// Types: router tables, locators and the names the core keeps.
#include "adapters/framework/type.h"

#include "adapters/framework/errors.h"
#include "adapters/framework/registration.h"
#include "adapters/framework/sinks.h"

namespace {

// Ids start at 1, so id 3 goes to index 2. Storing it in an empty table grows the table to three
// entries and leaves the first two null. A router already at that id is destroyed, as is one
// passed with an id below 1.
template <class R>
void Store(std::vector<std::unique_ptr<R>>& table, std::unique_ptr<R> router, long id) {
  if (id < 1) return;  // 0 never names a member
  if (table.size() < static_cast<size_t>(id)) table.resize(static_cast<size_t>(id));
  table[static_cast<size_t>(id - 1)] = std::move(router);
}

// A gap left by Store and an id outside the table both give null, so callers need one test. The id
// is compared with 1 before the cast because a negative value would turn into a huge index.
template <class R>
R* At(const std::vector<std::unique_ptr<R>>& table, long id) {
  if (id < 1 || static_cast<size_t>(id) > table.size()) return nullptr;
  return table[static_cast<size_t>(id - 1)].get();
}

}  // namespace

FRWInternalObjectType::FRWInternalObjectType(short typeId, ITypeRegistrar* registrar,
                                             std::unique_ptr<FRWInternalObjectFactory> factory,
                                             std::unique_ptr<FRWInternalObjectRegistrationMethod> registration,
                                             FRWInternalObjectType* baseType, bool isAbstract)
    : typeId_(typeId),
      baseType_(baseType),
      abstract_(isAbstract),
      registrar_(registrar),
      factory_(std::move(factory)),
      registration_(std::move(registration)) {}

FRWInternalObjectType::~FRWInternalObjectType() = default;

// A missing callback answers 0, which a callback may also return; test TypeCallback itself to tell
// the two apart.
long FRWInternalObjectType::InvokeTypeCallback(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  return TypeCallback ? TypeCallback(reference, sink) : 0;
}

// Member ids are counted per declaring type, so an id means nothing without the type that declared
// it. Asked on Document for property 1 of Item, the walk skips Document's own property 1 and looks
// in Item's table. The search ends at the declaring type even if its entry is empty, and gives
// null when that type is not among the bases.
template <class R>
R* FRWInternalObjectType::FindDeclared(Table<R> FRWInternalObjectType::*table, short declaringTypeId, short id) const {
  for (const FRWInternalObjectType* type = this; type; type = type->baseType_) {
    if (type->typeId_ == declaringTypeId) return At(type->*table, id);
  }
  return nullptr;
}

FRWPropertyRouter* FRWInternalObjectType::FindProperty(short declaringTypeId, short propertyId) const {
  return FindDeclared(&FRWInternalObjectType::properties_, declaringTypeId, propertyId);
}

FRWMethodRouter* FRWInternalObjectType::FindMethod(short declaringTypeId, short methodId) const {
  return FindDeclared(&FRWInternalObjectType::methods_, declaringTypeId, methodId);
}

FRWRelatedArtifactRouter* FRWInternalObjectType::FindRelationship(short declaringTypeId, short relationshipId) const {
  return FindDeclared(&FRWInternalObjectType::relationships_, declaringTypeId, relationshipId);
}

// No declaring type is given, so the nearest router wins: a derived type's format hides its
// base's, and a type without one passes the search on.
FRWGraphicsRouter* FRWInternalObjectType::FindGraphic(short formatId) const {
  for (const FRWInternalObjectType* type = this; type; type = type->baseType_) {
    if (FRWGraphicsRouter* router = At(type->graphics_, formatId)) return router;
  }
  return nullptr;
}

// Kept apart from the routers, so a property answered without a router can still have a type.
// Skipped ids read as VT_EMPTY.
void FRWInternalObjectType::SetPropertyType(long id, VARTYPE valueType) {
  if (id < 1) return;
  if (propertyTypes_.size() < static_cast<size_t>(id)) propertyTypes_.resize(static_cast<size_t>(id), VT_EMPTY);
  propertyTypes_[static_cast<size_t>(id - 1)] = valueType;
}

VARTYPE FRWInternalObjectType::FindPropertyType(short declaringTypeId, short propertyId) const {
  for (const FRWInternalObjectType* type = this; type; type = type->baseType_) {
    if (type->typeId_ != declaringTypeId) continue;
    // The declaring type's answer is final; an unknown id here does not continue to the base
    // types.
    if (propertyId < 1 || static_cast<size_t>(propertyId) > type->propertyTypes_.size()) return VT_EMPTY;
    return type->propertyTypes_[static_cast<size_t>(propertyId - 1)];
  }
  return VT_EMPTY;
}

void FRWInternalObjectType::SetPropertyRouter(std::unique_ptr<FRWPropertyRouter> router, long id) { Store(properties_, std::move(router), id); }
void FRWInternalObjectType::SetMethodRouter(std::unique_ptr<FRWMethodRouter> router, long id) { Store(methods_, std::move(router), id); }
void FRWInternalObjectType::SetRelationshipRouter(std::unique_ptr<FRWRelatedArtifactRouter> router, long id) {
  Store(relationships_, std::move(router), id);
}
void FRWInternalObjectType::SetGraphicsRouter(std::unique_ptr<FRWGraphicsRouter> router, long id) { Store(graphics_, std::move(router), id); }
void FRWInternalObjectType::SetLocatorRouter(std::unique_ptr<FRWLocatorRouter> router, long id) { Store(locators_, std::move(router), id); }

// The check is stored in the router, so the locator must be registered first, and replacing its
// router later loses the check.
bool FRWInternalObjectType::SetLocatorArgumentCheck(long locatorId, FRWLocatorArgumentCheck check) {
  FRWLocatorRouter* router = At(locators_, locatorId);
  if (!router) return false;
  router->SetArgumentCheck(check);
  return true;
}

bool FRWInternalObjectType::CheckLocatorArguments(long locatorId, FRWArguments& arguments) const {
  // Locators are looked up in this type's table alone; unlike properties, they are not inherited
  // from base types.
  FRWLocatorRouter* router = At(locators_, locatorId);
  if (!router) return false;
  FRWLocatorArgumentCheck check = router->GetArgumentCheck();
  return check ? check(arguments) : true;
}

// A locator id without a router locates nothing (false, which the container
// answers S_FALSE, as for an id past the type's table); 515 is for a locator
// that ran and found nothing. The framework has always answered an unrouted id
// so, and every adapter built on it must see the same answer.
bool FRWInternalObjectType::CallLocator(long locatorId, FRWArguments& arguments, FRWInternalObjectReference& result) {
  FRWLocatorRouter* router = At(locators_, locatorId);
  if (!router) return false;
  // GetName is evaluated before the exception is built, so without a registrar E_POINTER is raised
  // in place of 515.
  if (!router->LocateAbsolute(arguments, result)) throw FRWException(kFRWMsgCannotLocate, GetName());
  return true;
}

// Follows the same rules as CallLocator, with the context object passed on to the router.
bool FRWInternalObjectType::CallRelativeLocator(FRWInternalObject* context, long locatorId, FRWArguments& arguments,
                                                FRWInternalObjectReference& result) {
  FRWLocatorRouter* router = At(locators_, locatorId);
  if (!router) return false;
  if (!router->LocateRelative(context, arguments, result)) throw FRWException(kFRWMsgCannotLocate, GetName());
  return true;
}

_bstr_t FRWInternalObjectType::GetName() const {
  if (!registrar_) _com_issue_error(E_POINTER);
  BSTR name = nullptr;
  FRWCheck(registrar_->GetTypeName(typeId_, &name), registrar_.GetInterfacePtr());
  // The false argument makes _bstr_t take over the string the registrar allocated instead of
  // copying it; freeing name here as well would free it twice.
  return _bstr_t(name, false);
}

// Asks with this type's own id, so a property inherited from a base must be looked up on the
// base's type object.
_bstr_t FRWInternalObjectType::GetPropertyName(short propertyId) const {
  if (!registrar_) _com_issue_error(E_POINTER);
  BSTR name = nullptr;
  FRWCheck(registrar_->GetPropertyName(typeId_, propertyId, &name), registrar_.GetInterfacePtr());
  return _bstr_t(name, false);
}

_bstr_t FRWInternalObjectType::GetRelationshipName(short relationshipId) const {
  if (!registrar_) _com_issue_error(E_POINTER);
  BSTR name = nullptr;
  FRWCheck(registrar_->GetRelationshipName(typeId_, relationshipId, &name), registrar_.GetInterfacePtr());
  return _bstr_t(name, false);
}

// The object comes back without a reference, so the caller must retain it.
FRWInternalObject* FRWInternalObjectType::CreateObject() { return factory_ ? factory_->CreateInstance() : nullptr; }

void FRWInternalObjectType::RunRegistration(FRWInternalObject* owner, ITypeRegistrar* registrar, short typeId) {
  // Set before the registration method runs, so the type counts as registered even if that method
  // throws or there is none.
  registered_ = true;
  if (!registration_) return;
  // The context lives only for this call; a registration method must not keep a pointer to it.
  FRWTypeRegistration context(typeId, owner, this, registrar);
  registration_->Register(context);
}

// The base id is read once and every index is computed from it, so it has to be known before a
// type is added.
FRWTypeTable::FRWTypeTable(ITypeRegistrar* registrar) : registrar_(registrar) {
  if (!registrar_) _com_issue_error(E_POINTER);
  FRWCheck(registrar_->GetTypeIdBase(&baseId_), registrar_.GetInterfacePtr());
}

// With base 10, id 12 is entry 2. Ids below the base are refused first, since the difference would
// be negative and wrap in the cast.
FRWInternalObjectType* FRWTypeTable::GetTypeById(short typeId) const {
  if (typeId < baseId_) return nullptr;
  const size_t index = static_cast<size_t>(typeId - baseId_);
  return index < types_.size() ? types_[index].Get() : nullptr;
}

// Counts positions, not ids: position 1 is the type whose id equals the base.
FRWInternalObjectType* FRWTypeTable::GetTypeAt(long index) const {
  if (index < 1 || static_cast<size_t>(index) > types_.size()) return nullptr;
  return types_[static_cast<size_t>(index - 1)].Get();
}

// Replaces whatever the entry held, unlike CreateType. Growing the table can leave empty entries
// before the new one, which lookups report as null.
void FRWTypeTable::AdoptType(short typeId, FRWInternalObjectType* type) {
  if (typeId < baseId_ || !type) return;
  const size_t index = static_cast<size_t>(typeId - baseId_);
  if (types_.size() <= index) types_.resize(index + 1);
  types_[index] = type;
}

FRWInternalObjectType* FRWTypeTable::CreateType(short typeId, std::unique_ptr<FRWInternalObjectFactory> factory,
                                                std::unique_ptr<FRWInternalObjectRegistrationMethod> registration,
                                                FRWInternalObjectType* baseType, bool isAbstract) {
  if (typeId < baseId_) return nullptr;
  const size_t index = static_cast<size_t>(typeId - baseId_);
  if (types_.size() <= index) types_.resize(index + 1);
  // An existing entry wins: it is returned unchanged, and the factory, registration method, base
  // and abstract flag passed in are dropped. Making a type does not register its members;
  // RunRegistration does that separately.
  if (!types_[index]) {
    types_[index] = new FRWInternalObjectType(typeId, registrar_, std::move(factory), std::move(registration),
                                              baseType, isAbstract);
  }
  return types_[index];
}
