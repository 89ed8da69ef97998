#include "base/kq/conversions.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace vorm::base {

bool AsciiIsUpper(unsigned v) { return v >= 'A' && v <= 'Z'; }
bool AsciiIsLower(unsigned v) { return v >= 'a' && v <= 'z'; }
bool AsciiIsAlpha(unsigned v) { return AsciiIsUpper(v) || AsciiIsLower(v); }
bool AsciiIsDigit(unsigned v) { return v >= '0' && v <= '9'; }
bool AsciiIsAlnum(unsigned v) { return AsciiIsAlpha(v) || AsciiIsDigit(v); }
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

unsigned Value(char c) { return static_cast<unsigned char>(c); }

using ClassTest = bool (*)(unsigned);

bool Every(const char* text, ClassTest test) {
  for (const char* p = Text(text); *p != '\0'; ++p) {
    if (!test(Value(*p))) return false;
  }
  return true;
}

// Magnitude digits, most significant first.
void AppendDigits(std::string& out, std::uint32_t magnitude, std::uint32_t base) {
  if (magnitude / base != 0) AppendDigits(out, magnitude / base, base);
  out.push_back(KQ_DigitImage(static_cast<int>(magnitude % base)));
}

}  // namespace

char KQ_CharToUpper(char c) { return AsciiIsLower(Value(c)) ? static_cast<char>(c - 'a' + 'A') : c; }
char KQ_CharToLower(char c) { return AsciiIsUpper(Value(c)) ? static_cast<char>(c - 'A' + 'a') : c; }

bool KQ_CharEqual(char a, char b, bool caseSensitive) {
  return caseSensitive ? a == b : KQ_CharToLower(a) == KQ_CharToLower(b);
}

bool KQ_CharLess(char a, char b, bool caseSensitive) {
  if (!caseSensitive) {
    a = KQ_CharToLower(a);
    b = KQ_CharToLower(b);
  }
  return Value(a) < Value(b);
}

bool KQ_CharGreater(char a, char b, bool caseSensitive) { return KQ_CharLess(b, a, caseSensitive); }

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
  std::uint32_t result = 1;
  for (std::int32_t i = 0; i < exponent; ++i) result *= static_cast<std::uint32_t>(base);
  return static_cast<std::int32_t>(result);
}

std::int32_t KQ_IntValue(const char* text, int base) {
  text = Text(text);
  std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
  if (length == 0) return 0;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i + 1 < length; ++i) {
    value += static_cast<std::uint32_t>(KQ_DigitValue(text[length - 1 - i], base)) *
             static_cast<std::uint32_t>(KQ_Power(base, static_cast<std::int32_t>(i)));
  }
  char first = text[0];
  if (first == ' ' || first == '+') return static_cast<std::int32_t>(value);
  if (first == '-') return static_cast<std::int32_t>(0u - value);
  value += static_cast<std::uint32_t>(KQ_DigitValue(first, base)) *
           static_cast<std::uint32_t>(KQ_Power(base, static_cast<std::int32_t>(length - 1)));
  return static_cast<std::int32_t>(value);
}

// Powers are taken in floating point: a 32-bit power wraps after nine
// decimal places and would turn long numbers into noise (or NaN).
float KQ_FloatValue(const char* text, int base) {
  text = Text(text);
  std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
  if (length == 0) return 0.0f;
  const char* dot = std::strchr(text, '.');
  std::uint32_t point = dot != nullptr ? static_cast<std::uint32_t>(dot - text) : length;
  const float radix = static_cast<float>(base);
  float value = 0.0f;
  float power = 1.0f;
  for (std::uint32_t i = 0; i + 1 < point; ++i) {
    value += static_cast<float>(KQ_DigitValue(text[point - 1 - i], base)) * power;
    power *= radix;
  }
  float divisor = radix;
  for (std::uint32_t j = point + 1; j < length; ++j) {
    value += static_cast<float>(KQ_DigitValue(text[j], base)) / divisor;
    divisor *= radix;
  }
  // A text that starts with the point has no integer digit at all.
  if (point == 0) return value;
  char first = text[0];
  if (first == ' ' || first == '+') return value;
  if (first == '-') return -value;
  return value + static_cast<float>(KQ_DigitValue(first, base)) * power;
}

std::string KQ_Image(std::int32_t value, int base, bool plus) {
  std::string out;
  if (value < 0) out.push_back('-');
  else if (plus) out.push_back('+');
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  AppendDigits(out, magnitude, static_cast<std::uint32_t>(base < 2 ? 10 : base));
  return out;
}

std::string KQ_Image(float value, int base, int fractionDigits, bool plus) {
  if (base < 2) base = 10;
  float magnitude = std::isnan(value) ? 0.0f : std::fabs(value);
  // Beyond 32 bits the integer part is cut at the largest value it can hold.
  float whole = std::trunc(magnitude);
  std::int32_t truncated = whole < 2147483647.0f ? static_cast<std::int32_t>(whole) : INT_MAX;
  std::string out;
  if (std::signbit(value) && value != 0.0f) out.push_back('-');
  else if (plus) out.push_back('+');
  AppendDigits(out, static_cast<std::uint32_t>(truncated), static_cast<std::uint32_t>(base));
  out.push_back('.');
  float fraction = std::isfinite(magnitude) ? magnitude - whole : 0.0f;
  for (int i = 0; i < fractionDigits; ++i) {
    fraction = fraction * static_cast<float>(base);
    float digit = std::trunc(fraction);
    out.push_back(KQ_DigitImage(static_cast<int>(digit)));
    fraction -= digit;
  }
  return out;
}

std::string KQ_Copy(const char* text) { return Text(text); }

std::string KQ_Catenate(const char* first, const char* second) { return std::string(Text(first)) + Text(second); }

std::uint32_t KQ_Length(const char* text) { return static_cast<std::uint32_t>(std::strlen(Text(text))); }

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
  for (std::uint32_t i = KQ_Length(text); i > 0 && KQ_CharEqual(text[i - 1], c, caseSensitive); --i) ++count;
  return count;
}

std::string KQ_StripLeading(const char* text, char c, bool caseSensitive) {
  return std::string(Text(text) + KQ_CountLeading(text, c, caseSensitive));
}

std::string KQ_StripTrailing(const char* text, char c, bool caseSensitive) {
  std::string out = Text(text);
  out.resize(out.size() - KQ_CountTrailing(text, c, caseSensitive));
  return out;
}

std::string KQ_Strip(const char* text, char c, bool caseSensitive) {
  std::string out;
  for (const char* p = Text(text); *p != '\0'; ++p) {
    if (!KQ_CharEqual(*p, c, caseSensitive)) out.push_back(*p);
  }
  return out;
}

std::string Elide(const char* text, std::uint32_t width, bool keepHead, const char* mark) {
  std::string whole = Text(text);
  std::string elision = Text(mark);
  if (elision.size() >= width) return elision.substr(0, width);
  std::uint32_t keep = width - static_cast<std::uint32_t>(elision.size());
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
  if (std::strlen(first) != std::strlen(second)) return false;
  for (; *first != '\0'; ++first, ++second) {
    if (!KQ_CharEqual(*first, *second, caseSensitive)) return false;
  }
  return true;
}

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
