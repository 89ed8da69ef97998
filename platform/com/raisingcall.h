// The common shape of the raising wrappers that client headers put beside
// an interface's raw operations, as the smart pointers of a type library
// do: one result read through the operation's last parameter (a text, a
// number, a value or an interface), a failing result raised as a
// _com_error that carries the interface's identifier and the object's
// error information when it offers some.
#pragma once

#include <tuple>
#include <type_traits>

#include "platform/com/comdef.h"

namespace vorm::com {

inline void CheckResult(HRESULT hr, IUnknown* object, REFIID iid) {
  if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
}

// A text handed in to a raw operation, which does not keep it.
inline BSTR Raw(const _bstr_t& text) { return static_cast<BSTR>(static_cast<OLECHAR*>(text)); }

template <class M>
struct LastParameter;
template <class I, class... A>
struct LastParameter<HRESULT (I::*)(A...)> {
  using type = std::remove_pointer_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
};

template <class O, class M, class... P>
auto Read(O* object, M read, P... arguments) {
  using Out = typename LastParameter<M>::type;
  if constexpr (std::is_same_v<Out, BSTR>) {
    BSTR text = nullptr;
    CheckResult((object->*read)(arguments..., &text), object, O::iid);
    return _bstr_t(text, false);
  } else if constexpr (std::is_same_v<Out, long>) {
    long value = 0;
    CheckResult((object->*read)(arguments..., &value), object, O::iid);
    return value;
  } else if constexpr (std::is_same_v<Out, VARIANT>) {
    _variant_t value;
    CheckResult((object->*read)(arguments..., &value.GetVARIANT()), object, O::iid);
    return value;
  } else {
    using R = std::remove_pointer_t<Out>;
    R* result = nullptr;
    CheckResult((object->*read)(arguments..., &result), object, O::iid);
    return _com_ptr_t<R>(result, false);
  }
}

}  // namespace vorm::com
