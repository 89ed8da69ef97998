// IDispatch driven by a table of members, for dual interfaces (the members
// are the interface's own methods, also called through the vtable) and for
// pure dispatch objects (the members are plain member functions).
//
//   class CPage : public vorm::atl::ObjectRoot, public vorm::atl::DispatchImpl<CPage, IPage> {
//    public:
//     static const vorm::atl::DispMember* DispatchTable() {
//       using namespace vorm::atl;
//       static const DispMember table[] = {
//           // HRESULT Find(BSTR text, VARIANT start, LONG* found): Start may be left out
//           DispMethodResult<CPage, &CPage::Find>("Find", 1, "Text,Start", 1),
//           DispGet<CPage, &CPage::get_Title>("Title", 2),  // HRESULT get_Title(BSTR*)
//           DispPut<CPage, &CPage::put_Title>("Title", 2),  // HRESULT put_Title(BSTR)
//           {}};
//       return table;
//     }
//     ...
//   };
//
// A member's parameters are read from the C++ signature:
//   LONG, SHORT (taken as VARIANT_BOOL), BYTE, CHAR, USHORT, ULONG, LONGLONG,
//   ULONGLONG, FLOAT, DOUBLE, CY, BSTR, IDispatch*, IUnknown*
//       an input, converted with VariantChangeType (DISP_E_TYPEMISMATCH and
//       the argument's index in argErr when it cannot be);
//   VARIANT   the caller's argument as it came (not to be freed);
//   pointer to one of the above, VARIANT*
//       a by-reference argument: the caller's own storage when it passed that
//       type by reference, else a converted copy that is written back into a
//       VARIANT the caller passed by reference;
//   with DispMethodResult and DispGet the last parameter is the result.
// Parameter names (comma-separated) serve named arguments; `optional` trailing
// parameters may be left out and then arrive as VT_ERROR/DISP_E_PARAMNOTFOUND
// (so they are VARIANTs). A property's put value is the named argument
// DISPID_PROPERTYPUT. Names are matched without regard to case.
//
// A member that fails and leaves error information (CoClass::Error) makes
// Invoke fill EXCEPINFO and answer DISP_E_EXCEPTION; a failure without error
// information is returned as it is.
// Converting an argument may ask an object for its value, which may fail any
// way: what that throws (or a member that has no guard of its own) is
// answered as the guard answers it (guard.h), never passed to the caller.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/interfaces.h"

namespace vorm::atl {

class DispArgs;
using DispInvoker = HRESULT (*)(void* object, DispArgs& args, VARIANT* result);

struct DispMember {
  const char* name;        // null ends a table
  DISPID dispid;
  WORD kind;               // DISPATCH_METHOD, _PROPERTYGET, _PROPERTYPUT or _PROPERTYPUTREF
  UINT paramCount;         // what the caller passes, a put value included
  UINT optionalCount;      // trailing parameters that may be left out
  const char* paramNames;  // comma-separated, or null
  DispInvoker invoke;
};

// The arguments of one call, in parameter order, as the invokers see them.
class DispArgs {
 public:
  // slots[i]: argument of parameter i; positions[i]: its index in rgvarg.
  DispArgs(VARIANTARG* const* slots, const UINT* positions, UINT count, UINT* argErr);

  VARIANTARG& Raw(UINT i) { return *slots_[i]; }
  // Argument i converted to vt into `out` (an empty VARIANT).
  HRESULT Coerce(UINT i, VARTYPE vt, VARIANT& out);
  // Where a by-reference parameter of type vt writes: the caller's storage
  // when argument i is VT_BYREF|vt, else `temp`, filled from the argument.
  HRESULT Reference(UINT i, VARTYPE vt, VARIANT& temp, void*& where);
  // After the call: writes `temp` back where the caller expects it (when the
  // call succeeded) and frees what is left in it.
  void Finish(UINT i, VARTYPE vt, VARIANT& temp, bool succeeded);

  bool ConversionFailed() const { return conversionFailed_; }

