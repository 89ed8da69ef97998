/*
 * Keeps one error object per thread in a thread-local slot that owns a reference to it. A callee
 * gets a blank object from CreateErrorInfo, fills it through the Set methods and passes its
 * IErrorInfo side to SetErrorInfo. The caller then takes it with GetErrorInfo, which empties the
 * slot.
 */
#include "platform/com/errorinfo.h"

#include <atomic>
#include <new>
#include <string>

#include "platform/com/interfaces.h"

namespace {

// One object answers both interfaces: the callee fills it through
// ICreateErrorInfo, the caller reads it through IErrorInfo.
class ErrorInfo final : public ICreateErrorInfo, public IErrorInfo {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // Each base carries its own IUnknown, so IUnknown is always answered through IErrorInfo:
    // comparing two IUnknown pointers for identity needs one fixed address.
    if (riid == IUnknown::iid || riid == IErrorInfo::iid) {
      *object = static_cast<IErrorInfo*>(this);
    } else if (riid == ICreateErrorInfo::iid) {
      *object = static_cast<ICreateErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The new count is kept in a local because refs_ is gone after the delete.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR text) override { return Set(source_, text); }
  HRESULT SetDescription(LPOLESTR text) override { return Set(description_, text); }
  HRESULT SetHelpFile(LPOLESTR text) override { return Set(helpFile_, text); }
  HRESULT SetHelpContext(DWORD context) override {
    helpContext_ = context;
    return S_OK;
  }

  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_INVALIDARG;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* text) override { return Get(source_, text); }
  HRESULT GetDescription(BSTR* text) override { return Get(description_, text); }
  HRESULT GetHelpFile(BSTR* text) override { return Get(helpFile_, text); }
  HRESULT GetHelpContext(DWORD* context) override {
    if (!context) return E_INVALIDARG;
    *context = helpContext_;
    return S_OK;
  }

 private:
  // A text never set reads as a null BSTR.
  struct Text {
    // Tells an empty text from an absent one: setting u"" reads back as a zero-length BSTR,
    // setting null as a null one.
    bool set = false;
    std::u16string value;
  };
  static HRESULT Set(Text& field, LPOLESTR text) {
    field.set = text != nullptr;
    field.value = text ? std::u16string(text) : std::u16string();
    return S_OK;
  }
  static HRESULT Get(const Text& field, BSTR* text) {
    if (!text) return E_INVALIDARG;
    *text = nullptr;
    if (!field.set) return S_OK;
    *text = SysAllocStringLen(field.value.data(), static_cast<UINT>(field.value.size()));
    return *text ? S_OK : E_OUTOFMEMORY;
  }

  // Starts at one, the reference CreateErrorInfo hands to its caller.
  std::atomic<ULONG> refs_{1};
  GUID guid_ = GUID_NULL;
  Text source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

// The thread's error information; released when the thread ends.
struct ThreadErrorInfo {
  IErrorInfo* info = nullptr;
  ~ThreadErrorInfo() {
    if (info) info->Release();
  }
};
thread_local ThreadErrorInfo t_errorInfo;

}  // namespace

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (reserved != 0) return E_INVALIDARG;
  // Counting the new object before releasing the old one keeps it alive when both are the same.
  // The slot is switched before the Release, so it never points at a destroyed object.
  if (info) info->AddRef();
  IErrorInfo* old = t_errorInfo.info;
  t_errorInfo.info = info;
  if (old) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
  if (reserved != 0 || !info) return E_INVALIDARG;
  *info = t_errorInfo.info;
  // The slot's reference passes to the caller, hence no AddRef here.
  t_errorInfo.info = nullptr;
  return *info ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (!info) return E_INVALIDARG;
  *info = new (std::nothrow) ErrorInfo;
  return *info ? S_OK : E_OUTOFMEMORY;
}
