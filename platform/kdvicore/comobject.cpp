#include "platform/kdvicore/comobject.h"

#include <cstdio>

#include "platform/com/atl/error.h"
#include "platform/com/atl/module.h"
#include "platform/com/errorinfo.h"
#include "platform/com/oleauto.h"

namespace vorm::kdvi {

HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) {
  return vorm::atl::ReportError(CLSID_CoreSession, text, iid, hr);
}

void CheckAdapter(HRESULT hr, const std::string& domain, const char* call) {
  if (SUCCEEDED(hr)) return;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info != nullptr) {
    SetErrorInfo(0, info);  // handed on as the adapter left it
    info->Release();
  } else {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    Report(hr, "The adapter of domain '" + domain + "' failed in " + call + " (" + code + ")", GUID_NULL);
  }
  throw AdapterFailure{hr};
}

void LockModule() { vorm::atl::ThisModule().Lock(); }
void UnlockModule() { vorm::atl::ThisModule().Unlock(); }

std::string Narrow(BSTR text) {
  if (text == nullptr) return {};
  _bstr_t copy(text, true);
  const char* narrow = copy;
  return narrow != nullptr ? narrow : "";
}

BSTR Widen(const std::string& text) { return _bstr_t(text.c_str()).copy(); }

std::string ValueText(const VARIANT& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return {};
  if (value.vt == VT_BSTR) return Narrow(value.bstrVal);
  _variant_t text;
  if (FAILED(VariantChangeType(&text.GetVARIANT(), &value, 0, VT_BSTR))) return {};
  return Narrow(text.bstrVal);
}

std::optional<long> IndexOf(const VARIANT& index) {
  if (index.vt == VT_BSTR) return std::nullopt;
  _variant_t number;
  if (FAILED(VariantChangeType(&number.GetVARIANT(), &index, 0, VT_I4))) return std::nullopt;
  return number.lVal;
}

}  // namespace vorm::kdvi
