// Event sinks that route a source's dispatch events, by DISPID, to member
// functions of their owner.
//
// The owner holds one DispEventSink per connection (each with its own sink
// number) and lists its handlers in a static SinkTable():
//
//   class CAddIn {
//     vorm::atl::DispEventSink appEvents_{this, 100, DIID_ApplicationEvents};
//     void OnQuit();
//     void OnClose(IDispatch* document, SHORT* cancel);  // SHORT: VARIANT_BOOL
//    public:
//     static const vorm::atl::SinkEntry* SinkTable() {
//       using namespace vorm::atl;
//       static const SinkEntry table[] = {
//           SinkHandler<CAddIn, &CAddIn::OnQuit>(100, DIID_ApplicationEvents, 2),
//           SinkHandler<CAddIn, &CAddIn::OnClose>(100, DIID_ApplicationEvents, 6),
//           {}};
//       return table;
//     }
//   };
//   appEvents_.Advise(application);  ...  appEvents_.Unadvise(application);
//
// Handlers take their parameters as dispatch members do (dispatch.h) and
// return void or HRESULT; events without a handler are answered S_OK. A sink
// is part of its owner and is not reference counted: the owner unadvises it
// before it goes.
#pragma once

#include "platform/com/atl/dispatch.h"

namespace vorm::atl {

struct SinkEntry {
  int sinkId;  // an empty row ({}) ends a table
  const IID* eventIid;
  DispMember handler;
};

template <class T, auto Handler>
constexpr SinkEntry SinkHandler(int sinkId, const IID& eventIid, DISPID dispid) {
  return {sinkId, &eventIid, DispMethod<T, Handler>("", dispid)};
}

class DispEventSink final : public IDispatch {
 public:
  DispEventSink() = default;
  template <class T>
  DispEventSink(T* owner, int sinkId, const IID& eventIid) {
    Init(owner, sinkId, eventIid);
  }
  DispEventSink(const DispEventSink&) = delete;
  DispEventSink& operator=(const DispEventSink&) = delete;

  // For sinks made before their owner can name them (arrays of sinks).
  template <class T>
  void Init(T* owner, int sinkId, const IID& eventIid) {
    owner_ = owner;
    table_ = T::SinkTable();
    sinkId_ = sinkId;
    eventIid_ = &eventIid;
  }

  // Connects to the source's connection point for the event interface.
  HRESULT Advise(IUnknown* source);
  // Disconnects; CONNECT_E_NOCONNECTION when not connected.
  HRESULT Unadvise(IUnknown* source);
  bool IsAdvised() const { return cookie_ != 0; }
  DWORD Cookie() const { return cookie_; }

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispids) override;
  HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

 private:
  void* owner_ = nullptr;
  const SinkEntry* table_ = nullptr;
  int sinkId_ = 0;
  const IID* eventIid_ = &IID_NULL;
  DWORD cookie_ = 0;
};

}  // namespace vorm::atl
