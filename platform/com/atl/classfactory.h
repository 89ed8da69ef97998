// Class factories: the class objects a module hands out.
//
// ClassFactory makes a new object for each CreateInstance through the class's
// creator. SingletonClassFactory<T> makes one object on first use and hands
// out references to it for the module's life; it cannot be aggregated.
// Class objects do not lock their module: LockServer does.
#pragma once

#include <mutex>

#include "platform/com/atl/module.h"
#include "platform/com/atl/object.h"

namespace vorm::atl {

class ClassFactory final : public IClassFactory {
 public:
  ClassFactory(Module& module, CreatorFunction creator) : module_(module), creator_(creator) {}

  // The ClassObjectCreator of ordinary classes.
  static HRESULT Create(Module& module, CreatorFunction creator, IUnknown** classObject);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  Module& module_;
  CreatorFunction creator_;
  std::atomic<ULONG> refs_{1};
};

template <class T>
class SingletonClassFactory final : public IClassFactory {
 public:
  explicit SingletonClassFactory(Module& module) : module_(module) {}

  // The ClassObjectCreator of singleton classes.
  static HRESULT Create(Module& module, CreatorFunction, IUnknown** classObject) {
    if (!classObject) return E_POINTER;
    *classObject = new SingletonClassFactory(module);
    return S_OK;
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IClassFactory::iid) {
      *object = static_cast<IClassFactory*>(this);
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

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    std::lock_guard lock(mutex_);
    if (!instance_) {
      auto* p = new ComObjectGlobal<T>;
      p->InternalAddRef();
      HRESULT hr = p->FinalConstruct();
      p->InternalRelease();
      if (FAILED(hr)) {
        delete p;
        return hr;
      }
      instance_ = p;
    }
    return instance_->QueryInterface(riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      module_.Lock();
    else
      module_.Unlock();
    return S_OK;
  }

 private:
  ~SingletonClassFactory() { delete instance_; }

  Module& module_;
  std::atomic<ULONG> refs_{1};
  std::mutex mutex_;
  ComObjectGlobal<T>* instance_ = nullptr;
};

}  // namespace vorm::atl
