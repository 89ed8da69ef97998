// The artifact adapter and the COM collection of related artifacts.
#include "adapters/framework/artifactadapter.h"

#include <set>
#include <string>

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/collection.h"
#include "adapters/framework/errors.h"
#include "platform/com/atl/object.h"
#include "platform/com/oleauto.h"
#include "platform/win/codepage.h"

namespace {

// This library's mark: an adapter answers the private interface only to a
// caller that shows it, so another adapter library's artifacts (with
// their own copy of the framework) are never taken for ours.
const char kLibraryToken = 0;

// Longest chain of contexts followed; a longer one is taken for a cycle.
constexpr int kMaxContextDepth = 256;

template <class Out>
void ClearOut(Out** out) {
  if (out) *out = nullptr;
}

HRESULT QueryArtifact(FRWArtifactAdapter* adapter, IArtifactAdapter** artifact) {
  return adapter->GetUnknown()->QueryInterface(IArtifactAdapter::iid, reinterpret_cast<void**>(artifact));
}

// Numbers, not truth values: a number registered as a flag (or a flag as a
// number) is handed on as the adapter gives it, since its text would change.
bool IsNumberType(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_CY:
      return true;
    default:
      return false;
  }
}

// A number leaves the artifact in the type its property was registered
// with: the platform's `long` is 64 bits (VT_I8), so a getter that fills a
// 32-bit property from a `long` would otherwise hand the core a VT_I8 where
// the registration promised VT_I4. A value the registered type cannot hold
// keeps its own type (and still reads as a number); texts, truth values,
// dates, objects and empty values are left alone.
void ConvertToRegisteredType(VARIANT& value, VARTYPE registered) {
  if (registered == value.vt || !IsNumberType(registered) || !IsNumberType(value.vt)) return;
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &value, 0, registered))) return;
  VariantClear(&value);
  value = converted;
}

// Copies a fresh value to the caller's out value: a text up to its first
// zero, anything else as VariantCopy makes it.
// A text goes out up to its first zero, a null one as the empty text: the
// getter's own string is handed on when it is that already.
HRESULT CopyOut(VARIANT* out, VARIANT& fresh) {
  if (fresh.vt == VT_BSTR) {
    const BSTR text = fresh.bstrVal;
    out->vt = VT_BSTR;
    if (text && std::char_traits<OLECHAR>::length(text) == SysStringLen(text)) {
      out->bstrVal = text;
      fresh.vt = VT_EMPTY;
      return S_OK;
    }
    out->bstrVal = SysAllocString(text ? text : u"");
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  return VariantCopy(out, &fresh);
}

BOOL Flag(bool value) { return value ? TRUE : FALSE; }

}  // namespace

FRWArtifactAdapter* FRWArtifactAdapterFromUnknown(IUnknown* object) {
  if (!object) return nullptr;
  IFRWArtifactAdapterPrivate* own = nullptr;
  if (FAILED(object->QueryInterface(IFRWArtifactAdapterPrivate::iid, reinterpret_cast<void**>(&own))) || !own) {
    return nullptr;
  }
  FRWArtifactAdapter* adapter = own->FrameworkAdapter(&kLibraryToken);
  own->Release();
  return adapter;
}

FRWArtifactAdapter::FRWArtifactAdapter() = default;

FRWArtifactAdapter::~FRWArtifactAdapter() {
  if (!instance_) return;
  {
    FRWInstanceLock lock(instance_->StateMutex());
    instance_->DecrementInternalObjectInstanceCount();
    if (object_ && object_->GetArtifactAdapter() == this) object_->SetArtifactAdapter(nullptr);
  }
  object_ = nullptr;
  if (context_) context_->GetUnknown()->Release();
  if (locating_) locating_->ReleaseContainer();
  contextSink_ = nullptr;
  static_cast<IAdapterInstance*>(instance_)->Release();
}

void FRWArtifactAdapter::Init(FRWInternalObject* object, FRWAdapterInstance* instance) {
  object_ = object;
  if (context_) {
    context_->GetUnknown()->Release();
    context_ = nullptr;
  }
  static_cast<IAdapterInstance*>(instance)->AddRef();
  instance_ = instance;
  instance_->IncrementInternalObjectInstanceCount();
}

