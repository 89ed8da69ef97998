// The adapter instance: the core link, the process-wide instance, the live
// artifact adapters, and turning references into objects and artifacts.
#include "adapters/framework/adapterinstance.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "adapters/framework/errors.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/object.h"
#include "platform/com/runtime.h"

namespace {

std::mutex& InstanceMutex() {
  static std::mutex mutex;
  return mutex;
}

// The living instances, oldest first; the last is the process-wide one.
std::vector<FRWAdapterInstance*>& LiveInstances() {
  static std::vector<FRWAdapterInstance*> instances;
  return instances;
}

// Keeps `wanted` of the core object in `held`: null when the object lacks
// it; any other failure empties `held` and is answered.
template <class I>
HRESULT KeepCoreInterface(IUnknown* core, _com_ptr_t<I>& held) {
  held = nullptr;
  if (!core) return S_OK;
  I* found = nullptr;
  const HRESULT hr = core->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&found));
  if (SUCCEEDED(hr) && found) {
    held.Attach(found);
    return S_OK;
  }
  return hr == E_NOINTERFACE ? S_OK : hr;
}

}  // namespace

FRWAdapterInstance::FRWAdapterInstance(FRWStringTable ownStrings)
    : resources_(vorm::atl::ThisModule().LibraryPath(), ownStrings) {
  std::lock_guard lock(InstanceMutex());
  // A new instance takes over the process-wide role (the core that made it
  // is the one now serving); when it goes, the instance made before it, if
  // that still lives, is the process-wide one again rather than none: the
  // objects of a living instance always find an instance.
  LiveInstances().push_back(this);
  resources_.SelectResourceModule();
  FRWSetResourceHolder(&resources_);
}

FRWAdapterInstance::~FRWAdapterInstance() {
  {
    std::lock_guard lock(InstanceMutex());
    std::vector<FRWAdapterInstance*>& live = LiveInstances();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    FRWSetResourceHolder(live.empty() ? nullptr : &live.back()->resources_);
  }
  resources_.FreeSatellite();
  log_ = nullptr;
  registrar_ = nullptr;
  if (marshaler_) marshaler_->Release();
}

FRWAdapterInstance* FRWAdapterInstance::GetInstance() {
  std::lock_guard lock(InstanceMutex());
  const std::vector<FRWAdapterInstance*>& live = LiveInstances();
  return live.empty() ? nullptr : live.back();
}

HRESULT FRWAdapterInstance::FinalConstruct() {
  return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &marshaler_);
}

HRESULT FRWAdapterInstance::SetCore(IUnknown* core) {
  FRWInstanceLock lock(stateMutex_);
  const HRESULT registrar = KeepCoreInterface(core, registrar_);
  const HRESULT log = KeepCoreInterface(core, log_);
  return FAILED(registrar) ? registrar : log;
}

HRESULT FRWAdapterInstance::Disconnect() {
  HRESULT hr = FRWComMethod([&]() -> HRESULT {
    OnDisconnect();
    return S_OK;
  });
  return hr;
}

HRESULT FRWAdapterInstance::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IArtifactAdapter::iid || riid == ITypeContainer::iid || riid == ISupportErrorInfo::iid ? S_OK
                                                                                                       : S_FALSE;
}

bool FRWAdapterInstance::RunLocator(FRWInternalObjectType* type, long locatorId, FRWArguments& arguments,
                                    FRWInternalObjectReference& result) {
  return type->CallLocator(locatorId, arguments, result);
}

bool FRWAdapterInstance::IsTracing() {
  IAdapterLogPtr log = log_;
  long level = 0;
  return log && SUCCEEDED(log->GetTraceLevel(&level)) && level == 1;
}

void FRWAdapterInstance::Trace(const OLECHAR* text) {
  IAdapterLogPtr log = log_;
  if (!log) return;
  FRWCheck(log->Trace(_bstr_t(text ? text : u"(null)")), log.GetInterfacePtr());
}

void FRWAdapterInstance::TraceError(const OLECHAR* text) {
  IAdapterLogPtr log = log_;
  if (!log) return;
  FRWCheck(log->TraceError(_bstr_t(text ? text : u"(null)")), log.GetInterfacePtr());
}

namespace {

// A count trace never fails the count: a log that refuses a line loses it.
void TraceCount(FRWAdapterInstance& instance, const char16_t* format, long from, long to) {
  if (!instance.IsTracing()) return;
  try {
    instance.Trace(FRWFormatMessage(format, from, to).c_str());
  } catch (const _com_error&) {  // the core's log failed; the count goes on
  }
}

}  // namespace

