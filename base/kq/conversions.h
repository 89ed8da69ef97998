// The container library's functions on zero-terminated texts: numbers to
// text and back in a given base, character case and classes, and copying,
// stripping, counting, justifying and comparing texts.
//
// Texts that a function makes are returned as std::string. A null text
// argument counts as the empty text. A case flag, where a function takes
// one, means case-sensitive when true; otherwise both characters are lowered
// (A-Z only) before they are compared. Classes and case are ASCII-only.
//
// The number conversions check nothing: a character that is not a digit
// counts as a digit worth the base, and integers wrap on overflow (32-bit
// arithmetic). Floating numbers are read in double precision; their texts
// carry every digit of the integer part, at any size, and NaN and the
// infinities are written "nan", "inf" and "-inf". Single precision and
// 32-bit powers of the base would turn a number of more than seven digits,
// or one beyond 32 bits, into another one, and the domains hold their
// numbers as doubles (base/README.md, Decisions).
#pragma once

#include <cstdint>
#include <string>

char KQ_CharToUpper(char c);
char KQ_CharToLower(char c);
bool KQ_CharEqual(char a, char b, bool caseSensitive);
bool KQ_CharLess(char a, char b, bool caseSensitive);
bool KQ_CharGreater(char a, char b, bool caseSensitive);
// '0'-'9' give 0-9, 'A'-'F' and 'a'-'f' give 10-15, any other the base.
int KQ_DigitValue(char c, int base);
// 0-9 give '0'-'9', 10-16 give 'A'-'G', any other value its own low byte.
char KQ_DigitImage(int value);
// Repeated 32-bit multiplication, wrapping; exponent 0 gives 1.
std::int32_t KQ_Power(std::int32_t base, std::int32_t exponent);

// A leading blank or '+' is skipped, a leading '-' negates.
std::int32_t KQ_IntValue(const char* text, int base);
double KQ_FloatValue(const char* text, int base);
std::string KQ_Image(std::int32_t value, int base, bool plus);
// Digits are truncated, not rounded: 2.5 with 3 digits is "2.500". A float's
// digits come from single-precision arithmetic.
std::string KQ_Image(float value, int base, int fractionDigits, bool plus);
// In base 10 the digits are those of the shortest decimal that reads back as
// the same double (2.9 gives "2.900"), so a number read from a text of up to
// fifteen digits is written with the digits it was read from.
std::string KQ_Image(double value, int base, int fractionDigits, bool plus);

std::string KQ_Copy(const char* text);
std::string KQ_Catenate(const char* first, const char* second);
std::uint32_t KQ_Length(const char* text);
void KQ_ApplyUppercase(char* text);
void KQ_ApplyLowercase(char* text);
void KQ_ApplyCapitalize(char* text);
void KQ_ApplyUncapitalize(char* text);
void KQ_ApplyReplace(char* text, char oldCharacter, char newCharacter, bool caseSensitive);
std::string KQ_Uppercase(const char* text);
std::string KQ_Lowercase(const char* text);
std::string KQ_Capitalize(const char* text);
std::string KQ_Uncapitalize(const char* text);
std::string KQ_Replace(const char* text, char oldCharacter, char newCharacter, bool caseSensitive);

std::uint32_t KQ_Count(const char* text, char c, bool caseSensitive);
std::uint32_t KQ_CountLeading(const char* text, char c, bool caseSensitive);
std::uint32_t KQ_CountTrailing(const char* text, char c, bool caseSensitive);
std::string KQ_StripLeading(const char* text, char c, bool caseSensitive);
std::string KQ_StripTrailing(const char* text, char c, bool caseSensitive);
std::string KQ_Strip(const char* text, char c, bool caseSensitive);

// Exactly `width` characters: the head and then the mark, or the mark and
// then the tail. A mark longer than the width is itself cut to the width.
std::string Elide(const char* text, std::uint32_t width, bool keepHead, const char* mark);
std::string KQ_LeftJustify(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark);
std::string KQ_RightJustify(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark);
std::string KQ_Center(const char* text, std::uint32_t width, char fill, bool keepHead, const char* mark);

// True when every character is of the class; true for the empty text.
bool KQ_IsAlphanumeric(const char* text);
bool KQ_IsAlphabetic(const char* text);
bool KQ_IsControl(const char* text);
bool KQ_IsDigit(const char* text);
bool KQ_IsHexDigit(const char* text);
bool KQ_IsGraphic(const char* text);
bool KQ_IsLowercase(const char* text);
bool KQ_IsUppercase(const char* text);
bool KQ_IsPrintable(const char* text);
bool KQ_IsPunctuation(const char* text);
bool KQ_IsSpace(const char* text);

bool KQ_IsEqual(const char* first, const char* second, bool caseSensitive);
bool KQ_IsLessThan(const char* first, const char* second, bool caseSensitive);
bool KQ_IsGreaterThan(const char* first, const char* second, bool caseSensitive);

namespace vorm::base {

// Character classes of the "C" locale, on the byte's unsigned value: only
// ASCII characters belong to a class, whatever locale the process runs in.
bool AsciiIsAlpha(unsigned value);
bool AsciiIsDigit(unsigned value);
bool AsciiIsAlnum(unsigned value);
bool AsciiIsUpper(unsigned value);
bool AsciiIsLower(unsigned value);
bool AsciiIsSpace(unsigned value);
bool AsciiIsControl(unsigned value);
bool AsciiIsPrint(unsigned value);
bool AsciiIsGraph(unsigned value);
bool AsciiIsPunct(unsigned value);
bool AsciiIsHexDigit(unsigned value);

}  // namespace vorm::base