 private:
  enum class RefMode : unsigned char { kNone, kCaller, kVariant, kCopy };
  VARIANTARG* const* slots_;
  const UINT* positions_;
  UINT* argErr_;
  bool conversionFailed_ = false;
  std::vector<RefMode> modes_;
};

// How a C++ type travels in a VARIANT.
template <class V>
struct VarTraits;
#define VORM_VAR_TRAITS(Type, Vt, field)                \
  template <>                                           \
  struct VarTraits<Type> {                              \
    static constexpr VARTYPE vt = Vt;                   \
    static Type& Of(VARIANT& v) { return v.field; }     \
  };
VORM_VAR_TRAITS(LONG, VT_I4, lVal)
VORM_VAR_TRAITS(SHORT, VT_BOOL, boolVal)
VORM_VAR_TRAITS(BYTE, VT_UI1, bVal)
VORM_VAR_TRAITS(CHAR, VT_I1, cVal)
VORM_VAR_TRAITS(USHORT, VT_UI2, uiVal)
VORM_VAR_TRAITS(ULONG, VT_UI4, ulVal)
VORM_VAR_TRAITS(LONGLONG, VT_I8, llVal)
VORM_VAR_TRAITS(ULONGLONG, VT_UI8, ullVal)
VORM_VAR_TRAITS(FLOAT, VT_R4, fltVal)
VORM_VAR_TRAITS(DOUBLE, VT_R8, dblVal)
VORM_VAR_TRAITS(CY, VT_CY, cyVal)
VORM_VAR_TRAITS(BSTR, VT_BSTR, bstrVal)
VORM_VAR_TRAITS(IDispatch*, VT_DISPATCH, pdispVal)
VORM_VAR_TRAITS(IUnknown*, VT_UNKNOWN, punkVal)
#undef VORM_VAR_TRAITS

template <class V, class = void>
struct HasVarTraits : std::false_type {};
template <class V>
struct HasVarTraits<V, std::void_t<decltype(VarTraits<V>::vt)>> : std::true_type {};

void ClearVariant(VARIANT& v);

// One parameter of a member while a call runs.
template <class P, class = void>
struct DispParam {
  static_assert(sizeof(P) == 0, "this parameter type cannot be passed through IDispatch");
};

template <class V>
struct DispParam<V, std::enable_if_t<HasVarTraits<V>::value>> {
  VARIANT temp{};
  HRESULT Bind(DispArgs& args, UINT i) { return args.Coerce(i, VarTraits<V>::vt, temp); }
  V Get() { return VarTraits<V>::Of(temp); }
  void Finish(DispArgs&, UINT, bool) { ClearVariant(temp); }
};

template <class V>
struct DispParam<V*, std::enable_if_t<HasVarTraits<V>::value>> {
  VARIANT temp{};
  void* where = nullptr;
  HRESULT Bind(DispArgs& args, UINT i) { return args.Reference(i, VarTraits<V>::vt, temp, where); }
  V* Get() { return static_cast<V*>(where); }
  void Finish(DispArgs& args, UINT i, bool succeeded) { args.Finish(i, VarTraits<V>::vt, temp, succeeded); }
};

template <>
struct DispParam<VARIANT> {
  VARIANT* arg = nullptr;
  HRESULT Bind(DispArgs& args, UINT i) {
    arg = &args.Raw(i);
    return S_OK;
  }
  VARIANT Get() { return *arg; }
  void Finish(DispArgs&, UINT, bool) {}
};

template <>
struct DispParam<VARIANT*> {
  VARIANT* arg = nullptr;
  HRESULT Bind(DispArgs& args, UINT i) {
    arg = &args.Raw(i);
    if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) arg = arg->pvarVal;
    return S_OK;
  }
  VARIANT* Get() { return arg; }
  void Finish(DispArgs&, UINT, bool) {}
};

// The result parameter of a member.
template <class P>
struct DispResult {
  static_assert(sizeof(P) == 0, "a result parameter must be a pointer to a type IDispatch can return");
};

template <class V>
struct DispResult<V*> {
  static_assert(HasVarTraits<V>::value, "this result type cannot be returned through IDispatch");
  V value{};
  V* Get() { return &value; }
  void Store(VARIANT* result) {
    VARIANT v{};
    v.vt = VarTraits<V>::vt;
    VarTraits<V>::Of(v) = value;
    if (result)
      *result = v;
    else
      ClearVariant(v);
  }
};

template <>
struct DispResult<VARIANT*> {
  VARIANT value{};
  VARIANT* Get() { return &value; }
  void Store(VARIANT* result) {
    if (result)
      *result = value;
    else
      ClearVariant(value);
  }
};

template <class M>
struct MemberSignature;
template <class R, class C, class... A>
struct MemberSignature<R (C::*)(A...)> {
  static constexpr UINT arity = sizeof...(A);
};

