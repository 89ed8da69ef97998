// Texts and collection indexes at the boundary of our COM servers: what a
// method receives as BSTR or VARIANT, as the std::string its body works
// with, and back. None of these fail: a null text or a value without a text
// form gives the empty text, an index that is not a number gives none.
#pragma once

#include <optional>
#include <string>

#include "platform/com/comdef.h"

namespace vorm::atl {

std::string Narrow(BSTR text);
// A new BSTR the caller owns (as an [out] parameter hands it on).
BSTR Widen(const std::string& text);
// A value as text: "True"/"False" for truth values, the platform's
// conversion to a string otherwise; empty for VT_EMPTY, VT_NULL and values
// that do not convert.
std::string ValueText(const VARIANT& value);
// The index of a collection item: a VARIANT holding a number (a text, even
// of digits, is no index).
std::optional<long> IndexOf(const VARIANT& index);

}  // namespace vorm::atl
