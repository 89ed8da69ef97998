// The three reference classes. Types are looked up through the reference's
// container; an abstract type refuses object-backed references.
#include "adapters/framework/references.h"

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/frwexception.h"

namespace {

// A null type passes without complaint, so callers test for null themselves. The type's name goes
// along as the insert %1 of message 518. Callers run this before they store type or object, so a
// refusal leaves those two fields of the reference as they were.
void RefuseAbstract(FRWInternalObjectType* type) {
  if (type && type->IsAbstract()) throw FRWException(kFRWMsgAbstractType, type->GetName());
}

// The container types are looked up in: the reference's, else the
// process-wide instance. An adapter builds many result references itself
// from a bare object (`SetTypeByName(name, object)`), with no owner and no
// container to hand; the instance holds every type the adapter declared,
// so looking there finds the type, where a null container would find none
// (or be read through a null pointer).
IFRWTypeContainerBase* LookupContainer(const FRWInternalGenericObjectReference& reference) {
  if (IFRWTypeContainerBase* container = reference.GetContainer()) return container;
  return FRWAdapterInstance::GetInstance();
}

}  // namespace

// A free function, because internalobject.h knows the reference class by a forward declaration
// alone: its template Attach can call this without seeing the class. The call is virtual, so a COM
// reference answers with its own native object first.
IUnknownPtr FRWQueryNativeObject(const FRWInternalGenericObjectReference& reference) {
  return reference.QueryNativeObject();
}

void FRWInternalGenericObjectReference::Clear() {
  container_ = nullptr;
  type_ = nullptr;
  object_ = nullptr;
  sink_ = nullptr;
}

// Object and sink are passed on as plain pointers, and this reference takes counts of its own.
// When the copy constructor calls this, the base version runs even for a derived reference, since
// a virtual call in a constructor does not reach the derived class. That is why the COM
// reference's copy constructor calls Assign itself.
void FRWInternalGenericObjectReference::CopyFrom(const FRWInternalGenericObjectReference& other) {
  owner_ = other.owner_;
  container_ = other.container_;
  type_ = other.type_;
  object_ = other.object_.Get();
  sink_ = other.sink_.Get();
}

IUnknownPtr FRWInternalGenericObjectReference::QueryNativeObject() const {
  return object_ ? object_->GetNativeObject() : nullptr;
}

// A given container wins over the owner's. On false the container stored earlier stays in place,
// and later lookups go on using it.
bool FRWInternalGenericObjectReference::SetContainer(FRWInternalObject* owner, IFRWTypeContainerBase* container) {
  if (!container && owner) container = owner->GetTypeContainer();
  if (!container) return false;
  container_ = container;
  return true;
}

// A failed lookup also clears the type held before, so the reference does not keep a stale one.
bool FRWInternalGenericObjectReference::ResolveTypeId(short typeId) {
  IFRWTypeContainerBase* found = LookupContainer(*this);
  type_ = found ? found->GetTypeById(typeId) : nullptr;
  return type_ != nullptr;
}

bool FRWInternalGenericObjectReference::Set(FRWInternalObjectType* type, FRWInternalObject* object,
                                            FRWInternalObject* owner, IFRWTypeContainerBase* container) {
  // The result is ignored on purpose: a reference without a container is still valid. The
  // container is stored even when the checks below refuse the call.
  SetContainer(owner, container);
  if (!object || !type) return false;
  RefuseAbstract(type);
  type_ = type;
  object_ = object;
  // The object holds its owner counted. An object made its own owner would keep itself alive for
  // good, hence the comparison.
  if (owner && owner != object) object->SetOwner(owner);
  return true;
}

bool FRWInternalGenericObjectReference::SetTypeById(short typeId, FRWInternalObject* object, FRWInternalObject* owner,
                                                    IFRWTypeContainerBase* container) {
  SetContainer(owner, container);
  IFRWTypeContainerBase* found = LookupContainer(*this);
  // Passing `found` on as the container makes the place where the type was found the reference's
  // container, the process-wide instance included. An unknown id arrives in Set as a null type and
  // gives false.
  return Set(found ? found->GetTypeById(typeId) : nullptr, object, owner, found);
}

bool FRWInternalGenericObjectReference::SetTypeByName(const OLECHAR* typeName, FRWInternalObject* object,
                                                      FRWInternalObject* owner, IFRWTypeContainerBase* container) {
  SetContainer(owner, container);
  IFRWTypeContainerBase* found = LookupContainer(*this);
  return Set(found ? found->GetTypeByName(typeName) : nullptr, object, owner, found);
}

// The object may not have its type yet, so it is resolved here first. Fields are written after the
// last check, so a false answer or a raised exception leaves the reference unchanged.
bool FRWInternalGenericObjectReference::SetFromObject(FRWInternalObject* object) {
  if (!object) return false;
  if (!object->GetType()) object->ResolveType();
  FRWInternalObjectType* type = object->GetType();
  if (!type) return false;
  RefuseAbstract(type);
  type_ = type;
  container_ = object->GetTypeContainer();
  object_ = object;
  return true;
}

void FRWInternalCOMObjectReference::Clear() {
  native_ = nullptr;
  FRWInternalGenericObjectReference::Clear();
}

void FRWInternalCOMObjectReference::CopyFrom(const FRWInternalGenericObjectReference& other) {
  FRWInternalGenericObjectReference::CopyFrom(other);
}

bool FRWInternalCOMObjectReference::IsResolvable() const {
  if (!GetType()) return false;
  if (GetObject()) return true;
  return QueryNativeObject() != nullptr;
}

// CopyFrom does not touch native_, so it is set here. Asking through QueryNativeObject also works
// for a generic source: the answer then comes from its internal object.
void FRWInternalCOMObjectReference::Assign(const FRWInternalGenericObjectReference& other) {
  CopyFrom(other);
  native_ = other.QueryNativeObject();
}

IUnknownPtr FRWInternalCOMObjectReference::QueryNativeObject() const {
  // The answer is kept in the mutable native_, so the object is asked once. A null answer is not
  // remembered and the next call asks again.
  if (!native_ && GetObject()) native_ = GetObject()->GetNativeObject();
  return native_;
}

// Abstract types are not refused here, unlike in Set. With a native object but no type the answer
// is false, yet container and owner are already stored.
bool FRWInternalCOMObjectReference::SetNative(FRWInternalObjectType* type, IUnknown* native, FRWInternalObject* owner,
                                              IFRWTypeContainerBase* container) {
  SetContainer(owner, container);
  if (!native) return false;
  SetOwnerPointer(owner);
  if (!type) return false;
  SetType(type);
  native_ = native;
  return true;
}

bool FRWInternalCOMObjectReference::SetNativeByTypeName(const OLECHAR* typeName, IUnknown* native,
                                                        FRWInternalObject* owner, IFRWTypeContainerBase* container) {
  SetContainer(owner, container);
  IFRWTypeContainerBase* found = LookupContainer(*this);
  return SetNative(found ? found->GetTypeByName(typeName) : nullptr, native, owner, found);
}
