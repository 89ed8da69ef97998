// Texts and indexes at a COM server's boundary (text.h).
#include "platform/com/atl/text.h"

#include "platform/com/oleauto.h"

namespace vorm::atl {

std::string Narrow(BSTR text) { return vorm::com::BstrToNarrow(text); }

BSTR Widen(const std::string& text) { return vorm::com::NarrowToBstr(text); }

std::string ValueText(const VARIANT& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return {};
  if (value.vt == VT_BSTR) return Narrow(value.bstrVal);
  // Without VARIANT_ALPHABOOL the conversion below would write "-1" and "0", so truth values are
  // answered first.
  if (value.vt == VT_BOOL) return value.boolVal ? "True" : "False";
  _variant_t text;
  if (FAILED(VariantChangeType(&text.GetVARIANT(), &value, 0, VT_BSTR))) return {};
  return Narrow(text.bstrVal);
}

std::optional<long> IndexOf(const VARIANT& index) {
  // Refused before the conversion, which would read "12" as 12.
  if (index.vt == VT_BSTR) return std::nullopt;
  _variant_t number;
  // Fractions round half to even, so 2.5 gives 2; a value beyond 32 bits gives none.
  if (FAILED(VariantChangeType(&number.GetVARIANT(), &index, 0, VT_I4))) return std::nullopt;
  return number.lVal;
}

}  // namespace vorm::atl
