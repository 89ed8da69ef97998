// What every adapter library does when it is registered or removed: the
// adapter key under which the data-services core finds it,
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\<key>
//     Name <the domain's name>, ConnectData <what the core creates>
// and the four exports of the library (class object, unloading, and
// registration of its classes followed by the adapter key).
//
// Writing the key again keeps other values an adapter stores there (its
// settings), where clearing the key first would drop them: set-up runs
// registration again on every install over an earlier one, and a setting
// the administrator chose must not fall back to its default for that.
// Removing it removes the key whole, then each parent that is left empty;
// a key that is not there is no failure. Failures answer the registry's
// error as an HRESULT, unregistration's too: set-up reports a removal that
// failed and ends with a failure, and an answer of success would leave the
// administrator believing that nothing of the adapter is registered any
// more while the core still finds it.
#pragma once

#include <string>

#include "platform/com/atl/module.h"

// The key of all adapters, and the key of one.
inline constexpr const char* kFRWAdaptersKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters";
std::string FRWAdapterKey(const char* key);

HRESULT WriteAdapterKey(const char* key, const char* name, const char* connectData);
// The empty "Programmable" key of the adapter's class
// (HKEY_CLASSES_ROOT\CLSID\<classId>\Programmable), which every adapter
// writes with its class; `classId` in braces.
HRESULT WriteProgrammableKey(const char* classId);
HRESULT RemoveAdapterKey(const char* key);

// The exports of an adapter library whose COM module is `module`; `writeKeys`
// and `removeKeys` (HRESULT()) add and take away what it registers beyond
// its classes. Unregistering removes the classes even when the keys fail.
#define FRW_DEFINE_ADAPTER_EXPORTS(module, writeKeys, removeKeys) \
  FRW_DEFINE_ADAPTER_EXPORTS_REPLACING(module, [] { return S_OK; }, writeKeys, removeKeys)

// The same for a library whose registration first clears what an earlier
// one left (`clearKeys`, HRESULT(), run before its classes are written).
#define FRW_DEFINE_ADAPTER_EXPORTS_REPLACING(module, clearKeys, writeKeys, removeKeys)                              \
  extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) { \
    return (module).DllGetClassObject(clsid, riid, object);                                                         \
  }                                                                                                                 \
  extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() { return (module).DllCanUnloadNow(); }        \
  extern "C" [[gnu::visibility("default")]] HRESULT DllRegisterServer() {                                           \
    HRESULT hr = (clearKeys)();                                                                                     \
    if (SUCCEEDED(hr)) hr = (module).DllRegisterServer();                                                           \
    return FAILED(hr) ? hr : (writeKeys)();                                                                         \
  }                                                                                                                 \
  extern "C" [[gnu::visibility("default")]] HRESULT DllUnregisterServer() {                                         \
    const HRESULT classes = (module).DllUnregisterServer();                                                         \
    const HRESULT keys = (removeKeys)();                                                                            \
    return FAILED(classes) ? classes : keys;                                                                        \
  }
