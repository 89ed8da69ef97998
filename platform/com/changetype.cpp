// VariantChangeType: conversions between the VARIANT types.
//
// We have no locale, so texts are read and written in one invariant form:
// "." as decimal point, no thousands separators, "True"/"False" for
// booleans (with VARIANT_ALPHABOOL or VARIANT_LOCALBOOL, else "-1"/"0"),
// doubles as the shortest text that reads back to the same value (exponent
// form "1E+20" from 1E+15 up and below 1E-4, as Automation prints them),
// dates as described in vardate.h. Numbers become integers with banker's
// rounding (2.5 -> 2, 3.5 -> 4). VT_ERROR converts only to itself; the
// 32-bit and smaller integers convert to VT_ERROR. Objects convert to other
// types through their value property (DISPID_VALUE) unless
// VARIANT_NOVALUEPROP is given; an empty variant becomes a null object.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/interfaces.h"
#include "platform/com/vardate.h"
#include "platform/com/variant_internal.h"
#include "platform/win/asciitext.h"

namespace {

using Int = __int128;
using UInt = unsigned __int128;

// The scale 4 that TextTo passes to DecimalToInteger is this same factor, 10^4; the two must
// change together.
constexpr LONGLONG kCyScale = 10000;

// A number read from a variant.
struct Number {
  // Names the one field that holds the number. Integers and currency stay out of double, which
  // would lose low digits of 64-bit values.
  enum Kind { kInteger, kReal, kCurrency } kind = kInteger;
  Int integer = 0;
  double real = 0;
  LONGLONG currency = 0;  // scaled by 10000
};

// IntegerRange, ReadInteger and WriteInteger switch over the same types. One added here alone
// would be read as 0 and, as a target, keep the range 0 to 0 its callers start from.
bool IsIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// Leaves lo and hi untouched for other types; NumberTo and TextTo ignore the result because they
// ask IsIntegerType first.
bool IntegerRange(VARTYPE vt, Int& lo, Int& hi) {
  switch (vt) {
    case VT_I1:
      lo = INT8_MIN, hi = INT8_MAX;
      return true;
    case VT_I2:
      lo = INT16_MIN, hi = INT16_MAX;
      return true;
    case VT_I4:
    case VT_INT:
      lo = INT32_MIN, hi = INT32_MAX;
      return true;
    case VT_I8:
      lo = INT64_MIN, hi = INT64_MAX;
      return true;
    case VT_UI1:
      lo = 0, hi = UINT8_MAX;
      return true;
    case VT_UI2:
      lo = 0, hi = UINT16_MAX;
      return true;
    case VT_UI4:
    case VT_UINT:
      lo = 0, hi = UINT32_MAX;
      return true;
    case VT_UI8:
      lo = 0, hi = UINT64_MAX;
      return true;
    default:
      return false;
  }
}

Int ReadInteger(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1:
      // CHAR may be unsigned; through signed char the byte 0xFF reads as -1 either way.
      return static_cast<signed char>(v.cVal);
    case VT_I2:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_INT:
      return v.intVal;
    case VT_I8:
      return v.llVal;
    case VT_UI1:
      return v.bVal;
    case VT_UI2:
      return v.uiVal;
    case VT_UI4:
      return v.ulVal;
    case VT_UINT:
      return v.uintVal;
    case VT_UI8:
      return v.ullVal;
    default:
      return 0;
  }
}

// The casts drop high bits, so the caller must have checked value against IntegerRange: 300
// written as VT_UI1 would become 44.
void WriteInteger(VARIANT& v, VARTYPE vt, Int value) {
  v.vt = vt;
  switch (vt) {
    case VT_I1:
      v.cVal = static_cast<CHAR>(static_cast<signed char>(value));
      break;
    case VT_I2:
      v.iVal = static_cast<SHORT>(value);
      break;
    case VT_I4:
      v.lVal = static_cast<LONG>(value);
      break;
    case VT_INT:
      v.intVal = static_cast<INT>(value);
      break;
    case VT_I8:
      v.llVal = static_cast<LONGLONG>(value);
      break;
    case VT_UI1:
      v.bVal = static_cast<BYTE>(value);
      break;
    case VT_UI2:
      v.uiVal = static_cast<USHORT>(value);
      break;
    case VT_UI4:
      v.ulVal = static_cast<ULONG>(value);
      break;
    case VT_UINT:
      v.uintVal = static_cast<UINT>(value);
      break;
    case VT_UI8:
      v.ullVal = static_cast<ULONGLONG>(value);
      break;
    default:
      break;
  }
}

