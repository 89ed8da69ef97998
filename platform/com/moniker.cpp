// Monikers, bind contexts and binding by display name.
#include <algorithm>

#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"
#include "platform/com/runtime_state.h"
#include "platform/win/taskmem.h"

using namespace vorm::com::detail;
using vorm::com::MonikerFactory;

namespace {

// Turns display names into monikers and binds them to objects. CoGetObject creates a bind context,
// lets MkParseDisplayName pick a factory by the longest matching prefix, and calls BindToObject on
// the moniker it gets. Names starting with "!" lead to the running-object table and "clsid:" names
// to CoGetClassObject. The prefix list sits in the shared RuntimeState; parsing and registration
// take its mutex, and the chosen factory runs after the lock is gone. The bind context carries
// nothing but its reference count.
class BindContext final : public IBindCtx {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IBindCtx::iid) {
      *object = static_cast<IBindCtx*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override {
    ULONG n = refs_.Drop();
    if (n == 0) delete this;
    return n;
  }

 private:
  RefCount refs_;
};

// What the moniker classes share: reference counting, the display name and
// equality by display name.
class MonikerBase : public IMoniker {
 public:
  explicit MonikerBase(std::u16string displayName) : displayName_(std::move(displayName)) {}
  // Release deletes through a MonikerBase pointer, so the destructor must be virtual for the
  // derived parts to be destroyed.
  virtual ~MonikerBase() = default;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IMoniker::iid) {
      *object = static_cast<IMoniker*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return refs_.Add(); }
  ULONG Release() override {
    ULONG n = refs_.Drop();
    if (n == 0) delete this;
    return n;
  }

  // Neither context nor left is read, so callers such as IsEqual and the running-object table can
  // pass null for both. The caller owns the returned text and frees it with CoTaskMemFree.
  HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) override {
    if (!name) return E_POINTER;
    *name = TaskString(displayName_);
    return *name ? S_OK : E_OUTOFMEMORY;
  }

  // Only the folded names are compared, so two monikers of different classes are equal when their
  // names agree apart from case.
  HRESULT IsEqual(IMoniker* other) override {
    if (!other) return E_INVALIDARG;
    LPOLESTR name = nullptr;
    HRESULT hr = other->GetDisplayName(nullptr, nullptr, &name);
    // A moniker that can't give its name counts as different; the error itself is not passed on.
    if (FAILED(hr)) return S_FALSE;
    bool same = name && Fold(name) == Fold(displayName_);
    CoTaskMemFree(name);
    return same ? S_OK : S_FALSE;
  }

 protected:
  const std::u16string displayName_;

 private:
  RefCount refs_;
};

// "!item": the object the running-object table holds under this name.
class ItemMoniker final : public MonikerBase {
 public:
  using MonikerBase::MonikerBase;

  HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    IRunningObjectTable* table = nullptr;
    HRESULT hr = GetRunningObjectTable(0, &table);
    if (FAILED(hr)) return hr;
    IUnknown* found = nullptr;
    hr = table->GetObject(this, &found);
    // The table can go before the result is examined, because a found object comes back with a
    // reference of its own.
    table->Release();
    if (hr == MK_E_UNAVAILABLE) return Fail(hr, "Nothing is running under the name '" + Narrow(displayName_) + "'.");
    if (FAILED(hr)) return hr;
    // On success the caller gets a separate reference from QueryInterface, so the table's
    // reference is dropped whether or not the interface is supported.
    hr = found->QueryInterface(riid, object);
    found->Release();
    return hr;
  }
};

// "clsid:...:": the class object of a class.
class ClassMoniker final : public MonikerBase {
 public:
  // The substr strips the braces from the 38-character GUID text. The name is then 6 + 36 + 1 = 43
  // characters long, in the form ParseClassMoniker reads back.
  explicit ClassMoniker(REFCLSID clsid)
      : MonikerBase(Widen("clsid:" + vorm::com::FormatGuid(clsid).substr(1, 36) + ":")), clsid_(clsid) {}

  HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** object) override {
    return CoGetClassObject(clsid_, CLSCTX_ALL, nullptr, riid, object);
  }

 private:
  const CLSID clsid_;
};

HRESULT ParseItemMoniker(const std::u16string& name, ULONG* eaten, IMoniker** moniker) {
  // The leading "!" is cut off because CreateItemMoniker puts it back as the delimiter; "!Foo"
  // becomes the item "Foo" and again the name "!Foo", with 4 characters eaten.
  HRESULT hr = CreateItemMoniker(u"!", name.substr(1).c_str(), moniker);
  if (SUCCEEDED(hr)) *eaten = static_cast<ULONG>(name.size());
  return hr;
}

