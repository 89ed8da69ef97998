/*
 * Converts numbers to text and back in a chosen base, and classifies, changes, pads and compares C
 * strings. Characters are judged as single bytes by ASCII ranges, whatever the locale. Reading
 * goes through `KQ_DigitValue`, except for plain decimals, and writing mostly through
 * `KQ_DigitImage`. The functions that change a buffer in place also serve the ones that return a
 * new string, which run them on a copy. A null text is read as an empty one by way of `Text`, and
 * the in-place functions leave null alone.
 */
#include "base/kq/conversions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorm::base {

// These tests take the unsigned value of a byte, as `Value` gives it. Bytes from 0x80 up belong to
// none of the classes.
bool AsciiIsUpper(unsigned v) { return v >= 'A' && v <= 'Z'; }
bool AsciiIsLower(unsigned v) { return v >= 'a' && v <= 'z'; }
bool AsciiIsAlpha(unsigned v) { return AsciiIsUpper(v) || AsciiIsLower(v); }
bool AsciiIsDigit(unsigned v) { return v >= '0' && v <= '9'; }
bool AsciiIsAlnum(unsigned v) { return AsciiIsAlpha(v) || AsciiIsDigit(v); }
// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool AsciiIsSpace(unsigned v) { return v == ' ' || (v >= '\t' && v <= '\r'); }
bool AsciiIsControl(unsigned v) { return v < 0x20 || v == 0x7F; }
bool AsciiIsPrint(unsigned v) { return v >= 0x20 && v < 0x7F; }
bool AsciiIsGraph(unsigned v) { return v > 0x20 && v < 0x7F; }
bool AsciiIsPunct(unsigned v) { return AsciiIsGraph(v) && !AsciiIsAlnum(v); }
bool AsciiIsHexDigit(unsigned v) { return AsciiIsDigit(v) || (v >= 'a' && v <= 'f') || (v >= 'A' && v <= 'F'); }

}  // namespace vorm::base

using namespace vorm::base;

namespace {

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Where plain char is signed, a byte such as 0xE9 would be negative; going through unsigned char
// makes it 233, so it sorts after the ASCII characters.
unsigned Value(char c) { return static_cast<unsigned char>(c); }

using ClassTest = bool (*)(unsigned);

// True for an empty or null text, since no character fails the test; callers that need at least
// one character must check the length themselves.
bool Every(const char* text, ClassTest test) {
  for (const char* p = Text(text); *p != '\0'; ++p) {
    if (!test(Value(*p))) return false;
  }
  return true;
}

// Magnitude digits, most significant first.
void AppendDigits(std::string& out, std::uint64_t magnitude, std::uint64_t base) {
  // Recursing before the push puts the higher digits first: 255 in base 16 handles 15 and then the
  // remainder 15, giving "FF". Zero still gives one digit, "0". The base must be at least 2, or
  // the quotient would never shrink to 0; the `KQ_Image` functions replace smaller bases with 10.
  if (magnitude / base != 0) AppendDigits(out, magnitude / base, base);
  out.push_back(KQ_DigitImage(static_cast<int>(magnitude % base)));
}

// The digits of a whole number held in a double, exact at any size: beyond
// 64 bits the number is its 53-bit mantissa doubled `exponent` times, done
// on a row of digits in the base.
void AppendWholeDigits(std::string& out, double whole, std::uint64_t base) {
  // The limit is 2 to the 64th: below it the cast to 64 bits is defined and exact for a whole
  // number.
  if (whole < 18446744073709551616.0) {
    AppendDigits(out, static_cast<std::uint64_t>(whole), base);
    return;
  }
  int exponent = 0;
  // `frexp` gives a mantissa from 0.5 up to 1, and scaling it by 2 to the 53rd makes it a whole
  // number without loss. For 2 to the 64th the mantissa is 0.5 and the exponent 65, so `bits` is 2
  // to the 52nd and the loop below doubles it 12 times.
  const double mantissa = std::frexp(whole, &exponent);
  std::uint64_t bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  std::vector<std::uint64_t> digits;  // least significant first
  for (; bits != 0; bits /= base) digits.push_back(bits % base);
  for (int i = 53; i < exponent; ++i) {
    std::uint64_t carry = 0;
    // One doubling of the whole row, from the lowest digit up. The carry is at most 1: in base 10
    // the largest case is 9 * 2 + 1 = 19, which leaves 9 and carries 1. So one new digit at the
    // end is enough.
    for (std::uint64_t& digit : digits) {
      const std::uint64_t doubled = digit * 2 + carry;
      digit = doubled % base;
      carry = doubled / base;
    }
    if (carry != 0) digits.push_back(carry);
  }
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) out.push_back(KQ_DigitImage(static_cast<int>(*digit)));
}

