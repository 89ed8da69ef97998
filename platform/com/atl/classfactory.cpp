/*
 * Serves as the class object of ordinary classes, passing each CreateInstance on to the creator
 * function it was given. Create hands its caller a factory whose count already stands at one, so
 * that reference is the caller's to release; the last Release deletes the factory.
 */
#include "platform/com/atl/classfactory.h"

namespace vorm::atl {

HRESULT ClassFactory::Create(Module& module, CreatorFunction creator, IUnknown** classObject) {
  if (!classObject) return E_POINTER;
  *classObject = new ClassFactory(module, creator);
  return S_OK;
}

HRESULT ClassFactory::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IUnknown::iid || riid == IClassFactory::iid) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef() { return ++refs_; }

ULONG ClassFactory::Release() {
  // The new count is kept in a local because refs_ no longer exists after the delete.
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // An aggregated object can only hand its outer object the inner IUnknown.
  if (outer && riid != IUnknown::iid) return CLASS_E_NOAGGREGATION;
  return creator_(outer, riid, object);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (lock)
    module_.Lock();
  else
    module_.Unlock();
  return S_OK;
}

}  // namespace vorm::atl
