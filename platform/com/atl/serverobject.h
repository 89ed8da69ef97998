// The base of the COM objects of our servers that answer a fixed list of
// interfaces: ServerObject<I...> gives ComObject<T> (object.h) its
// QueryInterface over that list, so a class needs no interface table:
//
//   class CItem : public vorm::atl::ServerObject<Dispatchless<IItem>, SupportsErrorInfo> { ... };
//   IItemPtr item = vorm::atl::Make<IItem, CItem>(arguments...);
//
// It answers IUnknown with the first interface listed, each interface
// listed (IDispatch too through a dispatch interface), and anything more
// through the class's QueryOther.
#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/atl/object.h"
#include "platform/com/atl/objectroot.h"
#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"

namespace vorm::atl {

// ISupportErrorInfo for an object every method of which leaves error
// information on failure.
class SupportsErrorInfo : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
};

template <class... I>
class ServerObject : public ObjectRoot, public I... {
 public:
  // IUnknown, given by ComObject<T>; declared here so that a class of
  // several interfaces names one of each.
  HRESULT QueryInterface(REFIID riid, void** out) override = 0;
  ULONG AddRef() override = 0;
  ULONG Release() override = 0;

  // A reference, unless the object's last one is gone: a table that finds
  // objects by key may meet one on its way out. Only under the table's
  // lock, which the object's end takes before it leaves the table.
  bool TryAddRef() {
    const ULONG count = InternalAddRef();
    if (count > 1 && count < kOnItsWayOut) return true;
    InternalRelease();
    return false;
  }

  HRESULT InternalQueryInterface(REFIID riid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    IUnknown* found = riid == IUnknown::iid ? Identity() : nullptr;
    ((found == nullptr && Answers<I>(riid) ? (found = static_cast<I*>(this), 0) : 0), ...);
    if (found == nullptr) return QueryOther(riid, out);
    found->AddRef();
    *out = found;
    return S_OK;
  }

 protected:
  ServerObject() = default;
  virtual ~ServerObject() = default;
  // Interfaces beyond the list; `out` takes a reference when answered.
  virtual HRESULT QueryOther(REFIID, void**) { return E_NOINTERFACE; }

 private:
  // A count this high is a destroyed object's (ObjectRoot::MarkDestroying).
  static constexpr ULONG kOnItsWayOut = 1UL << 29;

  template <class J>
  static bool Answers(REFIID riid) {
    if constexpr (std::is_base_of_v<IDispatch, J>)
      if (riid == IDispatch::iid) return true;
    return riid == J::iid;
  }
  IUnknown* Identity() {
    using First = std::tuple_element_t<0, std::tuple<I...>>;
    return static_cast<IUnknown*>(static_cast<First*>(this));
  }
};

// A new object of class T (as ComObject<T>) with one reference, as its
// interface P; T's FinalConstruct failing throws _com_error.
template <class P, class T, class... A>
_com_ptr_t<P> Make(A&&... arguments) {
  auto object = std::make_unique<ComObject<T>>(std::forward<A>(arguments)...);
  object->InternalAddRef();
  const HRESULT hr = object->FinalConstruct();
  if (FAILED(hr)) _com_issue_error(hr);
  return _com_ptr_t<P>(static_cast<P*>(object.release()), false);
}

}  // namespace vorm::atl