// Fraction digits, truncated, in the arithmetic of the value's own precision.
template <typename Real>
void AppendFractionDigits(std::string& out, Real fraction, int base, int count) {
  // Each round moves the next digit in front of the point and takes it off: 0.75 in base 2 becomes
  // 1.5, gives 1, leaves 0.5, which becomes 1.0 and gives 1. A count of zero or less writes
  // nothing.
  for (int i = 0; i < count; ++i) {
    fraction = fraction * static_cast<Real>(base);
    const Real digit = std::trunc(fraction);
    out.push_back(KQ_DigitImage(static_cast<int>(digit)));
    fraction -= digit;
  }
}

// The sign of a number text. A number without digits (NaN, an infinity)
// is written as a word, since no digits would stand for it: false then.
bool StartNumberImage(std::string& out, double value, bool plus) {
  if (std::isnan(value)) {
    out = "nan";
    return false;
  }
  // Negative zero gets no minus, so a zero is written alike whichever sign bit it carries; with
  // `plus` it gets the plus sign.
  if (std::signbit(value) && value != 0.0) out.push_back('-');
  else if (plus) out.push_back('+');
  if (!std::isinf(value)) return true;
  out += "inf";
  return false;
}

// A base-10 text of digits with at most one point (after an optional sign
// character of the three that KQ_FloatValue knows), read to the nearest
// double. False for any other text and for a number beyond a double's range.
bool ReadPlainDecimal(const char* text, std::size_t length, double& value) {
  const char first = text[0];
  // Reads `text[0]`, so the caller must have ruled out an empty text. The sign is skipped here
  // because `from_chars` takes neither a leading blank nor a plus.
  const bool sign = first == ' ' || first == '+' || first == '-';
  const char* begin = text + (sign ? 1 : 0);
  const char* end = text + length;
  bool digit = false, point = false;
  for (const char* p = begin; p != end; ++p) {
    // An exponent, a second point or a sign further in ends the attempt, so "1e5" is left to the
    // digit sums of `KQ_FloatValue`.
    if (AsciiIsDigit(Value(*p))) digit = true;
    else if (*p == '.' && !point) point = true;
    else return false;
  }
  // Turns away a lone sign or point; "5." and ".5" have a digit and pass.
  if (!digit) return false;
  const std::from_chars_result read = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (read.ec != std::errc() || read.ptr != end) return false;
  if (first == '-') value = -value;
  return true;
}

}  // namespace

char KQ_CharToUpper(char c) { return AsciiIsLower(Value(c)) ? static_cast<char>(c - 'a' + 'A') : c; }
char KQ_CharToLower(char c) { return AsciiIsUpper(Value(c)) ? static_cast<char>(c - 'A' + 'a') : c; }

bool KQ_CharEqual(char a, char b, bool caseSensitive) {
  return caseSensitive ? a == b : KQ_CharToLower(a) == KQ_CharToLower(b);
}

bool KQ_CharLess(char a, char b, bool caseSensitive) {
  // Folding to lower case decides where the characters between the two letter ranges sort: '_'
  // (0x5F) comes after 'Z' (0x5A) with case, but before it without, as 'z' is 0x7A.
  if (!caseSensitive) {
    a = KQ_CharToLower(a);
    b = KQ_CharToLower(b);
  }
  return Value(a) < Value(b);
}

bool KQ_CharGreater(char a, char b, bool caseSensitive) { return KQ_CharLess(b, a, caseSensitive); }

// The digit is not checked against the base: 'F' counts 15 in base 10 too. A character that is no
// hexadecimal digit counts as the base itself.
int KQ_DigitValue(char c, int base) {
  unsigned v = Value(c);
  if (AsciiIsDigit(v)) return static_cast<int>(v - '0');
  if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
  if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
  return base;
}

char KQ_DigitImage(int value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 16) return static_cast<char>('A' + value - 10);
  return static_cast<char>(value & 0xFF);
}

std::int32_t KQ_Power(std::int32_t base, std::int32_t exponent) {
  // Multiplied unsigned, so a power beyond 32 bits wraps around instead of being a signed
  // overflow, which is undefined. An exponent of zero or less gives 1.
  std::uint32_t result = 1;
  for (std::int32_t i = 0; i < exponent; ++i) result *= static_cast<std::uint32_t>(base);
  return static_cast<std::int32_t>(result);
}