FRWArtifactAdapter* FRWArtifactAdapter::FrameworkAdapter(const void* library) {
  return library == &kLibraryToken ? this : nullptr;
}

// An artifact that declared types of its own and comes back as a related
// artifact of one of them is not its own locating container: holding
// itself, it would never go.
void FRWArtifactAdapter::SetLocatingContainer(IFRWTypeContainerBase* container) {
  if (!container || container == locating_ || container == static_cast<IFRWTypeContainerBase*>(this)) return;
  container->RetainContainer();
  if (locating_) locating_->ReleaseContainer();
  locating_ = container;
}

IFRWTypeContainerBase* FRWArtifactAdapter::TypeContainer() {
  if (instance_->TypesAtInstanceOnly()) return instance_;
  IFRWTypeContainerBase* candidate = locating_;
  if (!candidate) {
    FRWArtifactAdapter* step = this;
    for (int depth = 0; step && depth < kMaxContextDepth; ++depth) {
      if (step->HasTypeTable()) candidate = step;
      step = step->ContextAdapter();
    }
  }
  if (candidate && candidate->AsArtifactAdapter()) return candidate;
  return instance_;
}

bool FRWArtifactAdapter::ResolveContext() {
  FRWInstanceLock lock(instance_->StateMutex());
  if (context_ || contextSink_) return true;
  FRWInternalObjectReference reference;
  reference.SetContainerPointer(locating_ ? locating_ : instance_);
  object_->GetContextReference(reference);
  if (!reference.GetType()) return false;
  FRWInternalObject* context = reference.GetObject();
  if (!context) {
    if (FRWArtifactSink* sink = instance_->ArtifactForObject(reference)) {
      contextSink_ = sink;
      return true;
    }
    context = instance_->CreateInternalObject(reference);
  } else {
    context->Attach(reference);
  }
  FRWArtifactAdapter* adapter = context ? instance_->GetArtifactAdapter(context) : nullptr;
  if (!adapter || adapter == this) return false;
  adapter->GetUnknown()->AddRef();
  context_ = adapter;
  return true;
}

FRWArtifactAdapter* FRWArtifactAdapter::ContextAdapter() {
  if (!ResolveContext()) return nullptr;
  FRWInstanceLock lock(instance_->StateMutex());
  if (!context_ && contextSink_) {
    FRWArtifactAdapter* behind = contextSink_->GetArtifactAdapter();
    if (behind && behind != this) {
      behind->GetUnknown()->AddRef();
      context_ = behind;
    }
  }
  return context_;
}

HRESULT FRWArtifactAdapter::ArtifactOfReference(FRWInternalObjectReference& reference, IArtifactAdapter** artifact) {
  if (FRWArtifactSink* sink = reference.GetArtifactSink()) {
    FRWArtifactAdapter* known = sink->GetArtifactAdapter();
    return known ? QueryArtifact(known, artifact) : S_FALSE;
  }
  // A reference that names only a type gets a new object of that type.
  FRWInternalObject* object = instance_->CreateInternalObject(reference);
  FRWArtifactAdapter* adapter = object ? instance_->GetArtifactAdapter(object) : nullptr;
  return adapter ? QueryArtifact(adapter, artifact) : S_FALSE;
}

HRESULT FRWArtifactAdapter::GetArtifact(IUnknown** contextArtifact) {
  ClearOut(contextArtifact);
  return FRWComMethod([&]() -> HRESULT {
    if (!contextArtifact) return E_POINTER;
    if (!ResolveContext()) return S_OK;
    if (context_) {
      *contextArtifact = context_->GetUnknown();
      (*contextArtifact)->AddRef();
      return S_OK;
    }
    IArtifactSinkPtr core = contextSink_->GetSinkInterface();
    if (!core) return E_FAIL;  // not the core's sink
    FRWCheck(core->GetArtifactUnknown(contextArtifact), core.GetInterfacePtr());
    return *contextArtifact ? S_OK : E_POINTER;
  });
}

