// Finding class objects: those the process registered, else the server
// library the registry names, loaded once and kept.
#include <algorithm>

#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"
#include "platform/com/runtime_state.h"
#include "platform/win/lasterror.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

using namespace vorm::com::detail;

namespace {

std::string ClassText(REFCLSID clsid) { return vorm::com::FormatGuid(clsid); }

// Keeps a server library loaded while the runtime calls into it, so that
// CoFreeUnusedLibraries on another thread cannot unload it in between.
class LibraryPin {
 public:
  LibraryPin() = default;
  LibraryPin(const LibraryPin&) = delete;
  LibraryPin& operator=(const LibraryPin&) = delete;
  ~LibraryPin() { Release(); }

  // Called with the state's lock held.
  void Hold(const std::shared_ptr<LoadedLibrary>& library) {
    // Expects an empty pin: a library held before would be overwritten with its count still
    // raised. The count is what keeps the module loaded, since FreeUnusedLibraries passes over a
    // library whose count is not 0.
    library_ = library;
    ++library_->callsInProgress;
  }
  void Release() {
    // An empty pin, as after finding a class object the process registered itself, has no count to
    // lower and takes no lock.
    if (!library_) return;
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    --library_->callsInProgress;
    library_.reset();
  }
  // Valid only after a successful PinServerLibrary, as library_ is dereferenced without a test.
  LPFNGETCLASSOBJECT GetClassObject() const { return library_->getClassObject; }

 private:
  std::shared_ptr<LoadedLibrary> library_;
};

// A new reference to the class object the process registered for clsid, or null.
IUnknown* FindRegisteredClass(REFCLSID clsid) {
  RuntimeState& state = State();
  std::lock_guard lock(state.mutex);
  // The latest registration of a class wins.
  for (auto it = state.classes.rbegin(); it != state.classes.rend(); ++it) {
    if (it->clsid == clsid) {
      // Taken under the lock, so that CoRevokeClassObject on another thread cannot drop the last
      // reference before the caller has its own.
      it->object->AddRef();
      return it->object;
    }
  }
  return nullptr;
}

// Finds and pins within one locked section, so that FreeUnusedLibraries cannot remove the library
// in between. Another spelling of the same file is missed here and recognised by its module handle
// after loading.
bool PinLoadedLibrary(const std::string& name, LibraryPin& pin) {
  RuntimeState& state = State();
  std::lock_guard lock(state.mutex);
  for (const auto& lib : state.libraries) {
    if (lib->name == name) {
      pin.Hold(lib);
      return true;
    }
  }
  return false;
}

// Pins the library that serves clsid, loading it on first use.
HRESULT PinServerLibrary(REFCLSID clsid, LibraryPin& pin) {
  const std::string classKey = "CLSID\\" + ClassText(clsid);
  // The key is opened only to tell an unregistered class from one that names no server library;
  // the two fail with different codes.
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, classKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return Fail(REGDB_E_CLASSNOTREG, "Class " + ClassText(clsid) + " is not registered.");
  RegCloseKey(key);

  std::string library;
  if (!vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "", library) || library.empty())
    return Fail(CO_E_DLLNOTFOUND, "Class " + ClassText(clsid) + " names no server library (InprocServer32).");

  if (PinLoadedLibrary(library, pin)) return S_OK;

  // Loading runs the library's initialisers, which may call back into the
  // runtime: no lock is held here.
  SetLastError(ERROR_SUCCESS);
  HMODULE module = LoadLibraryA(library.c_str());
  if (!module) {
    // Read before other calls can change it. ERROR_MOD_NOT_FOUND replaces a code of 0, because
    // HRESULT_FROM_WIN32 turns 0 into S_OK and the failed load would be reported as a success.
    DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_MOD_NOT_FOUND;
    std::string detail = vorm::win::LastLoaderError();
    return Fail(HRESULT_FROM_WIN32(static_cast<long>(error)), "The server library '" + library + "' of class " +
                                                                  ClassText(clsid) + " cannot be loaded" +
                                                                  (detail.empty() ? std::string(".") : ": " + detail));
  }
  auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (!entry) {
    FreeLibrary(module);
    return Fail(CO_E_ERRORINDLL,
                "The server library '" + library + "' of class " + ClassText(clsid) + " has no DllGetClassObject.");
  }
  // May be null: a library without DllCanUnloadNow stays loaded, since FreeUnusedLibraries does
  // not consider it.
  auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));

  RuntimeState& state = State();
  // Windows counts the loads of a module, and a cache entry stands for one of them. If two threads
  // load the same file the count is 2, and the FreeLibrary below brings it back to 1.
  bool extraReference = false;
  {
    std::lock_guard lock(state.mutex);
    auto same = std::find_if(state.libraries.begin(), state.libraries.end(),
                             [&](const auto& l) { return l->name == library || l->module == module; });
    if (same != state.libraries.end()) {
      // Another thread, or another name of the same file, came first.
      extraReference = true;
      pin.Hold(*same);
    } else {
      auto loaded = std::make_shared<LoadedLibrary>(LoadedLibrary{library, module, entry, canUnload});
      state.libraries.push_back(loaded);
      pin.Hold(loaded);
    }
  }
  if (extraReference) FreeLibrary(module);
  return S_OK;
}