std::int32_t KQ_IntValue(const char* text, int base) {
  text = Text(text);
  std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
  if (length == 0) return 0;
  std::uint32_t value = 0;
  // Sums from the last character back and leaves out the first, which may be a sign. For "-25" in
  // base 10 the loop adds 5 * 1 and 2 * 10, and the minus below turns 25 into -25; for "25" it
  // adds only 5, and the first character then adds 2 * 10.
  for (std::uint32_t i = 0; i + 1 < length; ++i) {
    value += static_cast<std::uint32_t>(KQ_DigitValue(text[length - 1 - i], base)) *
             static_cast<std::uint32_t>(KQ_Power(base, static_cast<std::int32_t>(i)));
  }
  char first = text[0];
  if (first == ' ' || first == '+') return static_cast<std::int32_t>(value);
  if (first == '-') return static_cast<std::int32_t>(0u - value);
  // Sums are kept modulo 2 to the 32nd, so "4294967295" comes back as -1.
  value += static_cast<std::uint32_t>(KQ_DigitValue(first, base)) *
           static_cast<std::uint32_t>(KQ_Power(base, static_cast<std::int32_t>(length - 1)));
  return static_cast<std::int32_t>(value);
}

// Taken in double precision, so a number keeps its value far beyond 32
// bits. A plain decimal text is read to the nearest double; any other text
// (another base, characters that are not digits) by the digit sums, with
// powers in floating point: a 32-bit power wraps after nine decimal places
// and would turn long numbers into noise.
double KQ_FloatValue(const char* text, int base) {
  text = Text(text);
  std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
  if (length == 0) return 0.0;
  double plain = 0.0;
  if (base == 10 && ReadPlainDecimal(text, length, plain)) return plain;
  // Without a point, `point` is the length, and the fraction loop below has nothing to do.
  const char* dot = std::strchr(text, '.');
  std::uint32_t point = dot != nullptr ? static_cast<std::uint32_t>(dot - text) : length;
  const double radix = static_cast<double>(base);
  double value = 0.0;
  double power = 1.0;
  // A zero digit adds nothing, even where the power has grown past the
  // range (zero times infinity would make the sum NaN).
  for (std::uint32_t i = 0; i + 1 < point; ++i) {
    if (int digit = KQ_DigitValue(text[point - 1 - i], base)) value += digit * power;
    power *= radix;
  }
  double divisor = radix;
  for (std::uint32_t j = point + 1; j < length; ++j) {
    if (int digit = KQ_DigitValue(text[j], base)) value += digit / divisor;
    divisor *= radix;
  }
  // A text that starts with the point has no integer digit at all.
  if (point == 0) return value;
  char first = text[0];
  if (first == ' ' || first == '+') return value;
  if (first == '-') return -value;
  if (int digit = KQ_DigitValue(first, base)) value += digit * power;
  return value;
}

std::string KQ_Image(std::int32_t value, int base, bool plus) {
  std::string out;
  if (value < 0) out.push_back('-');
  else if (plus) out.push_back('+');
  // Negating in unsigned arithmetic also works for the smallest value: -2147483648 has the
  // magnitude 2147483648, which no signed 32-bit number holds.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  AppendDigits(out, magnitude, static_cast<std::uint32_t>(base < 2 ? 10 : base));
  return out;
}

std::string KQ_Image(float value, int base, int fractionDigits, bool plus) {
  if (base < 2) base = 10;
  std::string out;
  if (!StartNumberImage(out, value, plus)) return out;
  const float magnitude = std::fabs(value);
  const float whole = std::trunc(magnitude);
  AppendWholeDigits(out, whole, static_cast<std::uint64_t>(base));
  out.push_back('.');
  // The difference is still a float, so the digits are worked out in float arithmetic; they are
  // cut, not rounded. The point is written even when no fraction digits are asked for.
  AppendFractionDigits(out, magnitude - whole, base, fractionDigits);
  return out;
}

