// The COM runtime's process-wide state, kept in one place so that tests can
// put it back (vorm::com::ResetRuntimeForTests), and the helpers its parts
// share. Internal to platform/com.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"

namespace vorm::com::detail {

// A class object registered by the process itself (CoRegisterClassObject).
struct RegisteredClass {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;  // one reference held
  DWORD context;
  DWORD flags;
};

// A server library loaded for its classes; kept until it allows unloading.
struct LoadedLibrary {
  std::string name;  // as the registry gave it
  HMODULE module;
  LPFNGETCLASSOBJECT getClassObject;
  LPFNCANUNLOADNOW canUnloadNow;  // null: the library stays loaded
  int callsInProgress = 0;        // calls of the runtime into the library; it stays while any runs
};

// An entry of the running-object table.
struct RunningObject {
  DWORD cookie;
  std::u16string key;  // the moniker's display name, folded to lower case
  IUnknown* object;    // one reference held
  IMoniker* moniker;   // one reference held
};

struct MonikerPrefix {
  std::u16string key;  // the prefix, folded to lower case
  MonikerFactory factory;
};

struct RuntimeState {
  std::mutex mutex;  // guards the tables below; never held while calling an object
  std::vector<RegisteredClass> classes;
  DWORD nextClassCookie = 1;
  std::vector<std::shared_ptr<LoadedLibrary>> libraries;
  std::vector<RunningObject> running;
  DWORD nextRunningCookie = 1;
  std::vector<MonikerPrefix> monikerPrefixes;
  // Threads in a multithreaded apartment; while there is one, threads that
  // never initialised COM may use it too (they join that apartment).
  std::atomic<int> multithreadedThreads{0};
};

// The one state of the process. Never destroyed: libraries and objects it
// refers to may be gone by the time static destructors run.
RuntimeState& State();

// The built-in moniker prefixes, installed at start and by the reset.
void InstallBuiltInMonikerPrefixes(RuntimeState& state);

// True when the calling thread may use COM: it initialised an apartment, or
// a multithreaded apartment exists in the process.
bool ThreadMayUseCom();
// Ends the calling thread's apartment, however often it was initialised.
void EndThreadApartment();

// Unloads the server libraries whose DllCanUnloadNow answers S_OK.
void FreeUnusedLibraries();

// Leaves `description` as the thread's error information and returns hr.
HRESULT Fail(HRESULT hr, const std::string& description);
// CO_E_NOTINITIALIZED with its description.
HRESULT NotInitialized();

// Text conversions at the COM boundary (process code page <-> UTF-16).
std::string Narrow(LPCOLESTR text);
std::string Narrow(const std::u16string& text);
std::u16string Widen(const std::string& text);
// A CoTaskMemAlloc'ed copy of `text`, or null when memory is short.
LPOLESTR TaskString(const std::u16string& text);
// ASCII letters folded to lower case, for names compared without regard to case.
std::u16string Fold(std::u16string text);

// The runtime's own small objects count their references with this.
class RefCount {
 public:
  ULONG Add() { return ++count_; }
  ULONG Drop() { return --count_; }

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace vorm::com::detail