// CoGetClassObject, with the server library (if any) pinned until `pin` goes.
HRESULT GetClassObject(REFCLSID clsid, DWORD context, REFIID riid, void** object, LibraryPin& pin) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!ThreadMayUseCom()) return NotInitialized();
  if ((context & CLSCTX_ALL) == 0)
    return Fail(E_INVALIDARG, "No server context (in-process, local or remote) was asked for.");

  // Registered objects come first, so a class the process registers hides a server library for the
  // same clsid, and the registry is not read.
  if (IUnknown* registered = FindRegisteredClass(clsid)) {
    HRESULT hr = registered->QueryInterface(riid, object);
    registered->Release();
    if (FAILED(hr))
      return Fail(
          hr, "The class object of " + ClassText(clsid) + " does not support the interface " + ClassText(riid) + ".");
    return hr;
  }

  HRESULT hr = PinServerLibrary(clsid, pin);
  if (FAILED(hr)) return hr;
  hr = pin.GetClassObject()(clsid, riid, object);
  // A failing server may have written to the pointer, so it is reset to give the caller null.
  if (FAILED(hr)) {
    *object = nullptr;
    if (hr == CLASS_E_CLASSNOTAVAILABLE)
      return Fail(hr, "The server library of class " + ClassText(clsid) + " does not serve that class.");
    if (hr == E_NOINTERFACE)
      return Fail(
          hr, "The class object of " + ClassText(clsid) + " does not support the interface " + ClassText(riid) + ".");
  }
  return hr;
}

}  // namespace

namespace vorm::com::detail {

// Asks in two locked steps: the first raises the counts of the idle libraries, the second lowers
// them and removes those that agreed to go. DllCanUnloadNow runs between them without the lock,
// because it is the library's own code.
void FreeUnusedLibraries() {
  RuntimeState& state = State();
  std::vector<std::shared_ptr<LoadedLibrary>> candidates;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& lib : state.libraries) {
      if (lib->canUnloadNow && lib->callsInProgress == 0) {
        ++lib->callsInProgress;  // asking it is a call too
        candidates.push_back(lib);
      }
    }
  }
  for (const auto& lib : candidates) {
    const bool unused = lib->canUnloadNow() == S_OK;
    bool unload = false;
    {
      std::lock_guard lock(state.mutex);
      // Taken back before the test below, which could not find a count of 0 otherwise.
      --lib->callsInProgress;
      auto it = std::find(state.libraries.begin(), state.libraries.end(), lib);
      // A call that started meanwhile is served from the library: it stays.
      if (unused && it != state.libraries.end() && lib->callsInProgress == 0) {
        state.libraries.erase(it);
        unload = true;
      }
    }
    // Freed only after the entry has left the list, so no thread can find one whose module is
    // gone. The candidates vector still keeps the record alive here.
    if (unload) FreeLibrary(lib->module);
  }
}

}  // namespace vorm::com::detail

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, LPDWORD cookie) {
  if (!classObject || !cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!ThreadMayUseCom()) return NotInitialized();
  // The table owns this reference until CoRevokeClassObject releases it.
  classObject->AddRef();
  RuntimeState& state = State();
  std::lock_guard lock(state.mutex);
  *cookie = state.nextClassCookie++;
  state.classes.push_back({*cookie, clsid, classObject, context, flags});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    RuntimeState& state = State();
    std::lock_guard lock(state.mutex);
    auto it = std::find_if(state.classes.begin(), state.classes.end(),
                           [&](const RegisteredClass& c) { return c.cookie == cookie; });
    if (it == state.classes.end()) return E_INVALIDARG;
    object = it->object;
    state.classes.erase(it);
  }
  // Released outside the lock, since the last Release runs the object's own destructor, which may
  // call the runtime again. Lookups that found the object earlier hold their own references.
  object->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID riid, LPVOID* object) {
  LibraryPin pin;
  return GetClassObject(clsid, context, riid, object, pin);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The library stays pinned until its object exists (and locks it).
  LibraryPin pin;
  IClassFactory* factory = nullptr;
  HRESULT hr = GetClassObject(clsid, context, IClassFactory::iid, reinterpret_cast<void**>(&factory), pin);
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, object);
  // The pin ends only when the function returns, so the factory's Release still runs in a loaded
  // library.
  factory->Release();
  if (FAILED(hr)) {
    *object = nullptr;
    if (hr == E_NOINTERFACE)
      return Fail(hr,
                  "Objects of class " + ClassText(clsid) + " do not support the interface " + ClassText(riid) + ".");
  }
  return hr;
}

void CoFreeUnusedLibraries() { FreeUnusedLibraries(); }
