/*
 * Connects a sink to a source and routes the events it sends to the owner's handlers. Advise keeps
 * the connection's cookie, which marks the sink as connected and which Unadvise needs to
 * disconnect. In between, the source calls Invoke, which searches the owner's table.
 */
#include "platform/com/atl/dispevent.h"

#include "platform/com/atl/connection.h"

namespace vorm::atl {

HRESULT DispEventSink::Advise(IUnknown* source) {
  if (cookie_) return CONNECT_E_ADVISELIMIT;
  return AdviseSink(source, static_cast<IDispatch*>(this), *eventIid_, &cookie_);
}

HRESULT DispEventSink::Unadvise(IUnknown* source) {
  if (!cookie_) return CONNECT_E_NOCONNECTION;
  HRESULT hr = UnadviseSink(source, *eventIid_, cookie_);
  // A failed disconnect keeps the cookie, so the sink still counts as connected and Unadvise can
  // be tried again.
  if (SUCCEEDED(hr)) cookie_ = 0;
  return hr;
}

HRESULT DispEventSink::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // The event interface is answered with the IDispatch pointer, because its events arrive through
  // Invoke.
  if (riid == IUnknown::iid || riid == IDispatch::iid || riid == *eventIid_) {
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT DispEventSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DispEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT DispEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT DispEventSink::Invoke(DISPID member, REFIID riid, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* excepInfo, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  for (const SinkEntry* e = table_; e && e->handler.invoke; ++e) {
    // The sink number separates sinks that share a table: with rows for sink 100, DISPID 6
    // arriving at sink 101 matches none of them.
    if (e->sinkId == sinkId_ && *e->eventIid == *eventIid_ && e->handler.dispid == member)
      return InvokeMember(owner_, e->handler, params, result, excepInfo, argErr);
  }
  // Events the owner does not handle are simply taken.
  return S_OK;
}

}  // namespace vorm::atl
