// The running-object table and the active objects registered in it.
#include <algorithm>

#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"
#include "platform/com/runtime_state.h"
#include "platform/win/taskmem.h"

using namespace vorm::com::detail;

namespace {

// The table's key for a moniker: its display name without regard to case.
HRESULT KeyOf(IMoniker* moniker, std::u16string& key) {
  LPOLESTR name = nullptr;
  HRESULT hr = moniker->GetDisplayName(nullptr, nullptr, &name);
  if (FAILED(hr)) return hr;
  key = Fold(name ? std::u16string(name) : std::u16string());
  // The key already holds its own folded copy, so the moniker's text can be freed here.
  CoTaskMemFree(name);
  return S_OK;
}

// One table per process; it lives as long as the process, so references to
// it are not counted.
class RunningObjectTable final : public IRunningObjectTable {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IRunningObjectTable::iid) {
      *object = static_cast<IRunningObjectTable*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The fixed counts never reach zero, so a caller that releases on the usual pattern cannot bring
  // about the destruction of the global table.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT Register(DWORD flags, IUnknown* object, IMoniker* name, DWORD* cookie) override {
    if (!object || !name || !cookie) return E_INVALIDARG;
    *cookie = 0;
    std::u16string key;
    // The key is worked out before the lock is taken, because GetDisplayName calls into the
    // moniker's own code.
    HRESULT hr = KeyOf(name, key);
    if (FAILED(hr)) return hr;
    // The entry owns one reference to the object and one to the moniker; Revoke gives both back.
    object->AddRef();
    name->AddRef();
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    bool already =
        std::any_of(state.running.begin(), state.running.end(), [&](const RunningObject& r) { return r.key == key; });
    *cookie = state.nextRunningCookie++;
    state.running.push_back({*cookie, key, object, name});
    // A repeated name is still entered, under a cookie of its own, and the result is a success
    // code. If cookies 5 and 6 share a name, Find answers with the object of 5 until that is
    // revoked, and then with the object of 6.
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
  }

  HRESULT Revoke(DWORD cookie) override {
    RunningObject entry{};
    {
      RuntimeState& state = State();
      std::lock_guard lock(state.mutex);
      auto it = std::find_if(state.running.begin(), state.running.end(),
                             [&](const RunningObject& r) { return r.cookie == cookie; });
      if (it == state.running.end()) return E_INVALIDARG;
      // The entry is copied out and erased under the lock, but its references are released after
      // it. A last Release runs the object's destructor, which may call back into this table.
      entry = *it;
      state.running.erase(it);
    }
    entry.object->Release();
    entry.moniker->Release();
    return S_OK;
  }

  HRESULT IsRunning(IMoniker* name) override {
    if (!name) return E_INVALIDARG;
    IUnknown* object = nullptr;
    HRESULT hr = Find(name, &object);
    if (FAILED(hr)) return hr;
    // Find reports a missing name as success with a null pointer, so the pointer has to be tested
    // as well as the result.
    if (!object) return S_FALSE;
    object->Release();
    return S_OK;
  }

  HRESULT GetObject(IMoniker* name, IUnknown** object) override {
    if (!name || !object) return E_INVALIDARG;
    *object = nullptr;
    HRESULT hr = Find(name, object);
    if (FAILED(hr)) return hr;
    return *object ? S_OK : MK_E_UNAVAILABLE;
  }

 private:
  // The first object registered under the moniker's name (a new reference), or null.
  HRESULT Find(IMoniker* name, IUnknown** object) {
    std::u16string key;
    HRESULT hr = KeyOf(name, key);
    if (FAILED(hr)) return hr;
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    for (const auto& r : state.running) {
      if (r.key == key) {
        // The reference is taken while the lock is held. Once it is released, another thread could
        // revoke the entry and drop the last reference before the caller got its own.
        r.object->AddRef();
        *object = r.object;
        break;
      }
    }
    // No match also ends here with the output untouched, so callers must set the pointer to null
    // beforehand, as IsRunning and GetObject do.
    return S_OK;
  }
};

RunningObjectTable g_table;

// Registration and lookup both build their name here and so meet at the same key. The name is "!"
// followed by the braced GUID, so CoGetObject can reach an active object by that display name too.
HRESULT ActiveObjectMoniker(REFCLSID clsid, IMoniker** moniker) {
  std::u16string item = Widen(vorm::com::FormatGuid(clsid));
  return CreateItemMoniker(u"!", item.c_str(), moniker);
}

}  // namespace

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table) {
  if (!table) return E_INVALIDARG;
  *table = nullptr;
  if (!ThreadMayUseCom()) return NotInitialized();
  *table = &g_table;
  return S_OK;
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, LPDWORD cookie) {
  if (!object || !cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!ThreadMayUseCom()) return NotInitialized();
  IMoniker* moniker = nullptr;
  HRESULT hr = ActiveObjectMoniker(clsid, &moniker);
  if (FAILED(hr)) return hr;
  // The table answers for the object's identity, not for the face handed in.
  IUnknown* identity = nullptr;
  hr = object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&identity));
  if (SUCCEEDED(hr)) {
    hr = g_table.Register(0, identity, moniker, cookie);
    // The table took its own references if Register succeeded, so the local ones to the identity
    // and the moniker are dropped on success and failure alike.
    identity->Release();
  }
  moniker->Release();
  return hr;
}

HRESULT RevokeActiveObject(DWORD cookie, LPVOID reserved) { return g_table.Revoke(cookie); }

HRESULT GetActiveObject(REFCLSID clsid, LPVOID reserved, IUnknown** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!ThreadMayUseCom()) return NotInitialized();
  IMoniker* moniker = nullptr;
  HRESULT hr = ActiveObjectMoniker(clsid, &moniker);
  if (FAILED(hr)) return hr;
  // On success the caller receives the reference that the table's lookup took and must release it.
  hr = g_table.GetObject(moniker, object);
  moniker->Release();
  if (hr == MK_E_UNAVAILABLE) return Fail(hr, "No object of class " + vorm::com::FormatGuid(clsid) + " is running.");
  return hr;
}
