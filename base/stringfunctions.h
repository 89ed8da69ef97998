// String functions shared by the whole add-in: splitting, case, clean-up of
// white space and punctuation, number texts, the escapes of the legacy domain
// protocol, the document-table hash, file-name checks and bookmark names.
//
// When the installed character-set handler has characters of more than one
// byte (MaxCharacterBytes() above 1), the functions that work character by
// character walk the text with a CharacterCursor, so no character is cut in
// two. Classes and case are those of the "C" locale either way, but for
// InLetterCase on UTF-8 text.
#pragma once

#include <cstdint>

#include "base/kq/collection.h"
#include "base/vormstring.h"

// The nine characters a file name must not hold: \ / : * ? " < > |
extern const char InvalidFileNameCharacters[];
// The characters a path must not hold: * ? " < > |. Both slashes separate
// folders and ':' follows a drive, so those are allowed.
extern const char InvalidPathCharacters[];

// Splits `source` at the first (last) occurrence of `c`: `head` gets what
// lies before it, `source` keeps what follows. Not found: `head` gets the
// whole source, the source becomes empty, and the result is false.
bool SplitFirst(VormString& source, VormString& head, char c);
bool SplitLast(VormString& source, VormString& head, char c);
// The text before the first `c`; `text` keeps what follows. Not found: empty
// result, `text` unchanged.
VormString SplitHead(VormString& text, char c);
// The pieces between separators, empty ones included; a trailing separator
// adds no empty last piece.
KQ_TUnboundedCollection<VormString> SplitToList(const VormString& text, char separator);
int FindCharacter(const VormString& text, char c);
// Position of the first `c` as the word processor counts characters (UTF-16
// units), or -1.
int WordCharacterPosition(const VormString& text, char c);
// True when a byte of the text is a byte of the set.
bool ContainsAnyOf(VormString text, VormString set);
bool IsValidFileName(const VormString& name);
bool IsValidPathName(const VormString& path);

VormString ToUpper(const VormString& text);
VormString ToLower(const VormString& text);
// First letter of each word upper case, the following letters lower case.
VormString ToTitleCase(const VormString& text);
// The letter cases of a value shown to the user.
enum class LetterCase { Title, Upper, Lower };
// The text in that case. With the UTF-8 handler every letter that has a
// case changes (é, Greek, Cyrillic, ...), and a letter may take more or
// fewer bytes in its other case (ı becomes I), so positions in the result
// are not those of the text; bytes that are no UTF-8 character stay as they
// are. With any other handler, or without one, as ToTitleCase, ToUpper and
// ToLower.
VormString InLetterCase(const VormString& text, LetterCase letterCase);
// Without leading and trailing white space; each inner run becomes one blank,
// or one line feed when the run holds two line feeds in a row.
VormString CollapseWhiteSpace(const VormString& text);
// Leaves out the line feed of every carriage-return/line-feed pair.
VormString RemoveLineFeedsAfterReturns(const VormString& text);
// Punctuation becomes blanks: every ASCII punctuation character when the
// language setting names a double-byte language, else the ten characters
// ! $ ( ) , . : ; ? _ (the same under any locale).
VormString BlankPunctuation(const VormString& text);
VormString StripLeading(const VormString& text, char c);
VormString StripTrailing(const VormString& text, char c);
// The letters and digits from the first letter on, the last 39 of them,
// starting with a letter; empty when the text has no letter.
VormString MakeBookmarkName(const VormString& text);

VormString IntToString(int value);
VormString IntToString(short value);
// Three digits after the point, truncated: 2.5 gives "2.500". Every digit
// of the integer part is written, at any size.
VormString FloatToString(float value);
VormString FloatToString(double value);
VormString FloatToString(int value);
// By the container library's digit rule (KQ_IntValue): every character
// counts as a digit, "abc" gives 1122. A caller that reads what a user
// typed reads the leading digits itself (base/README.md, Decisions).
int StringToInt(const VormString& text);
// In double precision, not single: a number of more than seven digits
// keeps its value (a float would read "16777217" as 16777216 and turn a
// long number into another one), and the domains hold numbers as doubles.
double StringToFloat(const VormString& text);
// The value of a text that is wholly a decimal number ([+-]digits[.digits]);
// otherwise 0 with `isNumber` false.
float ParseDecimal(const VormString& text, bool* isNumber);

// Every byte other than A-Z, a-z, 0-9 written as "\x" and two upper-case hex
// digits. A null text gives the empty text.
VormString EscapeNonAlphanumeric(const char* text);
// Every white-space byte and every backslash written as "\x" and two
// upper-case hex digits.
VormString EscapeBlanks(const char* text);
VormString EscapeBlanks(const VormString& text);
// Resolves "\xHH", "\ddd" (octal, modulo 256) and "\c" (the character c).
// An escape cut short by the end of the text gives what is there; a trailing
// backslash ends the text.
VormString UnescapeText(const char* text);
VormString UnescapeText(const VormString& text);
int HexDigitValue(char c);
bool IsAsciiAlphanumeric(char c);
VormString BackslashesToSlashes(const char* text);

// The ELF string hash of the bytes; the hash of the tables keyed by strings.
std::uint32_t HashString(const VormString& text);
