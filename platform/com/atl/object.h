// The concrete COM objects around a class T built on ObjectRoot with an
// interface table: they give T its IUnknown.
//
//   ComObject<T>          a stand-alone object: its own reference count,
//                         deleted at the last Release;
//   ComAggObject<T>       an object aggregated by an outer object: the outer
//                         object holds its non-delegating IUnknown, and T's
//                         interfaces delegate IUnknown to the outer object;
//   ComObjectGlobal<T>    an object that lives as long as its owner (a
//                         singleton class factory): references to it only
//                         lock the module.
//
// Each live object holds one lock on its module (ThisModule()), so
// DllCanUnloadNow answers S_FALSE while any lives. T::FinalConstruct runs
// after construction, protected by a reference (a failure destroys the
// object); T::FinalRelease runs before destruction.
#pragma once

#include <utility>

#include "platform/com/atl/module.h"
#include "platform/com/atl/objectroot.h"

namespace vorm::atl {

template <class T>
class ComObject final : public T {
 public:
  template <class... A>
  explicit ComObject(A&&... args) : T(std::forward<A>(args)...) {
    ThisModule().Lock();
  }
  ~ComObject() {
    this->MarkDestroying();
    this->FinalRelease();
    ThisModule().Unlock();
  }

  HRESULT QueryInterface(REFIID riid, void** out) override { return this->InternalQueryInterface(riid, out); }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    ULONG n = this->InternalRelease();
    if (n == 0) delete this;
    return n;
  }
  template <class Q>
  HRESULT QueryInterface(Q** out) {
    return QueryInterface(uuidof<Q>(), reinterpret_cast<void**>(out));
  }

  // A new object with no reference yet (the caller's first AddRef or
  // QueryInterface takes one), after a successful FinalConstruct.
  static HRESULT CreateInstance(ComObject** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* p = new ComObject;
    p->InternalAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalRelease();
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *out = p;
    return S_OK;
  }
};

// T inside an aggregate: its IUnknown is the outer object's.
template <class T>
class ComContainedObject final : public T {
 public:
  explicit ComContainedObject(IUnknown* outer) { this->SetOuterUnknown(outer); }

  HRESULT QueryInterface(REFIID riid, void** out) override { return this->OuterUnknown()->QueryInterface(riid, out); }
  ULONG AddRef() override { return this->OuterUnknown()->AddRef(); }
  ULONG Release() override { return this->OuterUnknown()->Release(); }
};

template <class T>
class ComAggObject final : public IUnknown {
 public:
  explicit ComAggObject(IUnknown* outer) : contained_(outer) { ThisModule().Lock(); }
  ~ComAggObject() {
    refs_ = 1L << 30;
    contained_.FinalRelease();
    ThisModule().Unlock();
  }

  // The non-delegating IUnknown: IUnknown is the aggregate's own, every other
  // interface comes from T's table.
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IUnknown::iid) {
      *out = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return contained_.InternalQueryInterface(riid, out);
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG Release() override {
    ULONG n = static_cast<ULONG>(--refs_);
    if (n == 0) delete this;
    return n;
  }

  T* Contained() { return &contained_; }

  static HRESULT CreateInstance(IUnknown* outer, ComAggObject** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!outer) return E_INVALIDARG;
    auto* p = new ComAggObject(outer);
    ++p->refs_;
    HRESULT hr = p->contained_.FinalConstruct();
    --p->refs_;
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *out = p;
    return S_OK;
  }

 private:
  std::atomic<long> refs_{0};
  ComContainedObject<T> contained_;
};

// An object owned by its creator, destroyed with it; outside references
// lock the module while they are held.
template <class T>
class ComObjectGlobal final : public T {
 public:
  ComObjectGlobal() = default;
  ~ComObjectGlobal() {
    this->MarkDestroying();
    this->FinalRelease();
  }

  HRESULT QueryInterface(REFIID riid, void** out) override { return this->InternalQueryInterface(riid, out); }
  ULONG AddRef() override {
    ThisModule().Lock();
    return this->InternalAddRef() + 1;
  }
  ULONG Release() override {
    ThisModule().Unlock();
    return this->InternalRelease() + 1;
  }
};

// Creators for the object map and class factories.

// T cannot be aggregated: an outer object is refused.
template <class T>
HRESULT CreateObject(IUnknown* outer, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  ComObject<T>* p = nullptr;
  HRESULT hr = ComObject<T>::CreateInstance(&p);
  if (FAILED(hr)) return hr;
  p->AddRef();
  hr = p->QueryInterface(riid, out);
  p->Release();
  return hr;
}

// T alone, or aggregated when an outer object is given (which must ask for IUnknown).
template <class T>
HRESULT CreateAggregatableObject(IUnknown* outer, REFIID riid, void** out) {
  if (!outer) return CreateObject<T>(nullptr, riid, out);
  if (!out) return E_POINTER;
  *out = nullptr;
  if (riid != IUnknown::iid) return CLASS_E_NOAGGREGATION;
  ComAggObject<T>* p = nullptr;
  HRESULT hr = ComAggObject<T>::CreateInstance(outer, &p);
  if (FAILED(hr)) return hr;
  p->AddRef();
  hr = p->QueryInterface(riid, out);
  p->Release();
  return hr;
}

}  // namespace vorm::atl
