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

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "platform/com/atl/dispatchless.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/serverobject.h"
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

vorm::atl::ErrorAnswer AnswerAdapterFailure(const AdapterFailure& failure);
vorm::atl::ErrorAnswer AnswerCoreError(const CoreError& error);

// The core's failures, for the guard around every method body: an
// adapter's failure goes to the caller with the adapter's error information.
struct CoreErrors {
  using Rows = std::tuple<vorm::atl::Catch<AdapterFailure, &AnswerAdapterFailure>,
                          vorm::atl::Catch<CoreError, &AnswerCoreError>,
                          vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The data-services core ran out of memory";
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) { return kdvi::Report(hr, text, iid); }
};

// Runs a method body; a failure becomes the HRESULT with error information.
template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  return vorm::atl::Guard<CoreErrors>(iid, std::forward<F>(body));
}

using vorm::atl::Dispatchless;

// Every method of the core's objects leaves error information on failure.
using ReportsErrors = vorm::atl::SupportsErrorInfo;

// An object of the interfaces I..., made with one reference (Make); a
// class answers further identifiers (its own object) in QueryOther.
template <class... I>
using Object = vorm::atl::ServerObject<I...>;

using vorm::atl::Make;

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

// Answers kOwn with the object itself; for QueryOther.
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
