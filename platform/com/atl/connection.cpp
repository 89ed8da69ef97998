/*
 * Keeps the event sinks connected to an object and calls them when it fires an event. A client
 * finds the point for an interface through the container, connects with Advise and gets a cookie
 * that Unadvise takes back. Each point's mutex guards its sink list, but events and the release of
 * a sink run outside it, the events on a copy that holds its own references. The enumerators
 * likewise walk a snapshot of referenced items. Points have no count of their own: a reference to
 * one is a reference to the object that holds it.
 */
#include "platform/com/atl/connection.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/com/errorinfo.h"

namespace vorm::atl {
namespace {

// Enumerators over a snapshot taken when the enumeration starts. The
// snapshot holds one reference to each item; clones share it.
template <class IEnum, class Item, IUnknown* (*UnknownOf)(const Item&)>
class SnapshotEnum final : public IEnum {
 public:
  // Shared by an enumerator and its clones, so the references are dropped once, when the last of
  // them is gone. Whoever fills items must already have called AddRef for each entry.
  struct Items {
    std::vector<Item> items;
    ~Items() {
      for (const Item& item : items) UnknownOf(item)->Release();
    }
  };

  SnapshotEnum(std::shared_ptr<Items> items, std::size_t position) : items_(std::move(items)), position_(position) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IEnum::iid) {
      *object = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;
    ULONG n = 0;
    // Running out of items is not an error: with three items and position_ at 2, Next(2) fills
    // out[0], sets *fetched to 1 and answers S_FALSE. The caller must release each item it gets.
    while (n < count && position_ < items_->items.size()) {
      out[n] = items_->items[position_++];
      UnknownOf(out[n])->AddRef();
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    std::size_t left = items_->items.size() - position_;
    // Capped at the end so that position_ never passes size() and the subtraction above cannot
    // wrap. With five items and position_ at 3, Skip(4) moves to 5 and answers S_FALSE.
    position_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnum** copy) override {
    if (!copy) return E_POINTER;
    *copy = new SnapshotEnum(items_, position_);
    return S_OK;
  }

 private:
  std::shared_ptr<Items> items_;
  std::size_t position_;
  std::atomic<ULONG> refs_{1};
};

IUnknown* ConnectionUnknown(const CONNECTDATA& c) { return c.pUnk; }
IUnknown* PointUnknown(IConnectionPoint* const& p) { return p; }

using ConnectionsEnum = SnapshotEnum<IEnumConnections, CONNECTDATA, &ConnectionUnknown>;
using PointsEnum = SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*, &PointUnknown>;

}  // namespace

ConnectionPoint::ConnectionPoint(ConnectionPointContainerImpl& container, const IID& iid)
    : container_(container), iid_(iid) {
  container_.points_.push_back(this);
}

ConnectionPoint::~ConnectionPoint() {
  auto& points = container_.points_;
  // The container's list holds plain pointers, so the point must take itself out. The container
  // therefore has to outlive the point, as a base class outlives a member.
  points.erase(std::remove(points.begin(), points.end(), this), points.end());
  for (auto& entry : sinks_) entry.second->Release();
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::Sinks() const {
  std::lock_guard lock(mutex_);
  std::vector<ComPtr<IUnknown>> out;
  out.reserve(sinks_.size());
  // Building a ComPtr from the raw pointer adds a reference, so a sink that is unadvised during an
  // event stays alive until the copy is gone.
  for (const auto& entry : sinks_) out.emplace_back(entry.second);
  return out;
}

HRESULT ConnectionPoint::FireDispatch(DISPID dispid, VARIANTARG* args, UINT count) {
  if (count && !args) return E_INVALIDARG;
  HRESULT first = S_OK;
  IErrorInfo* firstError = nullptr;
  for (const auto& sink : Sinks()) {
    ComPtr<IDispatch> dispatch;
    if (FAILED(sink->QueryInterface(IDispatch::iid, dispatch.ReceiveVoid())) || !dispatch) continue;
    // Invoke takes the arguments last one first.
    std::vector<VARIANTARG> reversed(args, args + count);
    std::reverse(reversed.begin(), reversed.end());
    DISPPARAMS params{reversed.data(), nullptr, count, 0};
    const HRESULT hr = dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr) || FAILED(first)) continue;
    first = hr;
    // GetErrorInfo takes the error object off the thread, so the sinks called after this one
    // cannot replace it. It is put back after the loop; when there is none, the null clears
    // whatever a later sink left.
    if (GetErrorInfo(0, &firstError) != S_OK) firstError = nullptr;
  }
  if (FAILED(first)) {
    SetErrorInfo(0, firstError);
    if (firstError) firstError->Release();
  }
  return first;
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IUnknown::iid || riid == IConnectionPoint::iid) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return container_.AddRef(); }
ULONG ConnectionPoint::Release() { return container_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  container_.AddRef();
  *container = &container_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  IUnknown* typed = nullptr;
  // Done before taking the lock, since this runs the sink's own code. The reference QueryInterface
  // gives is the one sinks_ keeps.
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&typed))) || !typed) return CONNECT_E_CANNOTCONNECT;
  std::lock_guard lock(mutex_);
  if (nextCookie_ == 0) nextCookie_ = 1;  // 0 is never a cookie
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, typed);
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  IUnknown* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& e) { return e.first == cookie; });
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    sink = it->second;
    sinks_.erase(it);
  }
  // Released after the lock is let go: this may be the last reference, and a sink whose destructor
  // calls back into this point would otherwise block on mutex_, which is not recursive.
  sink->Release();
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (!connections) return E_POINTER;
  auto items = std::make_shared<ConnectionsEnum::Items>();
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : sinks_) {
      entry.second->AddRef();
      items->items.push_back({entry.second, entry.first});
    }
  }
  *connections = new ConnectionsEnum(std::move(items), 0);
  return S_OK;
}

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (!points) return E_POINTER;
  auto items = std::make_shared<PointsEnum::Items>();
  for (ConnectionPoint* p : points_) {
    // Counts on the object itself, so an open enumerator keeps the points in its snapshot valid.
    p->AddRef();
    items->items.push_back(p);
  }
  *points = new PointsEnum(std::move(items), 0);
  return S_OK;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  for (ConnectionPoint* p : points_) {
    if (p->Interface() == riid) {
      p->AddRef();
      *point = p;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT AdviseSink(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!source || !sink) return E_INVALIDARG;
  ComPtr<IConnectionPointContainer> container;
  HRESULT hr = source->QueryInterface(IConnectionPointContainer::iid, container.ReceiveVoid());
  if (FAILED(hr)) return hr;
  ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(iid, point.Receive());
  if (FAILED(hr)) return hr;
  return point->Advise(sink, cookie);
}

// Each ConnectionPoint numbers its cookies from 1, so the same cookie can exist at two points of
// one source; iid must be the one given to AdviseSink.
HRESULT UnadviseSink(IUnknown* source, REFIID iid, DWORD cookie) {
  if (!source) return E_INVALIDARG;
  ComPtr<IConnectionPointContainer> container;
  HRESULT hr = source->QueryInterface(IConnectionPointContainer::iid, container.ReceiveVoid());
  if (FAILED(hr)) return hr;
  ComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(iid, point.Receive());
  if (FAILED(hr)) return hr;
  return point->Unadvise(cookie);
}

}  // namespace vorm::atl