HRESULT FRWArtifactAdapter::PutProperty(short typeId, short propertyId, VARIANT value) {
  return FRWComMethod([&]() -> HRESULT {
    FRWInternalObjectType* type = object_->GetType();
    if (FRWPropertyRouter* router = type ? type->FindProperty(typeId, propertyId) : nullptr) {
      if (!router->IsWritable()) return E_FAIL;
      router->Put(value, object_);
      return S_OK;
    }
    FRWInternalObjectType* declaring = TypeContainer()->GetTypeById(typeId);
    if (!declaring) return E_FAIL;
    const _bstr_t name = declaring->GetPropertyName(propertyId);
    return object_->PutProperty(name, typeId, propertyId, value) ? S_OK : E_FAIL;
  });
}

HRESULT FRWArtifactAdapter::GetProperty(short typeId, short propertyId, VARIANT* value) {
  if (value) VariantInit(value);
  return FRWComMethod([&]() -> HRESULT {
    if (!value) return E_POINTER;
    _variant_t fresh;
    FRWInternalObjectType* type = object_->GetType();
    if (FRWPropertyRouter* router = type ? type->FindProperty(typeId, propertyId) : nullptr) {
      router->Get(&fresh, object_);
      ConvertToRegisteredType(fresh, type->FindPropertyType(typeId, propertyId));
    } else {
      FRWInternalObjectType* declaring = TypeContainer()->GetTypeById(typeId);
      if (!declaring) return E_FAIL;
      const _bstr_t name = declaring->GetPropertyName(propertyId);
      // No router and no fallback answer: the property exists and has no
      // value, which the core shows as empty (S_FALSE, never E_FAIL, the
      // answer every adapter of this framework has always had).
      if (!object_->GetProperty(name, typeId, propertyId, &fresh)) return S_FALSE;
      ConvertToRegisteredType(fresh, declaring->FindPropertyType(typeId, propertyId));
    }
    return CopyOut(value, fresh);
  });
}

// Only a property found by its router may have a text of its own: one
// answered by the object's GetProperty has none.
HRESULT FRWArtifactAdapter::GetPropertyUtf8(short typeId, short propertyId, std::string* text) {
  return FRWComMethod([&]() -> HRESULT {
    if (!text) return E_POINTER;
    FRWInternalObjectType* type = object_->GetType();
    FRWPropertyRouter* router = type ? type->FindProperty(typeId, propertyId) : nullptr;
    return router && router->GetText(*text, object_) ? S_OK : S_FALSE;
  });
}

HRESULT FRWArtifactAdapter::GetRelatedArtifact(short typeId, short relationshipId, IUnknown* arguments,
                                               IArtifactAdapter** artifact) {
  ClearOut(artifact);
  return FRWComMethod([&]() -> HRESULT {
    if (!artifact) return E_POINTER;
    FRWInternalObjectReference reference;
    reference.SetContainerPointer(TypeContainer());
    COM_FRWArguments wrapped(arguments);
    FRWInternalObjectType* type = object_->GetType();
    if (FRWRelatedArtifactRouter* router = type ? type->FindRelationship(typeId, relationshipId) : nullptr) {
      router->GetSingle(object_, reference, wrapped);
    } else if (!object_->GetRelatedArtifact(typeId, relationshipId, reference, wrapped)) {
      return E_FAIL;
    }
    if (!reference.GetType() && !reference.GetArtifactSink()) return S_OK;  // nothing is related
    return ArtifactOfReference(reference, artifact);
  });
}

HRESULT FRWArtifactAdapter::SetRelatedArtifact(short typeId, short relationshipId, long value, IUnknown* other) {
  return FRWComMethod([&]() -> HRESULT {
    FRWArtifactAdapter* target = FRWArtifactAdapterFromUnknown(other);
    // Not one of this library's artifacts: the argument itself is unusable,
    // which E_INVALIDARG says, where E_FAIL would blame the object.
    if (!target) return E_INVALIDARG;
    FRWInternalObjectType* type = object_->GetType();
    if (FRWRelatedArtifactRouter* router = type ? type->FindRelationship(typeId, relationshipId) : nullptr) {
      router->SetRelated(object_, target->GetObject(), value);
      return S_OK;
    }
    return object_->SetRelatedArtifact(typeId, relationshipId, target->GetObject()) ? S_OK : E_FAIL;
  });
}

