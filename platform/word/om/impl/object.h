// What every object of the object model is built on: the COM object root
// with its interface table and dispatch, error information, and the guard
// that turns what a member throws into an HRESULT with a description.
// Internal to the object model.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/object.h"
#include "platform/com/atl/objectroot.h"
#include "platform/com/comdef.h"
#include "platform/word/docx/error.h"
#include "platform/word/om/reportsteps.h"
#include "platform/word/om/wordom.h"

namespace vorm::word::om {

// A failure inside a member: the HRESULT and the description the caller gets.
class Failure : public std::runtime_error {
 public:
  Failure(HRESULT hr, const std::string& what) : std::runtime_error(what), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

[[noreturn]] void Fail(HRESULT hr, const std::string& what);
[[noreturn]] void FailDeleted();

vorm::atl::ErrorAnswer AnswerFailure(const Failure& failure);
vorm::atl::ErrorAnswer AnswerWordError(const vorm::word::WordError& error);
vorm::atl::ErrorAnswer AnswerComError(const _com_error& error);

// The object model's failures: what a member throws becomes its HRESULT,
// with its description as the thread's error information.
struct WordErrors {
  using Rows = std::tuple<vorm::atl::Catch<Failure, &AnswerFailure>, vorm::atl::Catch<vorm::word::WordError, &AnswerWordError>,
                          vorm::atl::Catch<_com_error, &AnswerComError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "Out of memory.";
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid);
};

// Runs a member's body; what it throws becomes the HRESULT.
template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  return vorm::atl::Guard<WordErrors>(iid, [&] {
    body();
    return S_OK;
  });
}

// The place an out parameter points to; E_POINTER when it is null.
template <class T>
T& Out(T* p) {
  if (!p) Fail(E_POINTER, "a result pointer is null");
  return *p;
}

// A new object with one reference for the caller.
template <class T, class... A>
T* New(A&&... args) {
  auto* p = new atl::ComObject<T>(std::forward<A>(args)...);
  UnknownOf<T>(p)->AddRef();
  return p;
}

// Hands a new object to an out parameter as interface I.
template <class I, class T>
void Give(I** out, T* object) {
  Out(out) = static_cast<I*>(object);
}

// The base of an object with one dual interface Itf, implemented by T.
template <class T, class Itf>
class Object : public atl::ObjectRoot, public atl::DispatchImpl<T, Itf>, public ISupportErrorInfo {
 public:
  using PrimaryInterface = Itf;

  VORM_BEGIN_INTERFACE_TABLE(Object)
  VORM_INTERFACE(Itf)
  VORM_INTERFACE2(IDispatch, Itf)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == Itf::iid ? S_OK : S_FALSE; }

  // The object model's objects are made and used on the word processor's
  // thread only, as the objects of a single-threaded apartment are, so
  // their references are counted without the processor's locked
  // instructions (ComObject calls these, not the root's): a report asks for
  // its selection hundreds of times a record, and a locked count costs as
  // much as twenty plain ones.
  ULONG InternalAddRef() { return ++refs_; }
  ULONG InternalRelease() { return --refs_; }
  void MarkDestroying() { refs_ = kDestroying; }

 protected:
  template <class F>
  static HRESULT Safely(F&& body) noexcept {
    return Guard(Itf::iid, std::forward<F>(body));
  }

 private:
  static constexpr ULONG kDestroying = 1UL << 30;
  ULONG refs_ = 0;
};

// An interface table's row for I, one of the report steps (reportsteps.h)
// that T implements: answered while the steps are offered.
template <class T, class I>
HRESULT AnswerReportStep(void* object, REFIID, void** out) {
  if (!ReportStepsOffered()) return E_NOINTERFACE;
  I* step = static_cast<I*>(static_cast<T*>(object));
  step->AddRef();
  *out = step;
  return S_OK;
}

// AddRef and Release of an implementation object, through its interface.
template <class T>
IUnknown* UnknownOf(T* p) {
  if constexpr (requires { typename T::PrimaryInterface; }) return static_cast<typename T::PrimaryInterface*>(p);
  else return p;
}

// A new reference to an implementation object (or null), for a caller.
template <class T>
T* Share(T* p) {
  if (p) UnknownOf(p)->AddRef();
  return p;
}

// Holds one counted reference to an implementation object.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p, bool addRef = true) : p_(p) {
    if (p_ && addRef) UnknownOf(p_)->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~Ref() {
    if (p_) UnknownOf(p_)->Release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // A new reference for a caller.
  T* share() const { return Share(p_); }

 private:
  T* p_ = nullptr;
};

// Conversions of arguments.
// Texts of the model and file names are UTF-8 whatever the process code page.
std::string Utf8(BSTR text);
// The characters of a text, as Utf8 reads them (a lone surrogate as U+FFFD).
std::u32string Chars(BSTR text);
// The characters of a text in the process code page, up to its first zero
// byte, as Chars reads a BSTR made from it; into `out`, whose room is kept.
void CodePageChars(std::string_view text, std::u32string& out);
BSTR NewBstr(const std::string& utf8);
bool IsMissing(const VARIANT* v);            // omitted (or null) optional argument
// An optional argument as a number, a boolean, a text; `fallback` when omitted.
LONG LongArg(const VARIANT* v, LONG fallback, const char* name);
bool BoolArg(const VARIANT* v, bool fallback, const char* name);
std::string TextArg(const VARIANT* v, const std::string& fallback, const char* name);
// The object a VARIANT holds (VT_DISPATCH, VT_UNKNOWN, by reference too), or null.
IUnknown* ObjectArg(const VARIANT* v);
VARIANT_BOOL Bool(bool b);

}  // namespace vorm::word::om

// Dispatch of the object model's own interface types: arguments that are
// objects and results that are objects.
namespace vorm::atl {

template <class I>
concept WordObjectInterface = std::is_base_of_v<IDispatch, I> && !std::is_same_v<I, IDispatch>;

template <class I>
  requires WordObjectInterface<I>
struct DispParam<I*, void> {
  I* value = nullptr;
  HRESULT Bind(DispArgs& args, UINT i) {
    VARIANT temp{};
    HRESULT hr = args.Coerce(i, VT_UNKNOWN, temp);
    if (FAILED(hr)) return hr;
    if (temp.punkVal) hr = temp.punkVal->QueryInterface(I::iid, reinterpret_cast<void**>(&value));
    ClearVariant(temp);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
  }
  I* Get() { return value; }
  void Finish(DispArgs&, UINT, bool) {
    if (value) value->Release();
  }
};

template <class I>
  requires WordObjectInterface<I>
struct DispResult<I**> {
  I* value = nullptr;
  I** Get() { return &value; }
  void Store(VARIANT* result) {
    if (result) {
      result->vt = VT_DISPATCH;
      result->pdispVal = value;
    } else if (value) {
      value->Release();
    }
  }
};

}  // namespace vorm::atl
