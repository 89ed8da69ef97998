// Connection points: how an object calls its event sinks.
//
// The object derives from ConnectionPointContainerImpl (and lists
// IConnectionPointContainer in its interface table) and holds one
// ConnectionPoint member per outgoing interface:
//
//   class CSource : public vorm::atl::ObjectRoot, public vorm::atl::ConnectionPointContainerImpl, ... {
//     vorm::atl::ConnectionPoint events_{*this, DIID_SourceEvents};
//     void Changed() { VARIANT arg = ...; events_.FireDispatch(1, &arg, 1); }
//   };
//
// A connection point shares its object's lifetime: its AddRef and Release
// go to the object. Sinks are called outside any lock, on a snapshot, so a
// sink may unadvise (or advise another) while an event is being fired.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/atl/comptr.h"
#include "platform/com/interfaces.h"

namespace vorm::atl {

class ConnectionPointContainerImpl;

class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(ConnectionPointContainerImpl& container, const IID& iid);
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  const IID& Interface() const { return iid_; }

  // The sinks advised now (each as the connection interface).
  std::vector<ComPtr<IUnknown>> Sinks() const;

  // Calls IDispatch::Invoke(dispid, DISPATCH_METHOD) on every sink with
  // `args` in parameter order. By-reference arguments are shared: a sink sees
  // what an earlier sink wrote (a cancel flag, say). A sink's failure does
  // not stop the others; the answer is S_OK, or the first failure a sink
  // answered, with that sink's error information left for the caller (a
  // source whose events may fail, a button's click, reports it; others
  // ignore it).
  HRESULT FireDispatch(DISPID dispid, VARIANTARG* args, UINT count);

  // Calls f(I*) for every sink that answers I (a vtable event interface).
  template <class I, class F>
  void ForEachSink(F&& f) const {
    for (const auto& sink : Sinks()) {
      ComPtr<I> typed;
      if (SUCCEEDED(sink->QueryInterface(uuidof<I>(), typed.ReceiveVoid())) && typed) f(typed.get());
    }
  }

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;
  HRESULT EnumConnections(IEnumConnections** connections) override;

 private:
  ConnectionPointContainerImpl& container_;
  const IID iid_;
  mutable std::mutex mutex_;
  std::vector<std::pair<DWORD, IUnknown*>> sinks_;  // one reference each
  DWORD nextCookie_ = 1;
};

class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

 private:
  friend class ConnectionPoint;
  std::vector<ConnectionPoint*> points_;
};

// Connects `sink` to the connection point `iid` of `source` (AtlAdvise).
HRESULT AdviseSink(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie);
// Disconnects the sink with `cookie` from the connection point `iid` of `source`.
HRESULT UnadviseSink(IUnknown* source, REFIID iid, DWORD cookie);

}  // namespace vorm::atl
