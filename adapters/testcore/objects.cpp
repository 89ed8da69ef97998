// The core's small objects of the adapters' tests (core.h): the handle on
// an artifact it holds, argument lists, and failures as the core sees them.
#include <atomic>

#include "adapters/testcore/core.h"
#include "platform/com/errorinfo.h"

namespace adaptertest {
namespace {

// The reference added here belongs to the caller. MakeArtifactSink and MakeArguments hand it to a
// smart pointer built with `false`, which takes it over without counting again.
template <class T>
T* Make() {
  auto* object = new vorm::atl::ComObject<T>();
  object->AddRef();
  return object;
}

class ArtifactSink : public vorm::atl::ObjectRoot, public IArtifactSink {
 public:
  VORM_BEGIN_INTERFACE_TABLE(ArtifactSink)
  VORM_INTERFACE(IArtifactSink)
  VORM_END_INTERFACE_TABLE()
  HRESULT GetArtifactUnknown(IUnknown** artifact) override {
    *artifact = held.GetInterfacePtr();
    // The caller receives a reference of its own. An empty `held` still answers S_OK, with a null
    // artifact.
    if (*artifact) (*artifact)->AddRef();
    return S_OK;
  }
  IUnknownPtr held;
};

// A proxy of the core's around an artifact: its own identity, every
// interface asked of the artifact.
class ArtifactProxy final : public IUnknown {
 public:
  explicit ArtifactProxy(IUnknown* artifact) : artifact_(artifact) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid == IUnknown::iid) {
      *out = this;
      AddRef();
      return S_OK;
    }
    // What comes back is the artifact's own pointer, counted on the artifact. Later queries
    // through it bypass the proxy, so the proxy's identity shows only when IUnknown is asked of
    // the proxy itself.
    return artifact_->QueryInterface(riid, out);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because `refs_` is gone once the object deletes itself.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Starts at zero; the IUnknownPtr in MakeArtifactSink takes the first reference.
  std::atomic<ULONG> refs_{0};
  IUnknownPtr artifact_;
};

// An argument list that no locator bounds: any number from 1 may be
// written, and one not given is refused as the core refuses an argument its
// locator does not have.
class Arguments : public vorm::atl::ObjectRoot, public IArgumentList, public IArgumentList2 {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Arguments)
  VORM_INTERFACE2(IUnknown, IArgumentList)
  VORM_INTERFACE(IArgumentList)
  VORM_INTERFACE_FUNCTION(IArgumentList2::iid, &Arguments::QueryWritable)
  VORM_END_INTERFACE_TABLE()

  HRESULT GetArgument(long argumentId, VARIANT* value) override {
    // Ids count from 1: with two values, 1 and 2 read elements 0 and 1, while 0 and 3 are refused.
    if (argumentId < 1 || static_cast<size_t>(argumentId) > positional.size()) return E_INVALIDARG;
    // VariantCopy clears its destination first, so an uninitialised VARIANT from the caller must
    // be made empty before the copy.
    VariantInit(value);
    return VariantCopy(value, &positional[static_cast<size_t>(argumentId - 1)]);
  }
  // Named values are stored apart from positional ones; a value set by name cannot be read by
  // number, nor the reverse.
  HRESULT GetNamedArgument(BSTR name, VARIANT* value) override {
    auto found = named.find(Narrow(name));
    if (found == named.end()) return E_INVALIDARG;
    VariantInit(value);
    return VariantCopy(value, &found->second);
  }
  HRESULT SetArgument(long argumentId, VARIANT value) override {
    if (argumentId < 1) return E_INVALIDARG;
    // Writing past the end fills the gap with empty values. Setting argument 3 of an empty list
    // makes the size 3, and arguments 1 and 2 then read as VT_EMPTY with S_OK instead of being
    // refused.
    if (positional.size() < static_cast<size_t>(argumentId)) positional.resize(static_cast<size_t>(argumentId));
    positional[static_cast<size_t>(argumentId - 1)] = value;
    return S_OK;
  }
  HRESULT SetNamedArgument(BSTR name, VARIANT value) override {
    named[Narrow(name)] = value;
    return S_OK;
  }

  std::vector<_variant_t> positional;
  std::map<std::string, _variant_t> named;
  // Consulted at each query for IArgumentList2, so it decides whether an adapter can reach the two
  // setters at all.
  bool writable = true;

 private:
  static HRESULT QueryWritable(void* object, REFIID, void** out) {
    auto* self = static_cast<Arguments*>(object);
    if (!self->writable) return E_NOINTERFACE;
    *out = static_cast<IArgumentList2*>(self);
    // A pointer handed out by a query must carry its own reference, which the table's function has
    // to add itself.
    static_cast<IArgumentList2*>(self)->AddRef();
    return S_OK;
  }
};

}  // namespace

IArtifactSinkPtr MakeArtifactSink(IUnknown* artifact, bool wrap) {
  ArtifactSink* sink = Make<ArtifactSink>();
  sink->held = wrap ? IUnknownPtr(new ArtifactProxy(artifact)) : IUnknownPtr(artifact);
  return IArtifactSinkPtr(sink, false);
}

IUnknownPtr MakeArguments(std::vector<_variant_t> positional, std::map<std::string, _variant_t> named,
                          bool writable) {
  Arguments* list = Make<Arguments>();
  list->positional = std::move(positional);
  list->named = std::move(named);
  list->writable = writable;
  return IUnknownPtr(static_cast<IArgumentList*>(list), false);
}

// Accepts only a list from MakeArguments, because the downcast to Arguments is unchecked. The
// result is a copy, so later writes to the list do not show in it.
std::vector<_variant_t> ArgumentValues(IUnknown* arguments) {
  IArgumentListPtr list(arguments);
  return static_cast<Arguments*>(static_cast<IArgumentList*>(list.GetInterfacePtr()))->positional;
}

// Call it straight after the failing call: GetErrorInfo takes whatever the thread holds, without
// relating it to `hr`, and clears it. A second call therefore finds no description.
Failure FailureOf(HRESULT hr) {
  Failure failure{hr, {}};
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR description = nullptr;
    info->GetDescription(&description);
    failure.description = Narrow(description);
    SysFreeString(description);
    info->Release();
  }
  return failure;
}

}  // namespace adaptertest
