// Calls into the model server by interface slot. The model server is an
// outside program whose interfaces we know only by their identifiers and by
// the vtable slot of each operation (slots count from 0, QueryInterface), so
// a call names the slot, as a COM client written in C does: entry `slot` of
// the interface's table, called with the interface pointer first. This keeps
// every member of a type unit one row of its table (typeunit.h).
//
// CallSlot answers the HRESULT; Invoke raises a failing one as a COM error
// carrying the interface's identifier. A null interface raises E_POINTER
// before anything is called.
#pragma once

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

namespace zeltpask {

template <class... A>
HRESULT CallSlot(IUnknown* object, int slot, A... arguments) {
  if (object == nullptr) return E_POINTER;
  using Entry = HRESULT (*)(IUnknown*, A...);
  Entry* table = *reinterpret_cast<Entry**>(object);
  return table[slot](object, arguments...);
}

template <class... A>
void Invoke(IUnknown* object, REFIID iid, int slot, A... arguments) {
  if (object == nullptr) _com_issue_error(E_POINTER);
  const HRESULT hr = CallSlot(object, slot, arguments...);
  if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
}

// An operation whose last parameter receives an interface: the answer,
// owned; null when the server gave none.
template <class... A>
IUnknownPtr InvokeForObject(IUnknown* object, REFIID iid, int slot, A... arguments) {
  IUnknown* result = nullptr;
  Invoke(object, iid, slot, arguments..., &result);
  return IUnknownPtr(result, false);
}

// An operation that answers a text; a missing text stays null.
template <class... A>
_bstr_t InvokeForText(IUnknown* object, REFIID iid, int slot, A... arguments) {
  BSTR text = nullptr;
  Invoke(object, iid, slot, arguments..., &text);
  return _bstr_t(text, false);
}

template <class R, class... A>
R InvokeForValue(IUnknown* object, REFIID iid, int slot, A... arguments) {
  R value{};
  Invoke(object, iid, slot, arguments..., &value);
  return value;
}

// The object's interface of `iid`, owned; null when it answers
// E_NOINTERFACE (or is null); any other failure is raised.
IUnknownPtr QueryOptional(IUnknown* object, REFIID iid);

// Whether two pointers are the same COM object (their IUnknowns).
bool SameObject(IUnknown* a, IUnknown* b);

}  // namespace zeltpask
