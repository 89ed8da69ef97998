// Internal objects: the defaults of the fallbacks, and the links to the
// object's type and artifact adapter through the adapter instance.
#include "adapters/framework/internalobject.h"

#include "adapters/framework/adapterinstance.h"

FRWInternalObject::FRWInternalObject() = default;

FRWInternalObject::~FRWInternalObject() {
  owner_ = nullptr;
  type_ = nullptr;
}

// The type is replaced in every case, even by none, but owner_ changes only when the reference
// names an owner other than this object. An object is never linked to itself, and a reference
// without an owner leaves the earlier link in place.
void FRWInternalObject::Attach(const FRWInternalGenericObjectReference& reference) {
  type_ = reference.GetType();
  if (FRWInternalObject* owner = reference.GetOwner()) {
    if (owner != this) owner_ = owner;
  }
}

long FRWInternalObject::QueryTypeId() { return 0; }
// Forwards to GetContext, so a class that overrides only GetContext answers both calls.
void FRWInternalObject::GetContextReference(FRWInternalObjectReference& reference) { GetContext(reference); }
void FRWInternalObject::GetContext(FRWInternalObjectReference&) {}
bool FRWInternalObject::PutProperty(const OLECHAR*, short, short, const VARIANT&) { return false; }
// Answers false without touching the VARIANT, so a caller must not read it then.
bool FRWInternalObject::GetProperty(const OLECHAR*, short, short, VARIANT*) { return false; }
bool FRWInternalObject::GetRelatedArtifacts(short, short, short, FRWArtifactAdapterCollection*, IRelatedArtifactFilter*,
                                            long) {
  return false;
}
bool FRWInternalObject::GetRelatedArtifact(short, short, FRWInternalObjectReference&, FRWArguments&) { return false; }
bool FRWInternalObject::SetRelatedArtifact(short, short, FRWInternalObject*) { return false; }
// Forwards in the same way: overriding RegisterContainedTypes is enough for both registrations.
bool FRWInternalObject::RegisterOwnTypes(FRWTypeDeclarationTable& table) { return RegisterContainedTypes(table); }
bool FRWInternalObject::RegisterContainedTypes(FRWTypeDeclarationTable&) { return false; }
IUnknownPtr FRWInternalObject::GetNativeObject() { return nullptr; }
bool FRWInternalObject::CanReleaseResources() { return false; }
void FRWInternalObject::ReleaseResources() {}
long FRWInternalObject::GetResourceState() { return 0; }
bool FRWInternalObject::QueryCapabilityA() { return false; }
void FRWInternalObject::InvokeCapabilityA() {}
bool FRWInternalObject::QueryCapabilityB() { return false; }
bool FRWInternalObject::CanUnload() { return false; }
void FRWInternalObject::Unload() {}
bool FRWInternalObject::CanShowDetails() { return false; }
void FRWInternalObject::ShowDetails() {}

namespace {

FRWAdapterInstance& Instance() {
  FRWAdapterInstance* instance = FRWAdapterInstance::GetInstance();
  if (!instance) _com_issue_error(E_UNEXPECTED);  // no adapter instance lives
  return *instance;
}

}  // namespace

IFRWTypeContainerBase* FRWInternalObject::GetTypeContainer() {
  FRWArtifactAdapter* adapter = Instance().GetArtifactAdapter(this);
  // The adapter is looked up anew on each call and not kept; null means that the instance has none
  // for this object.
  return adapter ? static_cast<IFRWTypeContainerBase*>(adapter) : nullptr;
}

// The id is cut to 16 bits, so QueryTypeId must stay within the range of short: 70000 would be
// looked up as 4464.
void FRWInternalObject::ResolveType() { type_ = Instance().GetTypeById(static_cast<short>(QueryTypeId())); }

void FRWInternalObject::RefreshType() {
  // Without a type or an adapter the object keeps what it has. Otherwise the id of the old type
  // fetches the adapter's present type object for it.
  if (!type_ || !adapter_) return;
  type_ = adapter_->GetTypeById(type_->GetTypeId());
}

FRWInternalObjectType* FRWInternalObject::LookupType(const OLECHAR* typeName) const {
  return Instance().GetTypeByName(typeName);
}

short FRWInternalObject::LookupTypeId(const OLECHAR* typeName) const {
  FRWInternalObjectType* type = LookupType(typeName);
  // 0 stands for an unknown name, the same value the default QueryTypeId answers, so it cannot
  // serve as the id of a real type here.
  return type ? type->GetTypeId() : 0;
}

// Stores the answer as it comes: an unknown name leaves the object without a type, not with its
// earlier one.
void FRWInternalObject::SetTypeByName(const OLECHAR* typeName) { type_ = LookupType(typeName); }
