// Helpers shared by the VARIANT and SAFEARRAY functions.
#pragma once

#include "platform/com/oleauto.h"

namespace vorm::com {

// True for a type a VARIANT may hold by value (VT_EMPTY ... VT_UINT, without
// flags); VT_VARIANT and VT_ARRAY/VT_BYREF combinations are checked by
// IsValidVariantType.
bool IsValueType(VARTYPE vt);
bool IsValidVariantType(VARTYPE vt);

// A plain, non-owning view of the value a variant holds, by-reference
// variants followed to their value.
HRESULT ValueView(const VARIANT& src, VARIANT& view);

// A copy of a BSTR keeping its exact byte length; null stays null.
HRESULT CopyBstr(BSTR source, BSTR* copy);

}  // namespace vorm::com
