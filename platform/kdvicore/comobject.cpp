#include "platform/kdvicore/comobject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/com/atl/error.h"
#include "platform/com/atl/module.h"
#include "platform/com/errorinfo.h"
#include "platform/com/oleauto.h"
#include "platform/win/codepage.h"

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

namespace {

bool Ascii(char16_t c) { return c < 0x80; }

}  // namespace

// Both rounds end a text at its first zero. Copied whole and checked after,
// which the compiler does many characters at a time.
BSTR WidenText(const std::string& text) {
  const std::size_t length = std::strlen(text.c_str());
  if (GetACP() != CP_UTF8) return Widen(text);
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (out == nullptr) _com_issue_error(E_OUTOFMEMORY);
  unsigned char bits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    bits |= c;
    out[i] = c;
  }
  if (Ascii(bits)) return out;
  SysFreeString(out);
  return Widen(text);
}

std::string KeyValueText(const VARIANT& value) {
  if (value.vt != VT_BSTR || value.bstrVal == nullptr || GetACP() != CP_UTF8) return ValueText(value);
  const std::u16string_view wide(value.bstrVal, SysStringLen(value.bstrVal));
  const std::u16string_view plain = wide.substr(0, std::min(wide.size(), wide.find(u'\0')));
  if (!std::all_of(plain.begin(), plain.end(), Ascii)) return ValueText(value);
  return std::string(plain.begin(), plain.end());
}

void LockModule() { vorm::atl::ThisModule().Lock(); }
void UnlockModule() { vorm::atl::ThisModule().Unlock(); }

}  // namespace vorm::kdvi
