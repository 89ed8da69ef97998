// Building VARIANTs of each type and describing them, for the VARIANT and
// SAFEARRAY tests.
#pragma once

#include <cstdio>
#include <string>

#include "platform/com/oleauto.h"
#include "platform/win/codepage.h"

namespace testvalues {

// Only the tag is set here; the value union stays unset. A builder for a type that carries a value
// must fill the member matching its tag before the VARIANT is read, while VT_EMPTY and VT_NULL
// need nothing more.
inline VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
inline VARIANT Empty() { return Of(VT_EMPTY); }
inline VARIANT Null() { return Of(VT_NULL); }
inline VARIANT I1(signed char x) {
  VARIANT v = Of(VT_I1);
  v.cVal = static_cast<CHAR>(x);
  return v;
}
inline VARIANT I2(SHORT x) {
  VARIANT v = Of(VT_I2);
  v.iVal = x;
  return v;
}
inline VARIANT I4(LONG x) {
  VARIANT v = Of(VT_I4);
  v.lVal = x;
  return v;
}
inline VARIANT I8(LONGLONG x) {
  VARIANT v = Of(VT_I8);
  v.llVal = x;
  return v;
}
inline VARIANT UI1(BYTE x) {
  VARIANT v = Of(VT_UI1);
  v.bVal = x;
  return v;
}
inline VARIANT UI2(USHORT x) {
  VARIANT v = Of(VT_UI2);
  v.uiVal = x;
  return v;
}
inline VARIANT UI4(ULONG x) {
  VARIANT v = Of(VT_UI4);
  v.ulVal = x;
  return v;
}
inline VARIANT UI8(ULONGLONG x) {
  VARIANT v = Of(VT_UI8);
  v.ullVal = x;
  return v;
}
inline VARIANT Int(INT x) {
  VARIANT v = Of(VT_INT);
  v.intVal = x;
  return v;
}
inline VARIANT UInt(UINT x) {
  VARIANT v = Of(VT_UINT);
  v.uintVal = x;
  return v;
}
inline VARIANT R4(float x) {
  VARIANT v = Of(VT_R4);
  v.fltVal = x;
  return v;
}
inline VARIANT R8(double x) {
  VARIANT v = Of(VT_R8);
  v.dblVal = x;
  return v;
}
// Cy(12500) stands for 1.25; Describe prints the scaled integer, "CY:12500", so no rounding can
// hide a difference.
inline VARIANT Cy(LONGLONG scaled) {  // value * 10000
  VARIANT v = Of(VT_CY);
  v.cyVal.int64 = scaled;
  return v;
}
// VARIANT_TRUE is -1, not 1, so Describe(Bool(true)) gives "BOOL:-1".
inline VARIANT Bool(bool x) {
  VARIANT v = Of(VT_BOOL);
  v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
inline VARIANT Date(double x) {
  VARIANT v = Of(VT_DATE);
  v.date = x;
  return v;
}
inline VARIANT Err(SCODE x) {
  VARIANT v = Of(VT_ERROR);
  v.scode = x;
  return v;
}
// The BSTR is allocated here and belongs to the returned VARIANT, so the test has to release it,
// normally with VariantClear.
inline VARIANT Str(const char16_t* s) {
  VARIANT v = Of(VT_BSTR);
  v.bstrVal = SysAllocString(s);
  return v;
}

// "TYPE:value", with doubles in full precision and texts in UTF-8.
inline std::string Describe(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_EMPTY:
      return "EMPTY";
    case VT_NULL:
      return "NULL";
    case VT_I1:
      // Whether plain char is signed depends on the platform; the cast makes the byte 0xFF print
      // as "I1:-1" everywhere.
      return "I1:" + std::to_string(static_cast<signed char>(v.cVal));
    case VT_I2:
      return "I2:" + std::to_string(v.iVal);
    case VT_I4:
      return "I4:" + std::to_string(v.lVal);
    case VT_I8:
      return "I8:" + std::to_string(v.llVal);
    case VT_UI1:
      return "UI1:" + std::to_string(v.bVal);
    case VT_UI2:
      return "UI2:" + std::to_string(v.uiVal);
    case VT_UI4:
      return "UI4:" + std::to_string(v.ulVal);
    case VT_UI8:
      return "UI8:" + std::to_string(v.ullVal);
    case VT_INT:
      return "INT:" + std::to_string(v.intVal);
    case VT_UINT:
      return "UINT:" + std::to_string(v.uintVal);
    case VT_R4:
      // Nine significant digits tell any two floats apart, as 17 do for doubles: 0.1f prints as
      // "R4:0.100000001".
      std::snprintf(buffer, sizeof buffer, "R4:%.9g", static_cast<double>(v.fltVal));
      return buffer;
    case VT_R8:
      std::snprintf(buffer, sizeof buffer, "R8:%.17g", v.dblVal);
      return buffer;
    case VT_DATE:
      std::snprintf(buffer, sizeof buffer, "DATE:%.17g", v.date);
      return buffer;
    case VT_CY:
      return "CY:" + std::to_string(v.cyVal.int64);
    case VT_BOOL:
      return "BOOL:" + std::to_string(v.boolVal);
    case VT_ERROR:
      std::snprintf(buffer, sizeof buffer, "ERROR:0x%08X", static_cast<unsigned>(v.scode));
      return buffer;
    case VT_BSTR:
      // The stored length is used, so zeros inside the text are kept. An empty string gives
      // "BSTR:", distinct from the null pointer's "BSTR:<null>".
      return v.bstrVal ? "BSTR:" + vorm::win::FromUtf16(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)))
                       : "BSTR:<null>";
    default:
      // Arrays, references and interface pointers show their tag alone, in decimal: VT_ARRAY |
      // VT_I4 (0x2003) gives "vt 8195".
      return "vt " + std::to_string(v.vt);
  }
}

}  // namespace testvalues