void FRWAdapterInstance::IncrementInternalObjectInstanceCount() {
  FRWInstanceLock lock(stateMutex_);
  TraceCount(*this, u"FRWAdapterInstance::IncrementInternalObjectInstanceCount %1!u! -> %2!u!", liveAdapters_,
             liveAdapters_ + 1);
  if (liveAdapters_ == 0) OnBeginAccess();
  ++liveAdapters_;
}

void FRWAdapterInstance::DecrementInternalObjectInstanceCount() {
  FRWInstanceLock lock(stateMutex_);
  TraceCount(*this, u"FRWAdapterInstance::DecrementInternalObjectInstanceCount %1!u! -> %2!u!", liveAdapters_,
             liveAdapters_ - 1);
  if (liveAdapters_ < 1) return;
  if (--liveAdapters_ == 0) OnEndAccess();
}

void FRWAdapterInstance::ResetInternalObjectInstanceCount() {
  FRWInstanceLock lock(stateMutex_);
  liveAdapters_ = 0;
}

long FRWAdapterInstance::InternalObjectInstanceCount() {
  FRWInstanceLock lock(stateMutex_);
  return liveAdapters_;
}

FRWArtifactSink* FRWAdapterInstance::ArtifactForObject(FRWInternalObjectReference& reference) {
  if (FRWArtifactSink* sink = reference.GetArtifactSink()) return sink;
  FRWInternalObjectType* type = reference.GetType();
  if (!type || !type->TypeCallback) return nullptr;
  FRWTypeTable* table = GetTypeTable();
  ITypeRegistrar* registrar = table ? table->GetRegistrar() : registrar_.GetInterfacePtr();
  if (!registrar) _com_issue_error(E_POINTER);
  const _bstr_t name = type->GetName();
  IUnknown* created = nullptr;
  FRWCheck(registrar->CreateLocatorSink(name, 0, &created), registrar);
  IUnknownPtr held(created, false);
  ILocatorSinkPtr core(held);
  FRWObjectReference<COM_FRWLocatorSink> sink(new COM_FRWLocatorSink(core));
  type->InvokeTypeCallback(reference, *sink);
  if (IArtifactSinkPtr known = sink->GetArtifactSink()) reference.SetArtifactSink(new COM_FRWArtifactSink(known));
  return reference.GetArtifactSink();
}

FRWInternalObject* FRWAdapterInstance::FindExistingObject(FRWInternalObjectReference& reference) {
  if (FRWInternalObject* object = reference.GetObject()) return object;
  FRWArtifactSink* sink = ArtifactForObject(reference);
  FRWArtifactAdapter* adapter = sink ? sink->GetArtifactAdapter() : nullptr;
  return adapter ? adapter->GetObject() : nullptr;
}

FRWInternalObject* FRWAdapterInstance::CreateInternalObject(FRWInternalGenericObjectReference& reference) {
  FRWInstanceLock lock(stateMutex_);
  FRWInternalObject* object = reference.GetObject();
  if (!object) {
    FRWInternalObjectType* type = reference.GetType();
    if (!type) return nullptr;
    object = type->CreateObject();
    if (!object) return nullptr;
    reference.FRWInternalGenericObjectReference::SetObject(object);
  }
  object->Attach(reference);
  FRWInternalObject* owner = reference.GetOwner();
  if (owner && owner != object && owner != object->GetOwner()) object->SetOwner(owner);
  return object;
}

FRWInternalObject* FRWAdapterInstance::ResolveReference(FRWInternalObjectReference& reference) {
  if (FRWInternalObject* existing = FindExistingObject(reference)) return existing;
  return CreateInternalObject(reference);
}

FRWArtifactAdapter* FRWAdapterInstance::GetArtifactAdapter(FRWInternalObject* object) {
  if (!object) return nullptr;
  FRWInstanceLock lock(stateMutex_);
  if (!object->GetArtifactAdapter()) CreateArtifactAdapter(object);
  return object->GetArtifactAdapter();
}

bool FRWAdapterInstance::CreateArtifactAdapter(FRWInternalObject* object) {
  FRWInstanceLock lock(stateMutex_);
  if (!object || object->GetArtifactAdapter()) return false;
  // Made with no reference: the caller's QueryInterface takes the first.
  // Held here until it is handed over, so that an access bracket that fails
  // to open leaves no adapter behind.
  auto adapter = std::make_unique<FRWArtifactAdapterObject>();
  adapter->Init(object, this);
  object->SetArtifactAdapter(adapter.release());
  return true;
}
