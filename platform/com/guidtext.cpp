// The COM functions on the text form of GUIDs.
#include <string>

#include "platform/com/guid.h"
#include "platform/win/taskmem.h"
#include "platform/win/winerror.h"

namespace {

constexpr int kGuidChars = 38;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"

// Only the braced form is a GUID text; a wide character beyond ASCII makes
// the text unreadable.
bool Parse(LPCOLESTR text, GUID& guid) {
  std::string ascii;
  for (int i = 0; text[i]; ++i) {
    if (i >= kGuidChars || text[i] >= 0x80) return false;
    ascii.push_back(static_cast<char>(text[i]));
  }
  return ascii.size() == kGuidChars && ascii.front() == '{' && vorm::com::ParseGuid(ascii, guid);
}

HRESULT ToTaskString(REFGUID guid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidChars + 1) * sizeof(OLECHAR)));
  if (!*text) return E_OUTOFMEMORY;
  StringFromGUID2(guid, *text, kGuidChars + 1);
  return S_OK;
}

}  // namespace

// CLSIDFromString also reads ProgIDs: it lives with them, in progid.cpp.

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
  if (!iid) return E_INVALIDARG;
  if (!text) {
    *iid = IID_NULL;
    return S_OK;
  }
  return Parse(text, *iid) ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  if (!buffer || capacity < kGuidChars + 1) return 0;
  const std::string text = vorm::com::FormatGuid(guid);
  for (int i = 0; i < kGuidChars; ++i) buffer[i] = static_cast<OLECHAR>(text[static_cast<std::size_t>(i)]);
  buffer[kGuidChars] = 0;
  return kGuidChars + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) { return ToTaskString(clsid, text); }

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return ToTaskString(iid, text); }

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_INVALIDARG;
  *guid = vorm::com::NewGuid();
  return S_OK;
}