HRESULT FRWArtifactAdapter::GetTypeId(short* typeId) {
  if (!typeId) return E_POINTER;
  FRWInternalObjectType* type = object_->GetType();
  *typeId = type ? type->GetTypeId() : 0;
  return S_OK;
}

HRESULT FRWArtifactAdapter::GetRelatedArtifacts(short typeId, short elementTypeId, short relationshipId,
                                                IUnknown* filter, long value, IArtifactAdapterCollection** collection) {
  ClearOut(collection);
  return FRWComMethod([&]() -> HRESULT {
    if (!collection) return E_POINTER;
    IRelatedArtifactFilterPtr related(filter);
    FRWObjectReference<FRWArtifactAdapterCollection> result(new FRWArtifactAdapterCollection(elementTypeId, this));
    FRWInternalObjectType* type = object_->GetType();
    if (FRWRelatedArtifactRouter* router = type ? type->FindRelationship(typeId, relationshipId) : nullptr) {
      router->GetRelated(object_, result, related, value);
    } else if (!object_->GetRelatedArtifacts(relationshipId, typeId, elementTypeId, result, related, value)) {
      return E_FAIL;
    }
    auto* object = new vorm::atl::ComObject<IFRWArtifactAdapterCollection>(result.Get());
    object->AddRef();
    const HRESULT hr = object->QueryInterface(collection);
    object->Release();
    return hr;
  });
}

HRESULT FRWArtifactAdapter::GetNativeObject(IUnknown** object) {
  ClearOut(object);
  return FRWComMethod([&]() -> HRESULT {
    if (!object) return E_POINTER;
    *object = object_->GetNativeObject().Detach();
    return S_OK;
  });
}

HRESULT FRWArtifactAdapter::GetGraphic(short formatId, BSTR target, BSTR arguments, BSTR* result) {
  ClearOut(result);
  return FRWComMethod([&]() -> HRESULT {
    if (!result) return E_POINTER;
    FRWInternalObjectType* type = object_->GetType();
    FRWGraphicsRouter* router = type ? type->FindGraphic(formatId) : nullptr;
    if (!router) return E_INVALIDARG;
    const _bstr_t text = router->Render(_bstr_t(target, true), _bstr_t(arguments, true), object_);
    const OLECHAR* chars = text;
    if (!chars) return S_OK;
    *result = SysAllocStringLen(chars, text.length());
    return *result ? S_OK : E_OUTOFMEMORY;
  });
}

// The plain requests the object answers itself.
#define FRW_FLAG_REQUEST(Method, Operation)              \
  HRESULT FRWArtifactAdapter::Method(BOOL* flag) {       \
    if (!flag) return E_POINTER;                         \
    *flag = FALSE;                                       \
    return FRWComMethod([&]() -> HRESULT {               \
      *flag = Flag(object_->Operation());                \
      return S_OK;                                       \
    });                                                  \
  }
#define FRW_ACTION_REQUEST(Method, Operation)                                                   \
  HRESULT FRWArtifactAdapter::Method() {                                                        \
    return FRWComMethod([&]() -> HRESULT {                                                      \
      object_->Operation();                                                                     \
      return S_OK;                                                                              \
    });                                                                                         \
  }
FRW_FLAG_REQUEST(CanReleaseResources, CanReleaseResources)
FRW_FLAG_REQUEST(QueryCapabilityA, QueryCapabilityA)
FRW_FLAG_REQUEST(QueryCapabilityB, QueryCapabilityB)
FRW_FLAG_REQUEST(CanShowDetails, CanShowDetails)
FRW_FLAG_REQUEST(CanUnload, CanUnload)
FRW_ACTION_REQUEST(ReleaseResources, ReleaseResources)
FRW_ACTION_REQUEST(InvokeCapabilityA, InvokeCapabilityA)
FRW_ACTION_REQUEST(ShowDetails, ShowDetails)
FRW_ACTION_REQUEST(Unload, Unload)
#undef FRW_FLAG_REQUEST
#undef FRW_ACTION_REQUEST