// Integer division with banker's rounding.
Int DivideRounded(Int value, Int divisor) {
  Int quotient = value / divisor;
  Int remainder = value % divisor;
  // The remainder has the sign of value, so its magnitude is compared. With divisor 10000, 25000
  // leaves an exact half beside the even 2 and stays 2; 35000 leaves a half beside 3 and becomes
  // 4.
  Int twice = (remainder < 0 ? -remainder : remainder) * 2;
  // The direction comes from value because a quotient of 0 has lost the sign: -7500 / 10000 must
  // become -1.
  if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) quotient += value < 0 ? -1 : 1;
  return quotient;
}

// A double rounded to an integer with banker's rounding; false when it does
// not fit in [lo, hi].
bool RoundToInteger(double d, Int lo, Int hi, Int& out) {
  if (std::isnan(d)) return false;
  const double r = std::nearbyint(d);  // the default rounding mode rounds half to even
  // Every range bound + 1 is a power of two, exactly representable.
  if (!(r >= static_cast<double>(lo) && r < static_cast<double>(hi) + 1.0)) return false;
  // Infinities have failed the comparison above, so the cast is defined. For VT_I1, 127.4 arrives
  // as 127, while 127.5 rounded to 128 and was refused.
  out = static_cast<Int>(r);
  return out >= lo && out <= hi;
}

// --- Text ----------------------------------------------------------------

// BSTRs as ASCII for reading; a character beyond ASCII can only make the
// text unreadable, so it becomes a byte no reader accepts.
std::string Ascii(BSTR text) {
  // The length comes from the BSTR's prefix, so a zero inside the text is kept and makes a number
  // unreadable instead of ending it early. A null BSTR gives an empty string.
  std::string out;
  const UINT n = SysStringLen(text);
  out.reserve(n);
  for (UINT i = 0; i < n; ++i) out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '\x7f');
  return out;
}

// A number or a truth value may stand between blanks and tabs.
std::string_view Trim(std::string_view s) { return vorm::win::Trim(s, " \t"); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A decimal number read exactly: [+-] digits [. digits] [e [+-] digits].
struct Decimal {
  bool negative = false;
  UInt mantissa = 0;
  long exponent = 0;   // value = mantissa * 10^exponent
  bool inexact = false;  // nonzero digits beyond what the mantissa holds
  std::string plain;   // the number for from_chars (no '+', no blanks)
};

// Adds to what d holds, so d must be newly made. "-12.34" gives negative, mantissa 1234 and
// exponent -2. ".5" and "5." are read; ".", "1e" and "1 2" are refused.
bool ParseDecimal(std::string_view text, Decimal& d) {
  std::string_view s = Trim(text);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  const std::size_t numberStart = i;
  constexpr UInt kLimit = static_cast<UInt>(1) << 120;  // room for one more digit
  int digits = 0;
  auto digit = [&](char c, bool fraction) {
    ++digits;
    if (d.mantissa < kLimit) {
      d.mantissa = d.mantissa * 10 + static_cast<unsigned>(c - '0');
      if (fraction) --d.exponent;
    } else {
      // A whole digit that no longer fits still multiplies the number by ten, so it counts in the
      // exponent; a dropped fraction digit changes neither.
      if (!fraction) ++d.exponent;
      if (c != '0') d.inexact = true;
    }
  };
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') digit(s[i++], false);
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') digit(s[i++], true);
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    long e = 0;
    const std::size_t expStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Further digits are read but not added, which keeps e at 999999 or less and out of
      // overflow.
      if (e < 100000) e = e * 10 + (s[i] - '0');
      ++i;
    }
    if (i == expStart) return false;
    d.exponent += negativeExponent ? -e : e;
  }
  if (i != s.size()) return false;
  // from_chars takes a '-' but rejects a leading '+', so the sign is written anew.
  if (d.negative) d.plain.push_back('-');
  d.plain.append(s.substr(numberStart));
  return true;
}

