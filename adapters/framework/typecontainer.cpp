// The type-container methods shared by the adapter instance and the
// artifact adapters.
#include "adapters/framework/typecontainer.h"

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/errors.h"

// Turns type ids and locator calls from the core into internal types and artifact adapters.
// RegisterTypes must run first: it installs the type table that id lookups, name lookups and
// member registration read. RegisterTypeMembers then completes one type of that table per call.
// Locating resolves the id, lets the subclass's RunLocator fill a reference, and turns that
// reference into an adapter.
IFRWTypeContainerBase::~IFRWTypeContainerBase() = default;

FRWInternalObjectType* IFRWTypeContainerBase::GetTypeById(short typeId) {
  FRWInstanceLock lock(ContainerInstance().StateMutex());
  return table_ ? table_->GetTypeById(typeId) : nullptr;
}

FRWInternalObjectType* IFRWTypeContainerBase::GetTypeByName(const OLECHAR* typeName) {
  ITypeRegistrar* registrar = table_ ? table_->GetRegistrar() : nullptr;
  if (!registrar || !typeName) return nullptr;
  short typeId = 0;
  FRWCheck(registrar->LookupType(_bstr_t(typeName), &typeId), registrar);
  // An id of 0 or below counts as no such type, so an unknown name gives null.
  return typeId > 0 ? GetTypeById(typeId) : nullptr;
}

HRESULT IFRWTypeContainerBase::LocateArtifact(short typeId, long locatorId, IUnknown* arguments,
                                              IArtifactAdapter** artifact) {
  // Cleared before any work, so every failure or S_FALSE below leaves the caller a null artifact.
  if (artifact) *artifact = nullptr;
  return FRWComMethod([&]() -> HRESULT {
    if (!artifact) return E_POINTER;
    COM_FRWArguments wrapped(arguments);
    FRWInternalObjectType* type = GetTypeById(typeId);
    if (!type) return E_INVALIDARG;
    FRWInternalObjectReference reference;
    reference.SetContainerPointer(this);
    reference.SetType(type);
    if (!RunLocator(type, locatorId, wrapped, reference)) return S_FALSE;
    FRWAdapterInstance& instance = ContainerInstance();
    // A reference that already carries a sink names an existing artifact, so its adapter is handed
    // out and no second internal object is created.
    if (FRWArtifactSink* sink = reference.GetArtifactSink()) {
      FRWArtifactAdapter* known = sink->GetArtifactAdapter();
      if (!known) return S_FALSE;  // the core's artifact is not one of ours
      return known->GetUnknown()->QueryInterface(IArtifactAdapter::iid, reinterpret_cast<void**>(artifact));
    }
    if (!reference.IsResolvable()) return S_FALSE;
    FRWInternalObject* object = instance.CreateInternalObject(reference);
    FRWArtifactAdapter* adapter = object ? instance.GetArtifactAdapter(object) : nullptr;
    if (!adapter) return S_FALSE;
    // Only a container other than the process-wide instance, and with a type table of its own, is
    // recorded as the adapter's locating container.
    if (this != FRWAdapterInstance::GetInstance() && HasTypeTable()) adapter->SetLocatingContainer(this);
    return adapter->GetUnknown()->QueryInterface(IArtifactAdapter::iid, reinterpret_cast<void**>(artifact));
  });
}

HRESULT IFRWTypeContainerBase::RegisterTypes(IUnknown* registrar) {
  return FRWComMethod([&]() -> HRESULT {
    ITypeRegistrarPtr core(registrar);
    // Null here means a null registrar or one without the ITypeRegistrar interface.
    if (!core) _com_issue_error(E_POINTER);
    // Built outside the lock and swapped in whole, so a failure while building leaves the previous
    // table in place.
    auto table = std::make_unique<FRWTypeTable>(core);
    {
      FRWInstanceLock lock(ContainerInstance().StateMutex());
      table_ = std::move(table);
    }
    FRWTypeDeclarationTable declarations(*this, core);
    return RegisterTypes(declarations);
  });
}

HRESULT IFRWTypeContainerBase::RegisterTypeMembers(long typeIndex) {
  return FRWComMethod([&]() -> HRESULT {
    FRWInstanceLock lock(ContainerInstance().StateMutex());
    if (!table_) return E_UNEXPECTED;  // the core registers types first
    FRWInternalObjectType* type = table_->GetTypeAt(typeIndex);
    if (!type || type->IsRegistered()) return S_OK;
    // Type indexes count from 1: with base id 100, index 1 gives id 100 and index 3 gives 102.
    const short typeId = static_cast<short>(table_->GetBaseId() + typeIndex - 1);
    type->RunRegistration(ContainerObject(), table_->GetRegistrar(), typeId);
    return S_OK;
  });
}

HRESULT IFRWTypeContainerBase::ProvidesTypes(BOOL* provides) {
  if (!provides) return E_POINTER;
  *provides = FALSE;
  return FRWComMethod([&]() -> HRESULT {
    *provides = ProvidesOwnTypes() ? TRUE : FALSE;
    return S_OK;
  });
}

HRESULT IFRWTypeContainerBase::CheckLocatorArguments(short typeId, long locatorId, IUnknown* arguments) {
  return FRWComMethod([&]() -> HRESULT {
    COM_FRWArguments wrapped(arguments);
    FRWInternalObjectType* type = GetTypeById(typeId);
    if (!type) return E_INVALIDARG;
    return type->CheckLocatorArguments(locatorId, wrapped) ? S_OK : S_FALSE;
  });
}