HRESULT ParseClassMoniker(const std::u16string& name, ULONG* eaten, IMoniker** moniker) {
  constexpr std::size_t kPrefix = 6;  // "clsid:"
  std::size_t end = name.find(u':', kPrefix);
  // The closing colon is optional: without one, the rest of the name is taken as the GUID text.
  std::u16string guidText = name.substr(kPrefix, end == std::u16string::npos ? std::u16string::npos : end - kPrefix);
  CLSID clsid{};
  if (!vorm::com::ParseGuid(Narrow(guidText), clsid)) return MK_E_SYNTAX;
  HRESULT hr = CreateClassMoniker(clsid, moniker);
  // The closing colon counts as eaten. With a 36-character GUID it stands at index 42, so 43
  // characters are eaten, or 42 when it is absent. Text after the colon stays uneaten, which makes
  // MkParseDisplayName refuse the name.
  if (SUCCEEDED(hr)) *eaten = static_cast<ULONG>(end == std::u16string::npos ? name.size() : end + 1);
  return hr;
}

}  // namespace

namespace vorm::com::detail {

// These keys are stored without passing through Fold, so they must be spelled in the form Fold
// produces, or no folded name would match them.
void InstallBuiltInMonikerPrefixes(RuntimeState& state) {
  state.monikerPrefixes.push_back({u"clsid:", &ParseClassMoniker});
  state.monikerPrefixes.push_back({u"!", &ParseItemMoniker});
}

}  // namespace vorm::com::detail

namespace vorm::com {

void RegisterMonikerPrefix(const std::string& prefix, MonikerFactory factory) {
  std::u16string key = Fold(Widen(prefix));
  if (key.empty()) return;
  RuntimeState& state = State();
  std::lock_guard lock(state.mutex);
  auto& prefixes = state.monikerPrefixes;
  // Removing the old entry first keeps one factory per key: registering a prefix again replaces
  // it, and a null factory just removes it.
  prefixes.erase(std::remove_if(prefixes.begin(), prefixes.end(), [&](const MonikerPrefix& p) { return p.key == key; }),
                 prefixes.end());
  if (factory) prefixes.push_back({key, factory});
}

}  // namespace vorm::com

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context) {
  if (!context) return E_INVALIDARG;
  *context = new BindContext;
  return S_OK;
}

HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** moniker) {
  if (!moniker) return E_INVALIDARG;
  std::u16string name = delimiter ? std::u16string(delimiter) : std::u16string();
  if (item) name += item;
  *moniker = new ItemMoniker(std::move(name));
  return S_OK;
}

HRESULT CreateClassMoniker(REFCLSID clsid, IMoniker** moniker) {
  if (!moniker) return E_INVALIDARG;
  *moniker = new ClassMoniker(clsid);
  return S_OK;
}

HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR displayName, ULONG* eaten, IMoniker** moniker) {
  if (!context || !displayName || !eaten || !moniker) return E_INVALIDARG;
  *eaten = 0;
  *moniker = nullptr;
  const std::u16string name(displayName);
  const std::u16string folded = Fold(name);
  MonikerFactory factory = nullptr;
  std::size_t matched = 0;
  {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    for (const auto& p : state.monikerPrefixes) {
      // The strict comparison lets the longest prefix win whatever the order of registration. With
      // "!" and "!a" both registered, "!abc" goes to the factory of "!a".
      if (p.key.size() > matched && folded.compare(0, p.key.size(), p.key) == 0) {
        factory = p.factory;
        matched = p.key.size();
      }
    }
  }
  if (!factory)
    return Fail(MK_E_SYNTAX, "The name '" + Narrow(name) + "' is not the display name of any known moniker.");
  ULONG used = 0;
  IMoniker* parsed = nullptr;
  HRESULT hr = factory(name, &used, &parsed);
  // For example, a 43-character class name followed by "!x" gives used = 43 against a size of 45,
  // and the parsed moniker is released again.
  if (SUCCEEDED(hr) && used != name.size()) {
    // Composite names are not served: the whole name must make one moniker.
    if (parsed) parsed->Release();
    parsed = nullptr;
    hr = MK_E_SYNTAX;
  }
  // This also catches a factory that reports success but hands back no moniker, so a successful
  // return means that the moniker is not null. On failure eaten still tells how far the factory
  // got.
  if (FAILED(hr) || !parsed) {
    *eaten = used;
    if (parsed) parsed->Release();
    if (SUCCEEDED(hr)) hr = MK_E_SYNTAX;
    return hr == MK_E_SYNTAX ? Fail(hr, "The name '" + Narrow(name) + "' is not a valid moniker display name.") : hr;
  }
  *eaten = used;
  *moniker = parsed;
  return S_OK;
}

HRESULT CoGetObject(LPCWSTR displayName, BIND_OPTS* options, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!displayName) return E_INVALIDARG;
  // Only the size field of the options is examined; a larger structure is accepted, and the other
  // fields have no effect on the binding.
  if (options && options->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
  if (!ThreadMayUseCom()) return NotInitialized();
  IBindCtx* context = nullptr;
  HRESULT hr = CreateBindCtx(0, &context);
  if (FAILED(hr)) return hr;
  ULONG eaten = 0;
  IMoniker* moniker = nullptr;
  hr = MkParseDisplayName(context, displayName, &eaten, &moniker);
  if (SUCCEEDED(hr)) {
    hr = moniker->BindToObject(context, nullptr, riid, object);
    moniker->Release();
  }
  context->Release();
  return hr;
}