HRESULT FRWArtifactAdapter::GetResourceState(long* state) {
  if (!state) return E_POINTER;
  *state = 0;
  return FRWComMethod([&]() -> HRESULT {
    *state = object_->GetResourceState();
    return S_OK;
  });
}

HRESULT FRWArtifactAdapter::SetCookie(long cookie) {
  cookie_ = cookie;
  return S_OK;
}

HRESULT FRWArtifactAdapter::GetCookie(long* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = cookie_;
  return S_OK;
}

HRESULT FRWArtifactAdapter::GetContextArtifact(IArtifactAdapter** container) {
  ClearOut(container);
  return FRWComMethod([&]() -> HRESULT {
    if (!container) return E_POINTER;
    FRWArtifactAdapter* adapter = TypeContainer()->AsArtifactAdapter();
    return adapter ? QueryArtifact(adapter, container) : S_OK;
  });
}

HRESULT FRWArtifactAdapter::InvokeMethod(short typeId, short methodId, IUnknown* arguments, VARIANT* result) {
  if (result) VariantInit(result);
  return FRWComMethod([&]() -> HRESULT {
    if (!result) return E_POINTER;
    COM_FRWArguments wrapped(arguments);
    if (!GetTypeById(typeId)) return E_INVALIDARG;
    FRWInternalObjectReference reference;
    reference.SetContainerPointer(TypeContainer());
    FRWInternalObjectType* type = object_->GetType();
    FRWMethodRouter* router = type ? type->FindMethod(typeId, methodId) : nullptr;
    // The type has no such method: the id the caller passed names nothing,
    // as an unknown type id does, so both answer E_INVALIDARG.
    if (!router) return E_INVALIDARG;
    _variant_t fresh;
    router->Invoke(wrapped, reference, &fresh, object_);
    if (!reference.GetType()) return fresh.vt == VT_EMPTY ? S_OK : CopyOut(result, fresh);
    // An object result: the core gets its artifact adapter.
    if (!reference.IsResolvable()) return S_FALSE;
    FRWInternalObject* object = instance_->CreateInternalObject(reference);
    FRWArtifactAdapter* adapter = object ? instance_->GetArtifactAdapter(object) : nullptr;
    if (!adapter) return S_FALSE;
    if (HasTypeTable()) adapter->SetLocatingContainer(this);
    IArtifactAdapter* face = nullptr;
    const HRESULT hr = QueryArtifact(adapter, &face);
    if (FAILED(hr)) return hr;
    // VT_UNKNOWN, not VT_DISPATCH: artifact adapters offer no IDispatch.
    result->vt = VT_UNKNOWN;
    result->punkVal = face;
    return S_OK;
  });
}

HRESULT FRWArtifactAdapter::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IArtifactAdapter::iid || riid == ITypeContainer::iid || riid == ISupportErrorInfo::iid ? S_OK
                                                                                                       : S_FALSE;
}

FRWInternalObjectType* FRWArtifactAdapter::GetTypeById(short typeId) {
  IFRWTypeContainerBase* container = TypeContainer();
  return container == this ? IFRWTypeContainerBase::GetTypeById(typeId) : container->GetTypeById(typeId);
}

FRWInternalObjectType* FRWArtifactAdapter::GetTypeByName(const OLECHAR* typeName) {
  IFRWTypeContainerBase* container = TypeContainer();
  return container == this ? IFRWTypeContainerBase::GetTypeByName(typeName) : container->GetTypeByName(typeName);
}

bool FRWArtifactAdapter::ProvidesOwnTypes() {
  FRWInternalObjectType* type = object_->GetType();
  return type && type->ProvidesTypes();
}

bool FRWArtifactAdapter::RunLocator(FRWInternalObjectType* type, long locatorId, FRWArguments& arguments,
                                    FRWInternalObjectReference& result) {
  return type->CallRelativeLocator(object_, locatorId, arguments, result);
}

HRESULT FRWArtifactAdapter::RegisterTypes(FRWTypeDeclarationTable& table) { return RegisterOwnTypes(table); }

