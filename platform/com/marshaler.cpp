// The free-threaded marshaler. Every call stays in process, so there is
// nothing to marshal; the object exists so that objects that aggregate it
// answer IMarshal the way their callers expect.
#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"
#include "platform/com/runtime_state.h"

using namespace vorm::com::detail;

namespace {

// Answers IMarshal for an object that aggregates it, using two IUnknown faces in one allocation.
// The inner unknown holds the marshaler's reference count and deletes the whole object at zero,
// while the IUnknown methods reached through IMarshal forward to the controlling object. With no
// outer object the controlling pointer is the inner unknown itself, so both faces share that
// count.
class FreeThreadedMarshaler final : public IMarshal {
 public:
  // The outer pointer is stored without AddRef: the outer object holds the marshaler, and a
  // counted reference back would be a cycle that keeps both alive.
  explicit FreeThreadedMarshaler(IUnknown* outer) : inner_(this), controlling_(outer ? outer : &inner_) {}

  IUnknown* Inner() { return &inner_; }

  // IMarshal's IUnknown belongs to the controlling object.
  HRESULT QueryInterface(REFIID riid, void** object) override { return controlling_->QueryInterface(riid, object); }
  ULONG AddRef() override { return controlling_->AddRef(); }
  ULONG Release() override { return controlling_->Release(); }

  HRESULT GetUnmarshalClass(REFIID, void*, DWORD, void*, DWORD, CLSID* clsid) override {
    if (clsid) *clsid = CLSID_NULL;
    return E_NOTIMPL;
  }
  HRESULT GetMarshalSizeMax(REFIID, void*, DWORD, void*, DWORD, DWORD* size) override {
    if (size) *size = 0;
    return E_NOTIMPL;
  }
  HRESULT MarshalInterface(IUnknown*, REFIID, void*, DWORD, void*, DWORD) override { return E_NOTIMPL; }
  HRESULT UnmarshalInterface(IUnknown*, REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT ReleaseMarshalData(IUnknown*) override { return E_NOTIMPL; }
  HRESULT DisconnectObject(DWORD) override { return S_OK; }

 private:
  // The non-delegating unknown: the marshaler's own identity and lifetime.
  class InnerUnknown final : public IUnknown {
   public:
    explicit InnerUnknown(FreeThreadedMarshaler* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
      if (!object) return E_POINTER;
      if (riid == IUnknown::iid) {
        *object = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      if (riid == IMarshal::iid) {
        *object = static_cast<IMarshal*>(owner_);
        // Goes through the marshaler's forwarding AddRef, so in an aggregate the count lands on
        // the outer object, where the holder's later Release on IMarshal will land too.
        owner_->AddRef();
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return refs_.Add(); }
    ULONG Release() override {
      ULONG n = refs_.Drop();
      // The owner contains this InnerUnknown, so the delete ends this object as well; after it
      // only the local n may be used.
      if (n == 0) delete owner_;
      return n;
    }

   private:
    FreeThreadedMarshaler* owner_;
    RefCount refs_;
  };

  InnerUnknown inner_;
  IUnknown* controlling_;
};

}  // namespace

HRESULT CoCreateFreeThreadedMarshaler(IUnknown* outer, IUnknown** marshaler) {
  if (!marshaler) return E_INVALIDARG;
  *marshaler = (new FreeThreadedMarshaler(outer))->Inner();
  return S_OK;
}
