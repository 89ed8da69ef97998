/*
 * Calls automation members through IDispatch: the variadic arguments become variants, Invoke runs,
 * and its HRESULT either turns into a thrown exception or lets the returned variant be converted
 * to the caller's type. The driver holds one interface pointer, with a flag that says whether
 * Release is due when the pointer is dropped. A call needs an attached pointer and otherwise
 * throws E_POINTER.
 */
#include "platform/mfc/oledispatch.h"

#include <cstdarg>
#include <vector>

#include "platform/com/comdef.h"

namespace {

std::string Narrow(BSTR text) { return text ? std::string(static_cast<const char*>(_bstr_t(text, true))) : std::string(); }

}  // namespace

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

// Hands the pointer over without Release, so the reference becomes the caller's to drop and the
// destructor then finds null.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH d = m_lpDispatch;
  m_lpDispatch = nullptr;
  return d;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE returnType, void* result, const BYTE* paramInfo,
                                      ...) {
  if (!m_lpDispatch) throw COleException(E_POINTER);
  // The arguments in their order, then reversed as Invoke takes them.
  std::vector<_variant_t> args;
  va_list list;
  va_start(list, paramInfo);
  for (const BYTE* p = paramInfo; p && *p; ++p) {
    switch (*p) {
      // Variadic passing widens a short to int, so VT_I2 must be read as int and cut back.
      case VT_I2: args.emplace_back(static_cast<short>(va_arg(list, int))); break;
      case VT_I4: args.emplace_back(static_cast<int>(va_arg(list, LONG))); break;
      case VT_BOOL: args.emplace_back(static_cast<short>(va_arg(list, BOOL) ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); break;
      case VT_BSTR: {
        const char* text = va_arg(list, const char*);
        args.emplace_back(text ? text : "");
        break;
      }
      default:
        va_end(list);
        throw COleException(DISP_E_BADVARTYPE);
    }
  }
  va_end(list);
  // These are bitwise copies that own nothing: args still holds the strings and must outlive
  // Invoke. Arguments 1, 2, 3 become 3, 2, 1.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // A property put must name its new value DISPID_PROPERTYPUT; after the reversal that value,
  // passed last, is element 0, where named arguments belong.
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), put ? &named : nullptr,
                       static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  _variant_t value;
  EXCEPINFO info = {};
  UINT argError = 0;
  HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, 0, flags, &params, returnType == VT_EMPTY ? nullptr : &value, &info,
                                    &argError);
  if (hr == DISP_E_EXCEPTION) {
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    // Narrow copies the texts, so the BSTRs can be freed before the throw.
    COleDispatchException e(info.wCode, info.scode, Narrow(info.bstrDescription), Narrow(info.bstrSource));
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    throw e;
  }
  if (FAILED(hr)) throw COleException(hr);
  if (returnType == VT_EMPTY || !result) return;
  if (returnType == VT_DISPATCH) {
    IDispatch* d = nullptr;
    if (value.vt == VT_DISPATCH) {
      d = value.pdispVal;
      // value drops its own reference when it goes out of scope, so the caller needs a second one.
      if (d) d->AddRef();
    } else if (value.vt != VT_EMPTY) {
      hr = VariantChangeType(&value, &value, 0, VT_DISPATCH);
      if (FAILED(hr)) throw COleException(hr);
      d = value.pdispVal;
      if (d) d->AddRef();
    }
    *static_cast<LPDISPATCH*>(result) = d;
    return;
  }
  hr = VariantChangeType(&value, &value, 0, returnType);
  if (FAILED(hr)) throw COleException(hr);
  switch (returnType) {
    case VT_I2: *static_cast<short*>(result) = value.iVal; break;
    case VT_I4: *static_cast<LONG*>(result) = value.lVal; break;
    case VT_BOOL: *static_cast<BOOL*>(result) = value.boolVal != VARIANT_FALSE; break;
    case VT_BSTR: *static_cast<std::string*>(result) = Narrow(value.bstrVal); break;
    default: throw COleException(DISP_E_BADVARTYPE);
  }
}