HRESULT FRWArtifactAdapter::RegisterOwnTypes(FRWTypeDeclarationTable& table) {
  if (!ProvidesOwnTypes()) return E_FAIL;
  HRESULT hr = instance_->RegisterTypes(table);
  if (FAILED(hr)) return hr;
  if (FRWArtifactAdapter* context = ContextAdapter()) {
    if (FAILED(context->RegisterEnclosing(table, 0))) return E_FAIL;
  }
  table.SetOwnTypes(true);
  const bool declared = object_->RegisterOwnTypes(table);
  object_->RefreshType();
  return declared ? S_OK : E_FAIL;
}

// The enclosing artifacts' own types, outermost first. A failure further
// out is passed up, also through an artifact between that declares no
// types of its own: dropped there, the registration answered success with
// the outer types missing, and the artifact's own types were given without
// the types they stand in. Enclosing artifacts deeper than the bound are
// taken for a circle of the tool's and fail the registration, saying so.
HRESULT FRWArtifactAdapter::RegisterEnclosing(FRWTypeDeclarationTable& table, int depth) {
  if (depth >= kMaxContextDepth)
    return FRWReportError(u"The artifacts enclosing an artifact are nested more than " +
                              vorm::win::ToUtf16(std::to_string(kMaxContextDepth)) +
                              u" deep: the types of those further out are not registered",
                          E_FAIL);
  if (FRWArtifactAdapter* context = ContextAdapter()) {
    const HRESULT hr = context->RegisterEnclosing(table, depth + 1);
    if (FAILED(hr)) return hr;
  }
  if (!ProvidesOwnTypes()) return S_OK;
  return RegisterOwnTypes(table);
}

// The collection handed to the core.

HRESULT IFRWArtifactAdapterCollection::GetCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return FRWComMethod([&]() -> HRESULT {
    FRWDataSource* source = collection_->GetDataSource();
    *count = source ? source->GetCount() : 0;
    return S_OK;
  });
}

HRESULT IFRWArtifactAdapterCollection::Item(long index, IArtifactAdapter** artifact) {
  ClearOut(artifact);
  return FRWComMethod([&]() -> HRESULT {
    if (!artifact) return E_POINTER;
    FRWArtifactAdapter* context = collection_->GetContext();
    FRWAdapterInstance* instance = context ? context->GetInstance() : FRWAdapterInstance::GetInstance();
    if (!instance) return E_UNEXPECTED;
    IFRWTypeContainerBase* container = context ? context->TypeContainer() : instance;
    FRWInternalObjectReference reference;
    reference.SetContainerPointer(collection_->ContextContainer());
    FRWDataSource* source = collection_->GetDataSource();
    if (!source || !source->GetAt(index, reference)) return E_INVALIDARG;
    if (!reference.IsSet()) return S_OK;
    FRWArtifactSink* sink = reference.GetArtifactSink();
    if (!sink && !reference.GetObject()) {
      reference.SetContainerPointer(container);
      sink = instance->ArtifactForObject(reference);
    }
    if (sink) {
      IArtifactSinkPtr core = sink->GetSinkInterface();
      if (!core) return S_OK;
      IUnknown* found = nullptr;
      FRWCheck(core->GetArtifactUnknown(&found), core.GetInterfacePtr());
      if (!found) return E_POINTER;
      IUnknownPtr held(found, false);
      return held->QueryInterface(IArtifactAdapter::iid, reinterpret_cast<void**>(artifact));
    }
    reference.SetContainerPointer(container);
    FRWInternalObject* object = instance->CreateInternalObject(reference);
    FRWArtifactAdapter* adapter = object ? instance->GetArtifactAdapter(object) : nullptr;
    if (!adapter) return S_OK;
    if (container->AsArtifactAdapter() && container->HasTypeTable()) adapter->SetLocatingContainer(container);
    const HRESULT hr = QueryArtifact(adapter, artifact);
    if (SUCCEEDED(hr)) collection_->HandedOver(adapter);
    return hr;
  });
}

HRESULT IFRWArtifactAdapterCollection::GetEnumerator(IUnknown** enumerator) {
  ClearOut(enumerator);
  return E_NOTIMPL;
}

HRESULT IFRWArtifactAdapterCollection::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IArtifactAdapterCollection::iid ? S_OK : S_FALSE;
}
