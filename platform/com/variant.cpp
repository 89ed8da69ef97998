/*
 * Initialises, clears and copies VARIANTs and follows references to their values. The type tag
 * decides which union member is used and whether it is owned, so it is validated before a value is
 * cleared, copied or followed. ValueView yields a borrowed value and CopyValue turns it into an
 * owned one. VariantCopy and VariantCopyInd build the copy in a local, clear the destination and
 * only then move the result in, so a failed copy leaves the destination as it was.
 */
#include <cstring>

#include "platform/com/interfaces.h"
#include "platform/com/variant_internal.h"

namespace vorm::com {

bool IsValueType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    // VT_VARIANT ends up here: it is valid only together with VT_BYREF or VT_ARRAY, which
    // IsValidVariantType accepts before asking this function.
    default:
      return false;
  }
}

bool IsValidVariantType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  // Flags other than these two, such as VT_VECTOR, are refused outright.
  if (vt & ~(VT_TYPEMASK | VT_BYREF | VT_ARRAY)) return false;
  if (vt & (VT_BYREF | VT_ARRAY)) {
    if (base == VT_EMPTY || base == VT_NULL) return false;
    if (base == VT_VARIANT) return true;
    if ((vt & VT_ARRAY) && base == VT_DECIMAL) return false;
  }
  return IsValueType(base);
}

HRESULT CopyBstr(BSTR source, BSTR* copy) {
  *copy = nullptr;
  // A null source is a success with a null copy; only a failed allocation of a non-null string
  // gives E_OUTOFMEMORY.
  if (!source) return S_OK;
  *copy = SysAllocStringByteLen(reinterpret_cast<const char*>(source), SysStringByteLen(source));
  return *copy ? S_OK : E_OUTOFMEMORY;
}

}  // namespace vorm::com

namespace {

using vorm::com::CopyBstr;
using vorm::com::IsValidVariantType;

// Copies the value of `src` (not by reference) into the empty `dest`.
HRESULT CopyValue(VARIANT& dest, const VARIANT& src) {
  // This takes over every bit, which is enough for plain numbers and references. Owned strings,
  // arrays and interfaces still point at the source's storage until the cases below replace or
  // count them.
  dest = src;
  if (src.vt & VT_BYREF) return S_OK;  // the reference itself is copied
  if (src.vt & VT_ARRAY) {
    dest.parray = nullptr;
    HRESULT hr = SafeArrayCopy(src.parray, &dest.parray);
    // With the tag reset, a failed copy owns nothing and needs no clearing.
    if (FAILED(hr)) dest.vt = VT_EMPTY;
    return hr;
  }
  switch (src.vt) {
    case VT_BSTR: {
      HRESULT hr = CopyBstr(src.bstrVal, &dest.bstrVal);
      if (FAILED(hr)) dest.vt = VT_EMPTY;
      return hr;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // VT_DISPATCH goes through punkVal too, as IDispatch derives from IUnknown and the pointers
      // share the union.
      if (src.punkVal) src.punkVal->AddRef();
      return S_OK;
    default:
      return S_OK;
  }
}

// Copies the value `src` refers to into the empty `dest`.
HRESULT CopyReferenced(VARIANT& dest, const VARIANT& src) {
  VariantInit(&dest);
  // A reference to a reference to a variant leads nowhere sensible.
  if ((src.vt & ~VT_BYREF) == VT_VARIANT && src.pvarVal->vt == (VT_VARIANT | VT_BYREF)) return E_INVALIDARG;
  VARIANT value;
  // `value` only borrows what the reference points to, so it must not be cleared; CopyValue makes
  // the owned copy.
  if (HRESULT hr = vorm::com::ValueView(src, value); FAILED(hr)) return hr;
  return CopyValue(dest, value);
}

}  // namespace

// Nothing is released, so this is for fresh memory; a VARIANT that holds a value needs
// VariantClear.
void VariantInit(VARIANTARG* v) {
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  if (!IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
  // A reference owns nothing: just its tag is reset and the value it points to lives on.
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      // Returning before the tag is reset keeps the variant the owner of an array that could not
      // be destroyed.
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  v->vt = VT_EMPTY;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  if (dest == src) return S_OK;
  // Copy first: `src` may live inside what `dest` holds.
  VARIANT copy;
  HRESULT hr = CopyValue(copy, *src);
  if (FAILED(hr)) return hr;
  // The destination's tag is read here, so it must have been initialised. If clearing fails, the
  // new copy is released and not leaked.
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  VARIANT copy;
  HRESULT hr = CopyReferenced(copy, *src);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);  // clearing a by-reference `src` (dest == src) frees nothing
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

namespace vorm::com {

// A plain, non-owning view of the value a (possibly by-reference) variant holds.
HRESULT ValueView(const VARIANT& src, VARIANT& view) {
  if (!IsValidVariantType(src.vt)) return DISP_E_BADVARTYPE;
  if (!(src.vt & VT_BYREF)) {
    view = src;
    return S_OK;
  }
  // Only the reference flag goes: VT_BYREF | VT_ARRAY | VT_I4 becomes VT_ARRAY | VT_I4, still
  // handled as an array.
  const VARTYPE base = src.vt & ~VT_BYREF;
  VariantInit(&view);
  view.vt = base;
  if (base == VT_VARIANT) {
    const VARIANT& inner = *src.pvarVal;
    if (inner.vt == (VT_VARIANT | VT_BYREF)) return DISP_E_BADVARTYPE;
    // The inner variant may itself be a reference, say to a VT_I4. It can't be one to another
    // variant, so the recursion ends after one step.
    return ValueView(inner, view);
  }
  if (base & VT_ARRAY) {
    view.parray = *src.pparray;
    return S_OK;
  }
  // Types of one width share a case, since the union keeps the bits: a VT_UI2 of 65535 is copied
  // as iVal -1 and still reads 65535 through uiVal.
  switch (base) {
    case VT_I1:
    case VT_UI1:
      view.bVal = *src.pbVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      view.iVal = *src.piVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      view.lVal = *src.plVal;
      break;
    case VT_R4:
      view.fltVal = *src.pfltVal;
      break;
    case VT_R8:
    case VT_DATE:
      view.dblVal = *src.pdblVal;
      break;
    case VT_I8:
    case VT_UI8:
      view.llVal = *src.pllVal;
      break;
    case VT_CY:
      view.cyVal = *src.pcyVal;
      break;
    case VT_BSTR:
      // Just the pointer is taken; clearing the view would free the source's string.
      view.bstrVal = *src.pbstrVal;
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      view.punkVal = *src.ppunkVal;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

}  // namespace vorm::com
