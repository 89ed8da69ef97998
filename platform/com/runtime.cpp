// Apartments, the runtime's shared helpers, OleRun and the reset for tests.
#include "platform/com/runtime.h"

#include <algorithm>

#include "platform/com/errorinfo.h"
#include "platform/com/interfaces.h"
#include "platform/com/oleauto.h"
#include "platform/com/runtime_state.h"
#include "platform/win/taskmem.h"
#include "platform/win/codepage.h"

namespace vorm::com::detail {
namespace {

// A thread's apartment: how often it initialised COM and OLE, and its model.
struct Apartment {
  ULONG comInits = 0;
  // Each successful OleInitialize also adds one to comInits, and OleUninitialize gives both back.
  ULONG oleInits = 0;
  bool multithreaded = false;

  ~Apartment() {
    // A thread that ends inside a multithreaded apartment leaves it.
    if (comInits > 0 && multithreaded) State().multithreadedThreads--;
  }
};

thread_local Apartment t_apartment;

}  // namespace

RuntimeState& State() {
  // The first call builds the state, and the prefixes go in before another thread can see it, so
  // no lock is taken. The installer gets the state as an argument because a call to State() in
  // here would re-enter this initialiser.
  static RuntimeState* state = [] {
    auto* s = new RuntimeState;
    InstallBuiltInMonikerPrefixes(*s);
    return s;
  }();
  return *state;
}

bool ThreadMayUseCom() { return t_apartment.comInits > 0 || State().multithreadedThreads.load() > 0; }

void EndThreadApartment() {
  Apartment& a = t_apartment;
  if (a.comInits > 0 && a.multithreaded) State().multithreadedThreads--;
  // The temporary's comInits is 0, so its destructor leaves the thread count alone. The cleared
  // record likewise keeps the destructor at thread exit from subtracting a second time.
  a = Apartment{};
}

// Recording the description is best effort: whatever fails on the way, the caller still gets its
// own hr back, so `return Fail(...)` works as one statement.
HRESULT Fail(HRESULT hr, const std::string& description) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return hr;
  std::u16string text = Widen(description);
  create->SetGUID(GUID_NULL);
  create->SetDescription(text.data());
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info))) && info) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
  return hr;
}

HRESULT NotInitialized() { return Fail(CO_E_NOTINITIALIZED, "CoInitialize has not been called on this thread."); }

std::string Narrow(LPCOLESTR text) {
  if (!text) return {};
  return vorm::win::FromUtf16(std::u16string_view(text));
}

std::string Narrow(const std::u16string& text) { return vorm::win::FromUtf16(text); }

std::u16string Widen(const std::string& text) { return vorm::win::ToUtf16(text); }

LPOLESTR TaskString(const std::u16string& text) {
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!out) return nullptr;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return out;
}

std::u16string Fold(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace vorm::com::detail

using namespace vorm::com::detail;

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
  if (reserved) return E_INVALIDARG;
  // COINIT_MULTITHREADED is 0, so the model is read from the absence of the apartment flag; the
  // other flags play no part.
  const bool multithreaded = (coInit & COINIT_APARTMENTTHREADED) == 0;
  Apartment& a = t_apartment;
  if (a.comInits > 0) {
    if (a.multithreaded != multithreaded) return RPC_E_CHANGED_MODE;
    ++a.comInits;
    return S_FALSE;
  }
  a.comInits = 1;
  a.multithreaded = multithreaded;
  // Reached on a thread's first initialisation only, so the counter counts threads and not calls.
  if (multithreaded) State().multithreadedThreads++;
  return S_OK;
}

void CoUninitialize() {
  Apartment& a = t_apartment;
  // An unbalanced call is ignored; otherwise the unsigned count would wrap.
  if (a.comInits == 0) return;
  if (--a.comInits == 0) {
    if (a.multithreaded) State().multithreadedThreads--;
    a.multithreaded = false;
  }
}

HRESULT OleInitialize(LPVOID reserved) {
  HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return hr;
  // The answer follows the OLE count alone: after a plain CoInitialize, the first OleInitialize
  // still answers S_OK.
  return ++t_apartment.oleInits == 1 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  Apartment& a = t_apartment;
  // Without this check a surplus call would give back an initialisation that CoInitialize made.
  if (a.oleInits == 0) return;
  --a.oleInits;
  CoUninitialize();
}

HRESULT OleRun(IUnknown* object) {
  if (!object) return E_INVALIDARG;
  IRunnableObject* runnable = nullptr;
  if (FAILED(object->QueryInterface(IRunnableObject::iid, reinterpret_cast<void**>(&runnable))) || !runnable)
    return S_OK;
  HRESULT hr = runnable->Run(nullptr);
  runnable->Release();
  return hr;
}

namespace vorm::com {

void ResetRuntimeForTests() {
  RuntimeState& state = State();
  // References are collected under the lock and released after it, since a Release may run code
  // that calls back into the runtime and needs the same non-recursive mutex.
  std::vector<IUnknown*> released;
  {
    std::lock_guard lock(state.mutex);
    for (auto& c : state.classes) released.push_back(c.object);
    state.classes.clear();
    state.nextClassCookie = 1;
    for (auto& r : state.running) {
      released.push_back(r.object);
      released.push_back(r.moniker);
    }
    state.running.clear();
    state.nextRunningCookie = 1;
    state.monikerPrefixes.clear();
    // The mutex is held here, so the installer must not lock it.
    InstallBuiltInMonikerPrefixes(state);
  }
  for (IUnknown* p : released) p->Release();
  // Comes after the releases, so that a library whose last objects sat in the tables can agree to
  // unload.
  FreeUnusedLibraries();
  EndThreadApartment();
  SetErrorInfo(0, nullptr);
}

}  // namespace vorm::com