template <class T, class R, class C, class... A, class... Q>
HRESULT CallMember(T* self, R (C::*method)(A...), Q&&... values) {
  if constexpr (std::is_void_v<R>) {
    (self->*method)(std::forward<Q>(values)...);
    return S_OK;
  } else {
    return (self->*method)(std::forward<Q>(values)...);
  }
}

template <class T, class R, class C, class... A, std::size_t... I>
HRESULT CallWithArguments(T* self, R (C::*method)(A...), DispArgs& args, VARIANT* result, bool withResult,
                          std::index_sequence<I...>) {
  using Types = std::tuple<A...>;
  std::tuple<DispParam<std::remove_cv_t<std::tuple_element_t<I, Types>>>...> params;
  HRESULT hr = S_OK;
  ((SUCCEEDED(hr) ? (hr = std::get<I>(params).Bind(args, I), 0) : 0), ...);
  if (SUCCEEDED(hr)) {
    if constexpr (sizeof...(I) < sizeof...(A)) {
      DispResult<std::tuple_element_t<sizeof...(A) - 1, Types>> out;
      hr = CallMember(self, method, std::get<I>(params).Get()..., out.Get());
      if (SUCCEEDED(hr)) out.Store(result);
    } else {
      hr = CallMember(self, method, std::get<I>(params).Get()...);
    }
  }
  [[maybe_unused]] const bool succeeded = SUCCEEDED(hr);
  (std::get<I>(params).Finish(args, I, succeeded), ...);
  return hr;
}

template <class T, auto Method, bool WithResult>
HRESULT DispThunk(void* object, DispArgs& args, VARIANT* result) {
  constexpr UINT arity = MemberSignature<decltype(Method)>::arity;
  static_assert(!WithResult || arity > 0, "a member with a result needs a result parameter");
  return CallWithArguments(static_cast<T*>(object), Method, args, result, WithResult,
                           std::make_index_sequence<WithResult ? arity - 1 : arity>{});
}

// Table rows. `params` names the parameters (comma-separated) for named arguments.
template <class T, auto Method>
constexpr DispMember DispMethod(const char* name, DISPID id, const char* params = nullptr, UINT optional = 0) {
  return {name, id, DISPATCH_METHOD, MemberSignature<decltype(Method)>::arity, optional, params,
          &DispThunk<T, Method, false>};
}
template <class T, auto Method>
constexpr DispMember DispMethodResult(const char* name, DISPID id, const char* params = nullptr,
                                      UINT optional = 0) {
  return {name, id, DISPATCH_METHOD, MemberSignature<decltype(Method)>::arity - 1, optional, params,
          &DispThunk<T, Method, true>};
}
template <class T, auto Method>
constexpr DispMember DispGet(const char* name, DISPID id, const char* params = nullptr, UINT optional = 0) {
  return {name, id, DISPATCH_PROPERTYGET, MemberSignature<decltype(Method)>::arity - 1, optional, params,
          &DispThunk<T, Method, true>};
}
template <class T, auto Method>
constexpr DispMember DispPut(const char* name, DISPID id, const char* params = nullptr) {
  return {name, id, DISPATCH_PROPERTYPUT, MemberSignature<decltype(Method)>::arity, 0, params,
          &DispThunk<T, Method, false>};
}
template <class T, auto Method>
constexpr DispMember DispPutRef(const char* name, DISPID id, const char* params = nullptr) {
  return {name, id, DISPATCH_PROPERTYPUTREF, MemberSignature<decltype(Method)>::arity, 0, params,
          &DispThunk<T, Method, false>};
}

// The IDispatch methods over a table (also for hand-written IDispatch code).
HRESULT DispatchGetIDsOfNames(const DispMember* table, REFIID riid, LPOLESTR* names, UINT count, DISPID* dispids);
HRESULT DispatchInvoke(void* object, const DispMember* table, DISPID member, REFIID riid, WORD flags,
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
// Calls one member, as Invoke does once it found it.
HRESULT InvokeMember(void* object, const DispMember& member, DISPPARAMS* params, VARIANT* result,
                     EXCEPINFO* excepInfo, UINT* argErr);

// IDispatch (or a dual interface Base derived from it) for T, whose static
// DispatchTable() returns its members.
template <class T, class Base = IDispatch>
class DispatchImpl : public Base {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* dispids) override {
    return DispatchGetIDsOfNames(T::DispatchTable(), riid, names, count, dispids);
  }
  HRESULT Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    return DispatchInvoke(static_cast<T*>(this), T::DispatchTable(), member, riid, flags, params, result, excepInfo,
                          argErr);
  }
};

}  // namespace vorm::atl