// The decimal scaled by 10^scale and rounded (banker's) to an integer;
// false when it exceeds [lo, hi].
bool DecimalToInteger(const Decimal& d, int scale, Int lo, Int hi, Int& out) {
  // Zero is settled first; "0e99999" would otherwise run through the loop below once for each
  // power of ten.
  if (d.mantissa == 0) {
    out = 0;
    return true;
  }
  long e = d.exponent + scale;
  // The larger magnitude of the two bounds, 128 for VT_I1; the exact bounds are applied at the
  // end, with the sign.
  const UInt limit = static_cast<UInt>(hi > -lo ? hi : -lo);
  UInt m = d.mantissa;
  if (e >= 0) {
    for (; e > 0; --e) {
      // Checked before each multiplication, so m cannot wrap and a huge exponent ends the loop
      // early.
      if (m > limit) return false;
      m *= 10;
    }
  } else {
    // Divide by 10^-e, keeping what was cut off for the rounding.
    bool sticky = d.inexact;
    // The digit cut most recently; sticky tells whether a nonzero digit was cut before it. "2.5"
    // ends with m 2, last 5 and no sticky, a true half, and stays 2; "2.51" cuts 1, then 5 with
    // sticky set, and becomes 3.
    UInt last = 0;
    for (; e < 0 && m != 0; ++e) {
      if (last != 0) sticky = true;
      last = m % 10;
      m /= 10;
    }
    if (e < 0) {  // everything was cut off
      // The digit next to the units is then a zero: "0.05" leaves m 0 and last 5 with e still -1,
      // which is less than half and must not round up.
      sticky = sticky || last != 0;
      last = 0;
    }
    if (last > 5 || (last == 5 && (sticky || (m & 1) != 0))) ++m;
  }
  // Turns away magnitudes that might not fit a signed 128-bit integer before the casts below.
  if (m > limit + 1) return false;
  const Int value = d.negative ? -static_cast<Int>(m) : static_cast<Int>(m);
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

// Reads the text again instead of using mantissa and exponent, so digits beyond what the mantissa
// holds still count in the rounding.
HRESULT DecimalToDouble(const Decimal& d, double& out) {
  auto [end, ec] = std::from_chars(d.plain.data(), d.plain.data() + d.plain.size(), out);
  if (ec == std::errc::result_out_of_range) {
    // Too small is zero; too large overflows.
    if (d.exponent < 0) {
      // from_chars reports both directions with the same error and leaves out as it was, so the
      // exponent's sign decides: "1e-400" becomes 0, "1e400" an overflow.
      out = d.negative ? -0.0 : 0.0;
      return S_OK;
    }
    return DISP_E_OVERFLOW;
  }
  if (ec != std::errc() || end != d.plain.data() + d.plain.size()) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

std::string IntegerText(Int value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  // Negating the smallest 128-bit value would overflow; adding 1 first and giving it back as
  // unsigned avoids that.
  UInt m = negative ? static_cast<UInt>(-(value + 1)) + 1 : static_cast<UInt>(value);
  std::string digits;
  while (m) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  if (negative) digits.push_back('-');
  return std::string(digits.rbegin(), digits.rend());
}

// The shortest digits that read back to the same value, laid out as
// Automation writes numbers: fixed notation for exponents from -4 up to
// `precision` - 1, else "d.dddE+XX".
template <class Real>
std::string RealText(Real value, int precision) {
  // Catches -0.0 too, which would otherwise be written as "-0".
  if (value == 0) return "0";
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits for the type Real. A float must not be
  // widened first: 0.1f gives "0.1", but as a double it would show its rounding error.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string s(buffer, ec == std::errc() ? end : buffer);
  if (!std::isfinite(value)) return s;
  std::string sign;
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  const std::size_t ePos = s.find('e');
  std::string digits = s.substr(0, ePos);
  if (digits.size() > 1) digits.erase(1, 1);  // the '.'
  const int exponent = std::stoi(s.substr(ePos + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // By now digits holds bare figures and exponent the power of ten of the first one: 1234.5 gives
  // "12345" and 3.
  const int n = static_cast<int>(digits.size());
  std::string text;
  if (exponent < -4 || exponent >= precision) {
    text = digits.substr(0, 1);
    if (n > 1) text.append(".").append(digits, 1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    text += e;
  } else if (exponent < 0) {
    // 0.00015 has digits "15" and exponent -4, so three zeros follow the point.
    text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 >= n) {
    text = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    text = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return sign + text;
}

std::string CurrencyText(LONGLONG value) {
  const bool negative = value < 0;
  // Unsigned subtraction also gives the magnitude of the smallest LONGLONG, which has no positive
  // counterpart.
  const ULONGLONG m = negative ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
  std::string text;
  if (negative) text.push_back('-');
  text += std::to_string(m / kCyScale);
  // Adding 10000 and dropping the leading 1 keeps the zeros in front: for 20500 the rest 500
  // becomes "10500", then "0500", and the finished text is "2.05".
  std::string fraction = std::to_string(m % kCyScale + kCyScale).substr(1);  // four digits
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text.append(".").append(fraction);
  return text;
}

HRESULT MakeBstr(const std::string& ascii, VARIANT& out) {
  std::u16string wide(ascii.begin(), ascii.end());
  out.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!out.bstrVal) return E_OUTOFMEMORY;
  // Set last: if the allocation fails, out is still the empty variant Convert made. An empty text
  // gets a BSTR of length 0, so null means failure only.
  out.vt = VT_BSTR;
  return S_OK;
}

// --- Conversions -----------------------------------------------------------

bool IsTarget(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
      return true;
    default:
      return IsIntegerType(vt);
  }
}


HRESULT ReadNumber(const VARIANT& v, Number& n) {
  switch (v.vt) {
    case VT_EMPTY:
      n.kind = Number::kInteger;
      n.integer = 0;
      return S_OK;
    case VT_BOOL:
      n.kind = Number::kInteger;
      // VARIANT_TRUE is -1, so True becomes the number -1, not 1.
      n.integer = v.boolVal;
      return S_OK;
    case VT_R4:
      n.kind = Number::kReal;
      n.real = v.fltVal;
      return S_OK;
    case VT_R8:
    case VT_DATE:
      n.kind = Number::kReal;
      n.real = v.dblVal;
      return S_OK;
    case VT_CY:
      n.kind = Number::kCurrency;
      n.currency = v.cyVal.int64;
      return S_OK;
    default:
      if (!IsIntegerType(v.vt)) return DISP_E_TYPEMISMATCH;
      n.kind = Number::kInteger;
      n.integer = ReadInteger(v);
      return S_OK;
  }
}

double AsDouble(const Number& n) {
  switch (n.kind) {
    case Number::kInteger:
      return static_cast<double>(n.integer);
    case Number::kReal:
      return n.real;
    case Number::kCurrency:
      return static_cast<double>(n.currency) / kCyScale;
  }
  return 0;
}

// Writes to out only after the range checks have passed, so a failure leaves the empty variant
// that Convert prepared.
HRESULT NumberTo(const Number& n, VARTYPE vt, VARIANT& out) {
  if (IsIntegerType(vt)) {
    Int lo = 0, hi = 0, value = 0;
    IntegerRange(vt, lo, hi);
    switch (n.kind) {
      case Number::kInteger:
        value = n.integer;
        if (value < lo || value > hi) return DISP_E_OVERFLOW;
        break;
      case Number::kReal:
        if (!RoundToInteger(n.real, lo, hi, value)) return DISP_E_OVERFLOW;
        break;
      case Number::kCurrency:
        value = DivideRounded(n.currency, kCyScale);
        if (value < lo || value > hi) return DISP_E_OVERFLOW;
        break;
    }
    WriteInteger(out, vt, value);
    return S_OK;
  }
  switch (vt) {
    case VT_R4: {
      const double d = AsDouble(n);
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out.vt = VT_R4;
      out.fltVal = static_cast<float>(d);
      return S_OK;
    }
    case VT_R8:
      out.vt = VT_R8;
      out.dblVal = AsDouble(n);
      return S_OK;
    case VT_DATE: {
      const double d = AsDouble(n);
      // The negated form makes NaN fail as well. The upper bound is exclusive, so a time on the
      // last day, such as 2958465.75, still fits.
      if (!(d >= -657434.0 && d < 2958466.0)) return DISP_E_OVERFLOW;
      out.vt = VT_DATE;
      out.date = d;
      return S_OK;
    }
    case VT_CY: {
      Int value = 0;
      if (n.kind == Number::kCurrency) {
        value = n.currency;
      } else if (n.kind == Number::kInteger) {
        value = n.integer * kCyScale;
        if (value < INT64_MIN || value > INT64_MAX) return DISP_E_OVERFLOW;
      } else if (!RoundToInteger(n.real * kCyScale, INT64_MIN, INT64_MAX, value)) {
        return DISP_E_OVERFLOW;
      }
      out.vt = VT_CY;
      out.cyVal.int64 = static_cast<LONGLONG>(value);
      return S_OK;
    }
    case VT_BOOL: {
      bool nonzero = n.kind == Number::kInteger ? n.integer != 0
                     : n.kind == Number::kCurrency ? n.currency != 0
                                                   : n.real != 0;
      out.vt = VT_BOOL;
      out.boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case VT_ERROR:
      // Signed and unsigned spellings of an error code are both taken: -2147467259 and 2147500037
      // end in the same 32 bits.
      if (n.kind != Number::kInteger || n.integer < INT32_MIN || n.integer > UINT32_MAX) return DISP_E_TYPEMISMATCH;
      out.vt = VT_ERROR;
      out.scode = static_cast<SCODE>(static_cast<std::uint32_t>(n.integer));
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT TextTo(BSTR text, VARTYPE vt, VARIANT& out) {
  const std::string ascii = Ascii(text);
  if (vt == VT_BOOL) {
    const std::string_view t = Trim(ascii);
    if (EqualsIgnoringCase(t, "true") || EqualsIgnoringCase(t, "false")) {
      out.vt = VT_BOOL;
      out.boolVal = EqualsIgnoringCase(t, "true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  if (vt == VT_DATE) {
    DATE date;
    if (!vorm::com::TextToDate(ascii, date)) return DISP_E_TYPEMISMATCH;
    out.vt = VT_DATE;
    out.date = date;
    return S_OK;
  }
  if (vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  Decimal d;
  if (!ParseDecimal(ascii, d)) return DISP_E_TYPEMISMATCH;
  // Integers and currency come straight from the decimal digits: "9007199254740993" keeps its last
  // digit as VT_I8, where a double in between would give 9007199254740992.
  if (IsIntegerType(vt) || vt == VT_CY) {
    Int lo = 0, hi = 0, value = 0;
    if (vt == VT_CY) {
      lo = INT64_MIN, hi = INT64_MAX;
    } else {
      IntegerRange(vt, lo, hi);
    }
    // Scale 4 gives currency units directly: "1.23455" is 12345.5 units, a half beside an odd
    // number, and rounds to 12346, or 1.2346.
    if (!DecimalToInteger(d, vt == VT_CY ? 4 : 0, lo, hi, value)) return DISP_E_OVERFLOW;
    if (vt == VT_CY) {
      out.vt = VT_CY;
      out.cyVal.int64 = static_cast<LONGLONG>(value);
    } else {
      WriteInteger(out, vt, value);
    }
    return S_OK;
  }
  // VT_R4, VT_R8 and VT_BOOL remain, the last for texts other than the two words: "2" is True.
  Number n;
  n.kind = Number::kReal;
  HRESULT hr = DecimalToDouble(d, n.real);
  if (FAILED(hr)) return hr;
  return NumberTo(n, vt, out);
}

HRESULT ToText(const VARIANT& v, USHORT flags, VARIANT& out) {
  std::string text;
  switch (v.vt) {
    case VT_EMPTY:
      break;
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        text = v.boolVal ? "True" : "False";
      else
        text = v.boolVal ? "-1" : "0";
      break;
    case VT_R4:
      // The 7 here and the 15 for doubles decide where exponent form begins, not how many digits
      // are written: 1000000 stays as it is, 10000000 becomes "1E+07".
      text = RealText(v.fltVal, 7);
      break;
    case VT_R8:
      text = RealText(v.dblVal, 15);
      break;
    case VT_CY:
      text = CurrencyText(v.cyVal.int64);
      break;
    case VT_DATE:
      if (!vorm::com::DateToText(v.date, text)) return DISP_E_OVERFLOW;
      break;
    default:
      if (!IsIntegerType(v.vt)) return DISP_E_TYPEMISMATCH;
      text = IntegerText(ReadInteger(v));
      break;
  }
  return MakeBstr(text, out);
}

HRESULT Convert(const VARIANT& src, VARTYPE vt, LCID lcid, USHORT flags, VARIANT& out);

// The value of an object: its DISPID_VALUE property.
HRESULT ObjectValue(IUnknown* object, VARTYPE srcType, LCID lcid, VARIANT& value) {
  // After this failure or the next, value is still uninitialised, so the caller must not clear it
  // unless this function succeeds.
  if (!object) return DISP_E_TYPEMISMATCH;
  IDispatch* dispatch = nullptr;
  if (srcType == VT_DISPATCH) {
    // VT_DISPATCH promises an IDispatch pointer, so a cast is enough; the AddRef gives both
    // branches a reference for the one Release below.
    dispatch = static_cast<IDispatch*>(object);
    dispatch->AddRef();
  } else if (FAILED(object->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&dispatch)))) {
    return DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXCEPINFO excep;
  // Zeroed so that the strings freed below are null unless Invoke filled them in; freeing them is
  // the job of Invoke's caller.
  std::memset(&excep, 0, sizeof excep);
  VariantInit(&value);
  HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, &excep, nullptr);
  dispatch->Release();
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  if (FAILED(hr)) VariantClear(&value);
  return hr;
}

// The order of the tests matters: later steps rely on the kinds ruled out before them. On failure
// out must still be fit for VariantClear, which VariantChangeTypeEx calls on it.
HRESULT Convert(const VARIANT& src, VARTYPE vt, LCID lcid, USHORT flags, VARIANT& out) {
  VariantInit(&out);
  if ((vt & VT_BYREF) || !(IsTarget(vt) || ((vt & VT_ARRAY) && vorm::com::IsValidVariantType(vt))))
    return DISP_E_BADVARTYPE;
  VARIANT v;
  HRESULT hr = vorm::com::ValueView(src, v);
  if (FAILED(hr)) return hr;
  if (v.vt == VT_DECIMAL) return DISP_E_BADVARTYPE;

  // Stands before the refusal of arrays, VT_NULL and VT_ERROR, which do convert to themselves. v
  // is not cleared in this function, so out gets its own copy or reference.
  if (v.vt == vt) return VariantCopy(&out, &v);
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    if (v.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  if ((v.vt & VT_ARRAY) || (vt & VT_ARRAY) || v.vt == VT_NULL || v.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;

  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
      out.vt = vt;
      // Null before the call, so that clearing out after a refused QueryInterface has nothing to
      // release.
      out.punkVal = nullptr;
      if (!v.punkVal) return S_OK;
      return v.punkVal->QueryInterface(vt == VT_DISPATCH ? IDispatch::iid : IUnknown::iid,
                                       reinterpret_cast<void**>(&out.punkVal));
    }
    if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
    VARIANT value;
    hr = ObjectValue(v.punkVal, v.vt, lcid, value);
    if (FAILED(hr)) return hr;
    // The value of a value is not looked up: an object answering itself
    // would never end.
    hr = Convert(value, vt, lcid, flags | VARIANT_NOVALUEPROP, out);
    VariantClear(&value);
    return hr;
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (v.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    out.punkVal = nullptr;
    return S_OK;
  }

  if (vt == VT_BSTR) return ToText(v, flags, out);
  if (v.vt == VT_BSTR) return TextTo(v.bstrVal, vt, out);
  Number n;
  hr = ReadNumber(v, n);
  if (FAILED(hr)) return hr;
  // A Number no longer tells its source type: an empty variant or True would look like an integer
  // to NumberTo, so the sources allowed for VT_ERROR are checked here.
  if (vt == VT_ERROR && (!IsIntegerType(v.vt) || v.vt == VT_I8 || v.vt == VT_UI8)) return DISP_E_TYPEMISMATCH;
  return NumberTo(n, vt, out);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  VARIANT result;
  // Converts into a local result, so dest keeps its old value when the conversion fails.
  HRESULT hr = Convert(*src, vt, lcid, flags, result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // `dest` may be `src`: it is cleared only once the result stands on its own.
  hr = VariantClear(dest);
  // If dest cannot be cleared, nothing takes the result over, so it is freed here.
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  // result is not cleared on success: the plain assignment handed its string, array or reference
  // to dest.
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  // Texts have one fixed form here, so the locale matters only to an object's Invoke, to which it
  // is passed on.
  return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}
