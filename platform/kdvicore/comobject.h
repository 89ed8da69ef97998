// The COM objects of the core: reference counting and QueryInterface over a
// list of interfaces, IDispatch without type information (clients bind by
// vtable slot), error information for every method, and the one way a
// method turns a failure into its HRESULT.
//
// Inside the core a failure is thrown: CoreError for the core's own (its
// text becomes the error information), AdapterFailure for an adapter's (the
// adapter's HRESULT and error information go to the caller unchanged).
// Guard, around every method body, catches them and nothing escapes a COM
// method.
#pragma once

#include <atomic>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/com/atl/dispatchless.h"
#include "platform/com/atl/text.h"
#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"

namespace vorm::kdvi {

// The class of KDVICore.Session; the source of the core's error information.
inline constexpr CLSID CLSID_CoreSession = VORM_GUID("{823A09BE-C144-4EAC-A170-2AC68FDEA828}");

class CoreError : public std::runtime_error {
 public:
  CoreError(HRESULT hr, const std::string& text) : std::runtime_error(text), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

struct AdapterFailure {
  HRESULT hr;
};

// Sets the core's error information and returns hr.
HRESULT Report(HRESULT hr, const std::string& text, REFIID iid);

// Throws AdapterFailure for a failed adapter call, keeping the adapter's
// error information (or, when it left none, saying which call failed).
void CheckAdapter(HRESULT hr, const std::string& domain, const char* call);

// Runs a method body; a failure becomes the HRESULT with error information.
template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  try {
    return body();
  } catch (const AdapterFailure& failure) {
    return failure.hr;
  } catch (const CoreError& error) {
    return Report(error.hr(), error.what(), iid);
  } catch (const _com_error& error) {
    return Report(error.Error(), static_cast<const char*>(error.Description()), iid);
  } catch (const std::bad_alloc&) {
    return Report(E_OUTOFMEMORY, "The data-services core ran out of memory", iid);
  }
}

// Locks and unlocks the core's module while an object lives.
void LockModule();
void UnlockModule();

using vorm::atl::Dispatchless;

// Every method of the core's objects leaves error information on failure.
class ReportsErrors : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
};

// An object of the interfaces I...; created with one reference (Make).
template <class... I>
class Object : public I... {
 public:
  Object() { LockModule(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { UnlockModule(); }

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    IUnknown* found = nullptr;
    if (riid == IUnknown::iid) found = identity();
    ((found == nullptr && Answers<I>(riid) ? (found = static_cast<I*>(this), 0) : 0), ...);
    if (found == nullptr) return QueryOwn(riid, out);
    found->AddRef();
    *out = found;
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  // A reference, unless the object is already on its way out (a table that
  // finds objects by key may meet one whose last reference just went).
  bool TryAddRef() {
    ULONG count = references_.load();
    while (count != 0)
      if (references_.compare_exchange_weak(count, count + 1)) return true;
    return false;
  }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Further identifiers a class answers (its own object, for the core).
  virtual HRESULT QueryOwn(REFIID, void**) { return E_NOINTERFACE; }

 private:
  template <class J>
  static bool Answers(REFIID riid) {
    if constexpr (std::is_base_of_v<IDispatch, J>)
      if (riid == IDispatch::iid) return true;
    return riid == J::iid;
  }
  IUnknown* identity() {
    using First = std::tuple_element_t<0, std::tuple<I...>>;
    return static_cast<IUnknown*>(static_cast<First*>(this));
  }

  std::atomic<ULONG> references_{1};
};

// A new object of class T, as its interface pointer P.
template <class P, class T, class... A>
_com_ptr_t<P> Make(A&&... arguments) {
  return _com_ptr_t<P>(static_cast<P*>(new T(std::forward<A>(arguments)...)), false);
}

// The core's own object behind an interface a client hands back, found by
// the class's private identifier kOwn; null for another object.
template <class T>
T* OwnObject(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* own = nullptr;
  if (FAILED(object->QueryInterface(T::kOwn, &own)) || own == nullptr) return nullptr;
  T* result = static_cast<T*>(own);
  result->Release();  // the caller's reference keeps it alive
  return result;
}

// Answers kOwn with the object itself; for QueryOwn.
template <class T>
HRESULT AnswerOwn(T* self, REFIID riid, void** out) {
  if (riid != T::kOwn) return E_NOINTERFACE;
  self->AddRef();
  *out = self;
  return S_OK;
}

// Texts and indexes at the COM boundary, as every server of ours reads them.
using vorm::atl::IndexOf;
using vorm::atl::Narrow;
using vorm::atl::ValueText;
using vorm::atl::Widen;

}  // namespace vorm::kdvi