std::string KQ_Image(double value, int base, int fractionDigits, bool plus) {
  if (base < 2) base = 10;
  std::string out;
  if (!StartNumberImage(out, value, plus)) return out;
  const double magnitude = std::fabs(value);
  // The shortest decimal that reads back as this double, so 2.9 gives
  // 2.900 and not the 2.899 of its binary value; then cut or filled with
  // zeros to the fraction digits asked for. 330 places hold the longest.
  char digits[400];
  // For a base other than 10 the error code is set by hand, which sends the value through the
  // digit routines below: 5.25 in base 2 with two fraction digits gives "101.01".
  const std::to_chars_result written =
      base == 10 ? std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed)
                 : std::to_chars_result{digits, std::errc::not_supported};
  if (written.ec != std::errc()) {
    const double whole = std::trunc(magnitude);
    AppendWholeDigits(out, whole, static_cast<std::uint64_t>(base));
    out.push_back('.');
    AppendFractionDigits(out, magnitude - whole, base, fractionDigits);
    return out;
  }
  const std::string text(digits, written.ptr);
  const std::size_t point = text.find('.');
  // A whole number has no point in `text`; `point` is then `npos`, and the append takes the whole
  // text.
  out.append(text, 0, point);
  out.push_back('.');
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Cuts without rounding: 2.999 with two fraction digits gives "2.99", and 2.5 with three gives
  // "2.500".
  fraction.resize(fractionDigits > 0 ? static_cast<std::size_t>(fractionDigits) : 0, '0');
  return out + fraction;
}

std::string KQ_Copy(const char* text) { return Text(text); }

std::string KQ_Catenate(const char* first, const char* second) { return std::string(Text(first)) + Text(second); }

std::uint32_t KQ_Length(const char* text) { return static_cast<std::uint32_t>(std::strlen(Text(text))); }

// Works in the caller's buffer, so the text must be writable and end in a zero byte. The length
// stays the same, which lets `KQ_Uppercase` run it on the data of a string.
void KQ_ApplyUppercase(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) *p = KQ_CharToUpper(*p);
}

void KQ_ApplyLowercase(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) *p = KQ_CharToLower(*p);
}

void KQ_ApplyCapitalize(char* text) {
  if (text != nullptr && *text != '\0') *text = KQ_CharToUpper(*text);
}

void KQ_ApplyUncapitalize(char* text) {
  if (text != nullptr && *text != '\0') *text = KQ_CharToLower(*text);
}

void KQ_ApplyReplace(char* text, char oldCharacter, char newCharacter, bool caseSensitive) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (KQ_CharEqual(*p, oldCharacter, caseSensitive)) *p = newCharacter;
  }
}

std::string KQ_Uppercase(const char* text) {
  std::string out = Text(text);
  KQ_ApplyUppercase(out.data());
  return out;
}

std::string KQ_Lowercase(const char* text) {
  std::string out = Text(text);
  KQ_ApplyLowercase(out.data());
  return out;
}

std::string KQ_Capitalize(const char* text) {
  std::string out = Text(text);
  KQ_ApplyCapitalize(out.data());
  return out;
}

std::string KQ_Uncapitalize(const char* text) {
  std::string out = Text(text);
  KQ_ApplyUncapitalize(out.data());
  return out;
}

std::string KQ_Replace(const char* text, char oldCharacter, char newCharacter, bool caseSensitive) {
  std::string out = Text(text);
  KQ_ApplyReplace(out.data(), oldCharacter, newCharacter, caseSensitive);
  return out;
}

std::uint32_t KQ_Count(const char* text, char c, bool caseSensitive) {
  std::uint32_t count = 0;
  for (const char* p = Text(text); *p != '\0'; ++p) count += KQ_CharEqual(*p, c, caseSensitive) ? 1 : 0;
  return count;
}

std::uint32_t KQ_CountLeading(const char* text, char c, bool caseSensitive) {
  std::uint32_t count = 0;
  for (const char* p = Text(text); *p != '\0' && KQ_CharEqual(*p, c, caseSensitive); ++p) ++count;
  return count;
}

std::uint32_t KQ_CountTrailing(const char* text, char c, bool caseSensitive) {
  text = Text(text);
  std::uint32_t count = 0;
  // `KQ_Length` bounds the walk back, so a text made up only of `c` stops at its start and counts
  // its full length.
  for (std::uint32_t i = KQ_Length(text); i > 0 && KQ_CharEqual(text[i - 1], c, caseSensitive); --i) ++count;
  return count;
}

std::string KQ_StripLeading(const char* text, char c, bool caseSensitive) {
  return std::string(Text(text) + KQ_CountLeading(text, c, caseSensitive));
}

std::string KQ_StripTrailing(const char* text, char c, bool caseSensitive) {
  std::string out = Text(text);
  // The count cannot exceed the size, so the subtraction does not wrap; a text made up only of `c`
  // becomes empty.
  out.resize(out.size() - KQ_CountTrailing(text, c, caseSensitive));
  return out;
}

// Takes the character out wherever it stands, not just at the ends: stripping '-' from "-a-b-"
// gives "ab".
std::string KQ_Strip(const char* text, char c, bool caseSensitive) {
  std::string out;
  for (const char* p = Text(text); *p != '\0'; ++p) {
    if (!KQ_CharEqual(*p, c, caseSensitive)) out.push_back(*p);
  }
  return out;
}

