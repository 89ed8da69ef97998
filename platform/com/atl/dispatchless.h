// Dispatchless<I>: IDispatch without type information, for objects whose
// clients bind by vtable slot. GetTypeInfoCount answers 0, the other
// IDispatch members E_NOTIMPL.
#pragma once

#include "platform/com/interfaces.h"

namespace vorm::atl {

template <class I>
class Dispatchless : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

}  // namespace vorm::atl
