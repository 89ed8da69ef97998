// The module of a COM server: its map of classes, its lock count, the four
// server entry points and the registration of its classes.
//
// Every library (or program) that builds COM objects with these helpers has
// one Module and names it with VORM_DEFINE_THIS_MODULE, so that its objects
// count in its own lock count whatever other servers the process loaded:
//
//   const vorm::atl::ObjectMapEntry kObjects[] = {
//       vorm::atl::ObjectEntry<CPage>(CLSID_Page, {"Pages.Page.1", "Pages.Page", "Page Class", "Apartment"}),
//   };
//   vorm::atl::Module g_module(kObjects);
//   VORM_DEFINE_THIS_MODULE(g_module)
//   VORM_DEFINE_SERVER_EXPORTS(g_module)  // DllGetClassObject, DllCanUnloadNow,
//                                          // DllRegisterServer, DllUnregisterServer
//
// A program that serves its classes to itself (the word-processor host)
// calls RegisterClassObjects after CoInitialize and RevokeClassObjects before
// CoUninitialize; RegisterClassKeys writes the ProgID keys its clients read.
#pragma once

#include <atomic>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/com/interfaces.h"

namespace vorm::atl {

class Module;

// Creates an object of a class: outer is the aggregating object or null.
using CreatorFunction = HRESULT (*)(IUnknown* outer, REFIID riid, void** object);
// Creates the class object of a class (a class factory around `creator`).
using ClassObjectCreator = HRESULT (*)(Module& module, CreatorFunction creator, IUnknown** classObject);

// What registration writes for a class. Null texts are left out.
struct ClassRegistration {
  const char* progId;                    // "Pages.Page.1"
  const char* versionIndependentProgId;  // "Pages.Page"
  const char* description;               // default value of the class and ProgID keys
  const char* threadingModel;            // "Apartment", "Free", "Both"
};

struct ObjectMapEntry {
  const CLSID* clsid;
  CreatorFunction createInstance;
  ClassObjectCreator createClassObject;
  ClassRegistration registration;
};

// An entry for a class T built on CoClass (coclass.h), which supplies the
// creator and the class-object creator.
template <class T>
ObjectMapEntry ObjectEntry(const CLSID& clsid, ClassRegistration registration) {
  return {&clsid, &T::CreateInstance, &T::CreateClassObject, registration};
}

// Writes HKEY_CLASSES_ROOT\CLSID\{clsid} (default = description,
// InprocServer32 = serverPath with ThreadingModel, ProgID,
// VersionIndependentProgID) and the ProgID keys (CLSID, and CurVer under the
// version-independent one). An empty serverPath leaves InprocServer32 out.
HRESULT RegisterClassKeys(REFCLSID clsid, const ClassRegistration& registration, const std::string& serverPath);
// Removes the keys RegisterClassKeys wrote; HKEY_CLASSES_ROOT\CLSID stays.
HRESULT UnregisterClassKeys(REFCLSID clsid, const ClassRegistration& registration);

class Module {
 public:
  explicit Module(std::span<const ObjectMapEntry> objects);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Live objects and server locks (IClassFactory::LockServer) both count.
  LONG Lock();
  LONG Unlock();
  LONG LockCount() const;

  // The class object of a class in the map, made on first use and kept
  // until the module ends; CLASS_E_CLASSNOTAVAILABLE for other classes.
  HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
  // S_OK when no object lives and no lock is held, else S_FALSE.
  HRESULT DllCanUnloadNow() const;
  // Registers every class of the map, with this module's library as server.
  HRESULT DllRegisterServer();
  HRESULT DllUnregisterServer();

  // Registers every class object with CoRegisterClassObject (for a program
  // that serves its classes in its own process) and revokes them again.
  HRESULT RegisterClassObjects(DWORD context, DWORD flags);
  HRESULT RevokeClassObjects();

  // The full path of the library (or program) this module is part of.
  std::string LibraryPath() const;

  // Releases the kept class objects (done by the destructor too).
  void Term();

 private:
  std::span<const ObjectMapEntry> objects_;
  std::atomic<LONG> locks_{0};
  std::mutex mutex_;
  std::vector<IUnknown*> classObjects_;  // one slot per map entry
  std::vector<DWORD> registrationCookies_;
};

// The module of the binary that calls it. Each library or program defines it
// with VORM_DEFINE_THIS_MODULE; it stays private to that binary.
[[gnu::visibility("hidden")]] Module& ThisModule();

}  // namespace vorm::atl

#define VORM_DEFINE_THIS_MODULE(module) \
  [[gnu::visibility("hidden")]] ::vorm::atl::Module& vorm::atl::ThisModule() { return (module); }

#define VORM_DEFINE_SERVER_EXPORTS(module)                                                                          \
  extern "C" [[gnu::visibility("default")]] HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) { \
    return (module).DllGetClassObject(clsid, riid, object);                                                         \
  }                                                                                                                 \
  extern "C" [[gnu::visibility("default")]] HRESULT DllCanUnloadNow() { return (module).DllCanUnloadNow(); }        \
  extern "C" [[gnu::visibility("default")]] HRESULT DllRegisterServer() { return (module).DllRegisterServer(); }    \
  extern "C" [[gnu::visibility("default")]] HRESULT DllUnregisterServer() { return (module).DllUnregisterServer(); }
