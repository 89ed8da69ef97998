/*
 * Serves and registers the classes of one object map. DllGetClassObject creates class objects on
 * demand and caches them in slots parallel to the map; RegisterClassObjects goes through it too,
 * and keeps the cookies that RevokeClassObjects needs. One mutex guards the slots and the cookies,
 * while the lock count is atomic. Term empties the slots, and the destructor calls it.
 */
#include "platform/com/atl/module.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/com/runtime.h"
#include "platform/win/registry.h"

namespace vorm::atl {
namespace {

// A null text writes nothing and succeeds, so optional registration fields can be passed
// unchecked; an empty text is still written.
HRESULT Write(const std::string& key, const std::string& value, const char* text) {
  if (!text) return S_OK;
  LONG rc = vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, key, value, text);
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

HRESULT RemoveTree(const std::string& key) {
  LONG rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
  // A key that is already gone counts as removed, so unregistering twice succeeds.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

}  // namespace

// Each write runs only if those before it succeeded; keys already written stay after a failure.
// With "Pages.Page.1" and "Pages.Page", both names get a CLSID subkey, and Pages.Page\CurVer holds
// "Pages.Page.1".
HRESULT RegisterClassKeys(REFCLSID clsid, const ClassRegistration& r, const std::string& serverPath) {
  const std::string clsidText = vorm::com::FormatGuid(clsid);
  const std::string classKey = "CLSID\\" + clsidText;
  HRESULT hr = Write(classKey, "", r.description ? r.description : "");
  if (SUCCEEDED(hr) && !serverPath.empty()) {
    hr = Write(classKey + "\\InprocServer32", "", serverPath.c_str());
    if (SUCCEEDED(hr)) hr = Write(classKey + "\\InprocServer32", "ThreadingModel", r.threadingModel);
  }
  if (SUCCEEDED(hr)) hr = Write(classKey + "\\ProgID", "", r.progId);
  if (SUCCEEDED(hr)) hr = Write(classKey + "\\VersionIndependentProgID", "", r.versionIndependentProgId);
  if (SUCCEEDED(hr) && r.progId) {
    hr = Write(r.progId, "", r.description ? r.description : "");
    if (SUCCEEDED(hr)) hr = Write(std::string(r.progId) + "\\CLSID", "", clsidText.c_str());
  }
  if (SUCCEEDED(hr) && r.versionIndependentProgId) {
    const std::string key = r.versionIndependentProgId;
    hr = Write(key, "", r.description ? r.description : "");
    if (SUCCEEDED(hr)) hr = Write(key + "\\CLSID", "", clsidText.c_str());
    if (SUCCEEDED(hr)) hr = Write(key + "\\CurVer", "", r.progId);
  }
  return hr;
}

HRESULT UnregisterClassKeys(REFCLSID clsid, const ClassRegistration& r) {
  HRESULT hr = RemoveTree("CLSID\\" + vorm::com::FormatGuid(clsid));
  // The test for an empty name matters: RemoveTree would otherwise be aimed at HKEY_CLASSES_ROOT
  // itself.
  if (SUCCEEDED(hr) && r.progId && *r.progId) hr = RemoveTree(r.progId);
  if (SUCCEEDED(hr) && r.versionIndependentProgId && *r.versionIndependentProgId)
    hr = RemoveTree(r.versionIndependentProgId);
  return hr;
}

// The span does not own the map, so the entries must outlive the module.
Module::Module(std::span<const ObjectMapEntry> objects) : objects_(objects), classObjects_(objects.size(), nullptr) {}

Module::~Module() { Term(); }

LONG Module::Lock() { return ++locks_; }
LONG Module::Unlock() { return --locks_; }
LONG Module::LockCount() const { return locks_.load(); }

HRESULT Module::DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const ObjectMapEntry& entry = objects_[i];
    if (*entry.clsid != clsid) continue;
    IUnknown* classObject = nullptr;
    {
      // Holding the mutex during creation keeps two threads from filling the same slot twice.
      std::lock_guard lock(mutex_);
      if (!classObjects_[i]) {
        HRESULT hr = entry.createClassObject(*this, entry.createInstance, &classObjects_[i]);
        if (FAILED(hr)) {
          // The slot is cleared so that the next request tries the creation again.
          classObjects_[i] = nullptr;
          return hr;
        }
      }
      classObject = classObjects_[i];
      // This reference is taken under the mutex, so a concurrent Term cannot release the last one
      // before the QueryInterface below.
      classObject->AddRef();
    }
    HRESULT hr = classObject->QueryInterface(riid, object);
    classObject->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT Module::DllCanUnloadNow() const { return LockCount() == 0 ? S_OK : S_FALSE; }

HRESULT Module::DllRegisterServer() {
  const std::string path = LibraryPath();
  if (path.empty()) return E_FAIL;
  for (const ObjectMapEntry& entry : objects_) {
    HRESULT hr = RegisterClassKeys(*entry.clsid, entry.registration, path);
    // Registration stops at the first failure, whereas DllUnregisterServer goes on.
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT Module::DllUnregisterServer() {
  HRESULT result = S_OK;
  for (const ObjectMapEntry& entry : objects_) {
    HRESULT hr = UnregisterClassKeys(*entry.clsid, entry.registration);
    // The remaining classes are still unregistered; the first failure is what the caller sees.
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

HRESULT Module::RegisterClassObjects(DWORD context, DWORD flags) {
  for (const ObjectMapEntry& entry : objects_) {
    IUnknown* classObject = nullptr;
    HRESULT hr = DllGetClassObject(*entry.clsid, IUnknown::iid, reinterpret_cast<void**>(&classObject));
    if (SUCCEEDED(hr)) {
      DWORD cookie = 0;
      hr = CoRegisterClassObject(*entry.clsid, classObject, context, flags, &cookie);
      // CoRegisterClassObject holds its own reference, so the local one is dropped whether or not
      // it succeeded.
      classObject->Release();
      if (SUCCEEDED(hr)) {
        std::lock_guard lock(mutex_);
        registrationCookies_.push_back(cookie);
      }
    }
    if (FAILED(hr)) {
      // Revokes every cookie held so far, so a failure does not leave only part of the map
      // registered.
      RevokeClassObjects();
      return hr;
    }
  }
  return S_OK;
}

HRESULT Module::RevokeClassObjects() {
  std::vector<DWORD> cookies;
  {
    std::lock_guard lock(mutex_);
    // Taking the list out lets the revoking run without the mutex, and a second call finds nothing
    // to revoke.
    cookies.swap(registrationCookies_);
  }
  HRESULT result = S_OK;
  for (DWORD cookie : cookies) {
    HRESULT hr = CoRevokeClassObject(cookie);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

std::string Module::LibraryPath() const {
  namespace fs = std::filesystem;
  Dl_info info{};
  std::error_code ec;
  // The module's own address identifies the binary that contains it, which relies on the Module
  // being a static object there and not on the heap.
  if (::dladdr(this, &info) && info.dli_fname && *info.dli_fname) {
    fs::path path = fs::absolute(info.dli_fname, ec);
    if (!ec && fs::is_regular_file(path, ec)) return path.string();
  }
  // The main program is not always named by a path the loader kept.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

void Module::Term() {
  // The pointers are moved out first so that Release runs without the mutex, which is not
  // recursive. The slots are null afterwards, so calling Term again releases nothing twice.
  std::vector<IUnknown*> kept;
  {
    std::lock_guard lock(mutex_);
    for (IUnknown*& p : classObjects_) {
      if (p) kept.push_back(p);
      p = nullptr;
    }
  }
  for (IUnknown* p : kept) p->Release();
}

}  // namespace vorm::atl
