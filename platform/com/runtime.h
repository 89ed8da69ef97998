// The COM runtime: apartments, creating objects of registered classes, class
// registration in process, ProgIDs, the running-object table, binding by
// display name and the free-threaded marshaler.
//
// Every server is served in process. CoGetClassObject first asks the class
// objects the process registered itself (CoRegisterClassObject), then loads
// the library that HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names (a path
// or a Windows-style name, mapped by LoadLibrary) and asks its
// DllGetClassObject, whatever class context the caller gave. A library is
// loaded once and kept until CoFreeUnusedLibraries finds that its
// DllCanUnloadNow allows unloading.
//
// Failures the runtime finds itself (an unknown ProgID, an unregistered
// class, a library that cannot be loaded, ...) leave a description in the
// thread's error information, so callers that show COM errors can say what
// went wrong.
#pragma once

#include <string>

#include "platform/com/interfaces.h"

enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
};
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

enum COINIT : DWORD {
  COINIT_MULTITHREADED = 0x0,
  COINIT_APARTMENTTHREADED = 0x2,
  COINIT_DISABLE_OLE1DDE = 0x4,
  COINIT_SPEED_OVER_MEMORY = 0x8,
};

enum REGCLS : DWORD {
  REGCLS_SINGLEUSE = 0,
  REGCLS_MULTIPLEUSE = 1,
  REGCLS_MULTI_SEPARATE = 2,
  REGCLS_SUSPENDED = 4,
};

#define ACTIVEOBJECT_STRONG 0x0
#define ACTIVEOBJECT_WEAK 0x1

#define ROTFLAGS_REGISTRATIONKEEPSALIVE 0x1
#define ROTFLAGS_ALLOWANYCLIENT 0x2

#ifndef MK_S_MONIKERALREADYREGISTERED
#define MK_S_MONIKERALREADYREGISTERED VORM_HR(0x000401E7)
#endif

// Where a remote server would run; accepted and ignored, since every server
// runs in process.
struct COSERVERINFO;

// Options of a bind; accepted and otherwise ignored (binding is immediate).
struct BIND_OPTS {
  DWORD cbStruct;  // sizeof(BIND_OPTS)
  DWORD grfFlags;
  DWORD grfMode;
  DWORD dwTickCountDeadline;
};

// Objects that must be put into their running state after creation answer
// this interface; OleRun calls Run.
struct IRunnableObject : IUnknown {
  static constexpr IID iid = VORM_GUID("{00000126-0000-0000-C000-000000000046}");
  virtual HRESULT GetRunningClass(CLSID* clsid) = 0;
  virtual HRESULT Run(IBindCtx* context) = 0;
  virtual BOOL IsRunning() = 0;
  virtual HRESULT LockRunning(BOOL lock, BOOL lastUnlockCloses) = 0;
  virtual HRESULT SetContainedObject(BOOL contained) = 0;
};

// The entry points of an in-process server library.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID riid, LPVOID* object);
using LPFNCANUNLOADNOW = HRESULT (*)();

// Apartments. The first initialisation of a thread answers S_OK, each later
// one with the same model S_FALSE (and must be balanced by CoUninitialize);
// another model answers RPC_E_CHANGED_MODE and counts nothing.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// OLE needs a single-threaded apartment: OleInitialize initialises one (or
// joins the thread's) and fails with RPC_E_CHANGED_MODE on a multithreaded one.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

// Creation. On a thread that has not initialised COM, CoCreateInstance,
// CoGetClassObject, CoRegisterClassObject, GetRunningObjectTable,
// RegisterActiveObject, GetActiveObject and CoGetObject answer
// CO_E_NOTINITIALIZED, unless some thread of the process has a multithreaded
// apartment (which such threads join implicitly). Revoking works on any thread.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID riid, LPVOID* object);
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, LPDWORD cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Unloads every loaded server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// Class names. A ProgID is HKEY_CLASSES_ROOT\<ProgID>\CLSID; a version-
// independent ProgID without a CLSID of its own is followed through CurVer.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);  // CoTaskMemAlloc'ed
// CLSIDFromString and the other GUID text functions are declared in guid.h;
// CLSIDFromString also takes a ProgID, as the platform's does.

// Puts an object into its running state: IRunnableObject::Run when the object
// has that interface, else nothing (S_OK).
HRESULT OleRun(IUnknown* object);

// The running-object table. Entries are found by the display name of their
// moniker (compared without regard to case); the table holds a reference to
// each registered object until it is revoked.
HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table);
// Active objects are the table's entries under the item moniker "!{CLSID}".
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, LPDWORD cookie);
HRESULT RevokeActiveObject(DWORD cookie, LPVOID reserved);
HRESULT GetActiveObject(REFCLSID clsid, LPVOID reserved, IUnknown** object);

// Monikers and binding by display name.
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context);
// An item moniker: display name = delimiter + item. It binds to the object
// the running-object table holds under that name.
HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** moniker);
// A class moniker: display name "clsid:XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX:".
// It binds to the class object.
HRESULT CreateClassMoniker(REFCLSID clsid, IMoniker** moniker);
// Parses a display name through the table of moniker prefixes (below).
HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR displayName, ULONG* eaten, IMoniker** moniker);
// Parses the display name and binds the moniker to the object, asking for riid.
HRESULT CoGetObject(LPCWSTR displayName, BIND_OPTS* options, REFIID riid, void** object);

// The free-threaded marshaler: an object that answers only IUnknown and
// IMarshal. Marshalling never happens in process, so its IMarshal methods do
// nothing. Created inside an outer object, its IMarshal delegates IUnknown to
// that object; the outer object keeps the returned inner IUnknown and answers
// IMarshal queries through it.
HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler);

namespace vorm::com {

// The table of moniker prefixes that MkParseDisplayName and CoGetObject use.
// A display name is parsed by the factory of the longest prefix it starts
// with (compared without regard to case). The runtime registers:
//   "clsid:"  class monikers ("clsid:" + GUID with or without braces, an
//             optional ":" at the end), binding to the class object;
//   "!"       item monikers of the running-object table ("!{...}").
// Other layers add their own (a bridge server's "Name:" monikers, say). The
// factory receives the whole display name, sets `eaten` to the number of
// characters it used and returns a new moniker, or a failure (MK_E_SYNTAX).
using MonikerFactory = HRESULT (*)(const std::u16string& displayName, ULONG* eaten, IMoniker** moniker);
// Adds or replaces the factory of a prefix. A null factory removes it.
void RegisterMonikerPrefix(const std::string& prefix, MonikerFactory factory);

// Puts the runtime's process-wide state back as it was at start, for tests:
// revokes the registered class objects and every running-object table entry
// (releasing their objects), restores the built-in moniker prefixes, unloads
// the server libraries that allow it, and ends the calling thread's
// apartment. Libraries with live objects stay loaded.
void ResetRuntimeForTests();

}  // namespace vorm::com