// The mark counts towards the width: "abcdefgh" in width 5 with the mark "..." keeps 2 characters,
// giving "ab..." with `keepHead` and "...gh" without.
std::string Elide(const char* text, std::uint32_t width, bool keepHead, const char* mark) {
  std::string whole = Text(text);
  std::string elision = Text(mark);
  // When the mark alone fills the width, nothing of the text is kept, and the mark itself is cut
  // to fit: "..." in width 2 gives "..". This also keeps the subtraction below from wrapping.
  if (elision.size() >= width) return elision.substr(0, width);
  std::uint32_t keep = width - static_cast<std::uint32_t>(elision.size());
  // A text that already fits still gets the mark; `Justify` calls this only for texts that are too
  // long.
  if (keep > whole.size()) keep = static_cast<std::uint32_t>(whole.size());
  if (keepHead) return whole.substr(0, keep) + elision;
  return elision + whole.substr(whole.size() - keep);
}

namespace {

// Pads a text shorter than the width with `before` fill characters in front
// and the rest behind; a longer text is elided.
std::string Justify(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark,
                    std::uint32_t (*before)(std::uint32_t padding)) {
  std::uint32_t length = KQ_Length(text);
  if (length == width) return Text(text);
  if (length > width) return Elide(text, width, keepHead, mark);
  std::uint32_t padding = width - length;
  // `before` must return no more than the padding, or the count of fill characters behind the text
  // would wrap.
  std::uint32_t front = before(padding);
  return std::string(front, fill) + Text(text) + std::string(padding - front, fill);
}

}  // namespace

std::string KQ_LeftJustify(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark) {
  return Justify(text, width, fill, keepHead, mark, [](std::uint32_t) { return 0u; });
}

std::string KQ_RightJustify(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark) {
  return Justify(text, width, fill, keepHead, mark, [](std::uint32_t padding) { return padding; });
}

std::string KQ_Center(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark) {
  // An odd padding puts the extra fill character behind: "ab" in width 5 gets one in front and two
  // behind.
  return Justify(text, width, fill, keepHead, mark, [](std::uint32_t padding) { return padding / 2; });
}

bool KQ_IsAlphanumeric(const char* text) { return Every(text, AsciiIsAlnum); }
bool KQ_IsAlphabetic(const char* text) { return Every(text, AsciiIsAlpha); }
bool KQ_IsControl(const char* text) { return Every(text, AsciiIsControl); }
bool KQ_IsDigit(const char* text) { return Every(text, AsciiIsDigit); }
bool KQ_IsHexDigit(const char* text) { return Every(text, AsciiIsHexDigit); }
bool KQ_IsGraphic(const char* text) { return Every(text, AsciiIsGraph); }
bool KQ_IsLowercase(const char* text) { return Every(text, AsciiIsLower); }
bool KQ_IsUppercase(const char* text) { return Every(text, AsciiIsUpper); }
bool KQ_IsPrintable(const char* text) { return Every(text, AsciiIsPrint); }
bool KQ_IsPunctuation(const char* text) { return Every(text, AsciiIsPunct); }
bool KQ_IsSpace(const char* text) { return Every(text, AsciiIsSpace); }

bool KQ_IsEqual(const char* first, const char* second, bool caseSensitive) {
  first = Text(first);
  second = Text(second);
  // With equal lengths, the loop can watch the end of `first` alone without running past `second`.
  if (std::strlen(first) != std::strlen(second)) return false;
  for (; *first != '\0'; ++first, ++second) {
    if (!KQ_CharEqual(*first, *second, caseSensitive)) return false;
  }
  return true;
}

// Decided at the first characters that differ; when one text runs out first, the shorter is the
// lesser, so "ab" comes before "abc". Equal texts give false both here and in `KQ_IsGreaterThan`,
// which only swaps the two.
bool KQ_IsLessThan(const char* first, const char* second, bool caseSensitive) {
  first = Text(first);
  second = Text(second);
  for (; *first != '\0' && *second != '\0'; ++first, ++second) {
    if (KQ_CharLess(*first, *second, caseSensitive)) return true;
    if (KQ_CharGreater(*first, *second, caseSensitive)) return false;
  }
  return *first == '\0' && *second != '\0';
}

bool KQ_IsGreaterThan(const char* first, const char* second, bool caseSensitive) {
  return KQ_IsLessThan(second, first, caseSensitive);
}
