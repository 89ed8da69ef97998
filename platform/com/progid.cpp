// Class names: ProgIDs in the registry, and class identifiers given as text.
#include "platform/com/guid.h"
#include "platform/com/runtime.h"
#include "platform/com/runtime_state.h"
#include "platform/win/registry.h"

using namespace vorm::com::detail;

namespace {

// A version-independent ProgID may lead through CurVer to the ProgID that
// names the class; a chain this long is a loop in the registry.
constexpr int kMaxCurVerSteps = 8;

constexpr int kGuidTextLength = 38;

bool ParseBracedGuid(LPCOLESTR text, GUID& out) {
  std::string s = Narrow(text);
  // The length is tested first, so front is not called on an empty string. The brace is checked
  // here because ParseGuid also serves callers that pass bare GUID text, as ParseClassMoniker
  // does.
  if (s.size() != kGuidTextLength || s.front() != '{') return false;
  return vorm::com::ParseGuid(s, out);
}

}  // namespace

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  // Kept apart from name, which the loop overwrites, so that the error messages quote what the
  // caller asked for.
  const std::string asked = Narrow(progId);
  std::string name = asked;
  // Steps 0 to 8 try at most nine names: the one asked for and eight reached through CurVer. An
  // empty CurVer value ends the search too.
  for (int step = 0; !name.empty() && step <= kMaxCurVerSteps; ++step) {
    std::string text;
    // A CLSID key on the name itself wins over CurVer, and a malformed value there fails at once
    // without following the chain.
    if (vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, name + "\\CLSID", "", text)) {
      if (!vorm::com::ParseGuid(text, *clsid))
        return Fail(CO_E_CLASSSTRING, "The ProgID '" + asked + "' names a malformed class identifier '" + text + "'.");
      return S_OK;
    }
    std::string current;
    if (!vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, name + "\\CurVer", "", current)) break;
    name = current;
  }
  return Fail(CO_E_CLASSSTRING, "The ProgID '" + asked + "' is not registered.");
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  std::string text;
  if (!vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, "CLSID\\" + vorm::com::FormatGuid(clsid) + "\\ProgID", "",
                                     text) ||
      text.empty())
    return REGDB_E_CLASSNOTREG;
  *progId = TaskString(Widen(text));
  return *progId ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!clsid) return E_INVALIDARG;
  if (!text) {
    *clsid = CLSID_NULL;
    return S_OK;
  }
  if (text[0] == u'{') {
    if (ParseBracedGuid(text, *clsid)) return S_OK;
    return Fail(CO_E_CLASSSTRING, "The text '" + Narrow(text) + "' is not a class identifier.");
  }
  // Text without an opening brace is looked up as a ProgID, so a GUID written without braces is
  // not parsed as one here.
  HRESULT hr = CLSIDFromProgID(text, clsid);
  return FAILED(hr) ? CO_E_CLASSSTRING : hr;
}
