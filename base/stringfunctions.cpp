#include "base/stringfunctions.h"

#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "base/charset/characterhandler.h"
#include "base/charset/cursor.h"
#include "base/kq/conversions.h"

using namespace vorm::base;

const char InvalidFileNameCharacters[] = "\\/:*?\"<>|";
const char InvalidPathCharacters[] = "*?\"<>|";

namespace {

bool Multibyte() { return MaxCharacterBytes() > 1 && GetCharacterHandler() != nullptr; }

int StepAt(const char* p) { return Multibyte() ? CharacterLengthAt(p) : 1; }

// One character at a time over a text being rewritten in place: bytes when
// characters are single bytes, a CharacterCursor otherwise. Both answer the
// "C" locale's classes, so both paths give the same results.
class ByteWalk {
 public:
  explicit ByteWalk(VormString& text) : text_(text) {}
  bool atEnd() const { return position_ >= text_.length(); }
  void next() { ++position_; }
  unsigned value() const { return static_cast<unsigned char>(text_.c_str()[position_]); }
  bool isSpace() const { return AsciiIsSpace(value()); }
  bool isAlpha() const { return AsciiIsAlpha(value()); }
  bool isDigit() const { return AsciiIsDigit(value()); }
  bool isPunctuation() const { return AsciiIsPunct(value()); }
  void toUpper() { *text_.at(position_) = KQ_CharToUpper(text_.c_str()[position_]); }
  void toLower() { *text_.at(position_) = KQ_CharToLower(text_.c_str()[position_]); }
  void toTitle() { toUpper(); }
  bool isApostrophe() const { return value() == '\''; }
  std::string_view bytes() const { return std::string_view(text_.c_str() + position_, 1); }

 private:
  VormString& text_;
  int position_ = 0;
};

class CursorWalk {
 public:
  explicit CursorWalk(VormString& text) : text_(text), cursor_(NewCharacterCursorImpl()) { cursor_.setText(text); }
  bool atEnd() { return !cursor_.isNotByte(0); }
  void next() { cursor_.next(); }
  unsigned value() { return static_cast<unsigned>(cursor_.currentWide()); }
  bool isSpace() { return cursor_.isWideSpace() != 0; }
  bool isAlpha() { return cursor_.isWideAlpha() != 0; }
  bool isDigit() { return cursor_.isWideDigit() != 0; }
  bool isPunctuation() { return cursor_.isWidePunctuation() != 0; }
  void toUpper() { cursor_.toUpperWide(); }
  void toLower() { cursor_.toLowerWide(); }
  void toTitle() { toUpper(); }
  bool isApostrophe() { return value() == '\''; }
  std::string_view bytes() {
    return std::string_view(text_.c_str() + cursor_.bytePosition(), static_cast<size_t>(cursor_.characterLength()));
  }

 private:
  VormString& text_;
  CharacterCursor cursor_;
};

// The Unicode letter classes and cases, those of the C.UTF-8 locale; null
// when the system has none.
locale_t UnicodeLetters() {
  static const locale_t letters = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return letters;
}

// Title case differs from upper case for the digraphs (ǆ, ǅ, Ǆ); 0 when the
// locale has no such map.
wctrans_t TitleCaseMap(locale_t letters) {
  static const wctrans_t title = wctrans_l("totitle", letters);
  return title;
}

// One character at a time over UTF-8 text by the Unicode classes, written
// into a new text: a letter's other case may take more or fewer bytes. A
// byte that is no character is one of no class and passes unchanged.
class Utf8Walk {
 public:
  Utf8Walk(const VormString& text, const CharacterHandler& handler, locale_t letters)
      : text_(text.str()), handler_(handler), letters_(letters) {
    read();
  }
  bool atEnd() const { return position_ >= text_.size(); }
  void next() {
    out_.append(current_);
    position_ += length_;
    read();
  }
  unsigned value() const { return wide_; }
  bool isSpace() const { return character_ && iswspace_l(wide_, letters_); }
  bool isAlpha() const { return character_ && iswalpha_l(wide_, letters_); }
  bool isDigit() const { return character_ && iswdigit_l(wide_, letters_); }
  bool isPunctuation() const { return character_ && iswpunct_l(wide_, letters_); }
  // The typographic apostrophe too, as in don’t.
  bool isApostrophe() const { return character_ && (wide_ == '\'' || wide_ == 0x2019); }
  void toUpper() { map(towupper_l(wide_, letters_)); }
  void toLower() { map(towlower_l(wide_, letters_)); }
  void toTitle() {
    const wctrans_t title = TitleCaseMap(letters_);
    map(title ? towctrans_l(wide_, title, letters_) : towupper_l(wide_, letters_));
  }
  VormString result() const { return VormString(out_); }

 private:
  void read() {
    if (atEnd()) return;
    char32_t wide = 0;
    const int length = handler_.toWide(&wide, text_.c_str() + position_);
    character_ = length > 0;
    wide_ = character_ ? static_cast<wint_t>(wide) : static_cast<unsigned char>(text_[position_]);
    length_ = character_ ? static_cast<size_t>(length) : 1;
    current_.assign(text_, position_, length_);
  }
  void map(wint_t wide) {
    if (!character_ || wide == wide_) return;
    char bytes[CharacterUnit::MaxBytes];
    const int length = handler_.toMultiByte(bytes, static_cast<char32_t>(wide));
    if (length <= 0) return;
    current_.assign(bytes, static_cast<size_t>(length));
    wide_ = wide;
  }

  const std::string& text_;
  const CharacterHandler& handler_;
  const locale_t letters_;
  size_t position_ = 0, length_ = 0;
  std::string current_, out_;  // the current character as written, and what was written before it
  wint_t wide_ = 0;
  bool character_ = false;
};

template <class Walk>
void TitleCase(Walk& walk) {
  bool atWordStart = true;
  bool afterPunctuation = false;
  bool inWord = false;
  unsigned previous = 0;  // none yet
  for (; !walk.atEnd(); walk.next()) {
    if (walk.isSpace()) {
      atWordStart = true;
      afterPunctuation = inWord = false;
    } else if (walk.isAlpha()) {
      if (atWordStart || afterPunctuation) {
        walk.toTitle();
        inWord = true;
        atWordStart = afterPunctuation = false;
      } else if (inWord) {
        walk.toLower();
      }
    } else if (walk.isDigit()) {
      atWordStart = afterPunctuation = false;
    } else if (walk.isPunctuation()) {
      // An apostrophe inside a word (don't) does not start a new one.
      bool opens = AsciiIsSpace(previous) || previous == '(' || previous == '[' || previous == '{' ||
                   previous == ',' || previous == '<';
      if (!(walk.isApostrophe() && !opens)) afterPunctuation = true;
      atWordStart = inWord = false;
    }
    previous = walk.value();
  }
}

template <class Walk>
VormString Collapse(Walk& walk) {
  std::string out;
  bool separatorOwed = false;
  bool doubleBreak = false;
  bool inWhiteSpace = true;
  unsigned previousWhite = ' ';
  for (; !walk.atEnd(); walk.next()) {
    if (walk.isSpace()) {
      if (!inWhiteSpace) separatorOwed = true;
      if (walk.value() == '\n' && previousWhite == '\n') doubleBreak = true;
      inWhiteSpace = true;
      previousWhite = walk.value();
    } else {
      if (inWhiteSpace) {
        if (separatorOwed) out.push_back(doubleBreak ? '\n' : ' ');
        doubleBreak = false;
        previousWhite = ' ';
        inWhiteSpace = false;
      }
      out.append(walk.bytes());
    }
  }
  return VormString(out);
}

// Positions of `c` at character starts, first to last.
int LastIndexOf(const VormString& text, char c) {
  int last = -1;
  for (int p = text.indexOf(c, 0); p >= 0; p = text.indexOf(c, p + StepAt(text.c_str() + p))) last = p;
  return last;
}

bool Split(VormString& source, VormString& head, int position) {
  if (position < 0) {
    head = source;
    source.clear();
    return false;
  }
  head.assignSubstring(source, 0, position);
  source.remove(0, position + 1);
  return true;
}

void AppendHexEscape(std::string& out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out.append(escape);
}

}  // namespace

bool SplitFirst(VormString& source, VormString& head, char c) { return Split(source, head, source.indexOf(c, 0)); }

bool SplitLast(VormString& source, VormString& head, char c) { return Split(source, head, LastIndexOf(source, c)); }

VormString SplitHead(VormString& text, char c) {
  int position = text.indexOf(c, 0);
  if (position < 0) return VormString();
  VormString head;
  Split(text, head, position);
  return head;
}

KQ_TUnboundedCollection<VormString> SplitToList(const VormString& text, char separator) {
  KQ_TUnboundedCollection<VormString> pieces;
  std::string piece;
  for (char c : text.str()) {
    if (c == separator) {
      pieces.Append(VormString(piece));
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) pieces.Append(VormString(piece));
  return pieces;
}

int FindCharacter(const VormString& text, char c) { return text.indexOf(c, 0); }

// With characters of more than one byte the characters before the match
// are counted, as the generator's copy of a range needs it to move the
// report's cursor by them. Half the byte position, the old rule for a
// double-byte code page, is right only when every character before the
// match is a double-byte one: "ab\r" would give 1 instead of 2.
int WordCharacterPosition(const VormString& text, char c) {
  int position = text.indexOf(c, 0);
  if (position <= 0 || !Multibyte()) return position;
  // The word processor counts UTF-16 units: a four-byte character is two.
  int units = 0;
  for (int p = 0; p < position;) {
    int length = CharacterLengthAt(text.c_str() + p);
    units += length == 4 ? 2 : 1;
    p += length;
  }
  return units;
}

bool ContainsAnyOf(VormString text, VormString set) {
  return text.str().find_first_of(set.str()) != std::string::npos;
}

bool IsValidFileName(const VormString& name) { return !ContainsAnyOf(name, InvalidFileNameCharacters); }

bool IsValidPathName(const VormString& path) { return !ContainsAnyOf(path, InvalidPathCharacters); }

VormString ToUpper(const VormString& text) {
  if (!Multibyte()) return VormString(KQ_Uppercase(text.c_str()));
  VormString copy = text;
  for (CursorWalk walk(copy); !walk.atEnd(); walk.next()) walk.toUpper();
  return copy;
}

VormString ToLower(const VormString& text) {
  if (!Multibyte()) return VormString(KQ_Lowercase(text.c_str()));
  VormString copy = text;
  for (CursorWalk walk(copy); !walk.atEnd(); walk.next()) walk.toLower();
  return copy;
}

VormString ToTitleCase(const VormString& text) {
  VormString copy = text;
  if (Multibyte()) {
    CursorWalk walk(copy);
    TitleCase(walk);
  } else {
    ByteWalk walk(copy);
    TitleCase(walk);
  }
  return copy;
}

VormString InLetterCase(const VormString& text, LetterCase letterCase) {
  const CharacterHandler* handler = GetCharacterHandler();
  const locale_t letters = UnicodeLetters();
  if (handler == nullptr || handler->maxCharacterBytes() != 4 || letters == static_cast<locale_t>(0)) {
    if (letterCase == LetterCase::Title) return ToTitleCase(text);
    return letterCase == LetterCase::Upper ? ToUpper(text) : ToLower(text);
  }
  Utf8Walk walk(text, *handler, letters);
  if (letterCase == LetterCase::Title) {
    TitleCase(walk);
  } else {
    for (; !walk.atEnd(); walk.next()) letterCase == LetterCase::Upper ? walk.toUpper() : walk.toLower();
  }
  return walk.result();
}

VormString CollapseWhiteSpace(const VormString& text) {
  VormString copy = text;
  if (Multibyte()) {
    CursorWalk walk(copy);
    return Collapse(walk);
  }
  ByteWalk walk(copy);
  return Collapse(walk);
}

VormString RemoveLineFeedsAfterReturns(const VormString& text) {
  std::string out;
  char previous = '\0';
  for (char c : text.str()) {
    if (!(c == '\n' && previous == '\r')) out.push_back(c);
    previous = c;
  }
  return VormString(out);
}

// The set of punctuation follows the language setting alone: every ASCII
// punctuation character when it names a double-byte language (JPN, CHS, CHT,
// KOR), else the ten characters below, whatever the locale and its code page,
// so that a user's results do not change with the terminal's locale. A
// UTF-8 or locale-chosen double-byte handler still steps over whole
// characters, so that no byte inside a character is taken for punctuation.
VormString BlankPunctuation(const VormString& text) {
  static const std::string_view ten = "!$(),.:;?_";
  VormString copy = text;
  if (!Multibyte()) {
    for (int i = 0; i < copy.length(); ++i) {
      if (ten.find(copy.c_str()[i]) != std::string_view::npos) *copy.at(i) = ' ';
    }
    return copy;
  }
  const bool wideSet = GetCharacterHandler()->namesDoubleByteLanguage();
  CharacterCursor cursor(NewCharacterCursorImpl());
  cursor.setText(copy);
  for (; cursor.isNotByte(0); cursor.next()) {
    const bool blank = wideSet ? cursor.isWidePunctuation() != 0
                               : cursor.characterLength() == 1 &&
                                     ten.find(copy.c_str()[cursor.bytePosition()]) != std::string_view::npos;
    if (blank) cursor.replaceBytes(' ');
  }
  return copy;
}

VormString StripLeading(const VormString& text, char c) { return VormString(KQ_StripLeading(text.c_str(), c, true)); }

VormString StripTrailing(const VormString& text, char c) { return VormString(KQ_StripTrailing(text.c_str(), c, true)); }

VormString MakeBookmarkName(const VormString& text) {
  const std::string& bytes = text.str();
  size_t first = 0;
  while (first < bytes.size() && !AsciiIsAlpha(static_cast<unsigned char>(bytes[first]))) ++first;
  if (first == bytes.size()) return VormString();
  std::string name;
  for (size_t i = first; i < bytes.size(); ++i) {
    if (AsciiIsAlnum(static_cast<unsigned char>(bytes[i]))) name.push_back(bytes[i]);
  }
  if (name.size() > 39) name.erase(0, name.size() - 39);
  // The cut may have left digits in front.
  size_t letter = 0;
  while (letter < name.size() && !AsciiIsAlpha(static_cast<unsigned char>(name[letter]))) ++letter;
  return VormString(name.substr(letter));
}

VormString IntToString(int value) { return VormString(KQ_Image(static_cast<std::int32_t>(value), 10, false)); }

VormString IntToString(short value) { return IntToString(static_cast<int>(value)); }

VormString FloatToString(float value) { return VormString(KQ_Image(value, 10, 3, false)); }

VormString FloatToString(double value) { return VormString(KQ_Image(value, 10, 3, false)); }

// Through a double, not a float: an integer above 2^24 keeps its value
// (16777217 gives "16777217.000", not "16777216.000").
VormString FloatToString(int value) { return FloatToString(static_cast<double>(value)); }

int StringToInt(const VormString& text) { return KQ_IntValue(text.c_str(), 10); }

double StringToFloat(const VormString& text) { return KQ_FloatValue(text.c_str(), 10); }

float ParseDecimal(const VormString& text, bool* isNumber) {
  *isNumber = false;
  if (text.isEmpty()) return 0.0f;
  float integerPart = 0.0f, fractionPart = 0.0f, scale = 0.1f, sign = 1.0f;
  bool pointSeen = false;
  const std::string& bytes = text.str();
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (AsciiIsDigit(static_cast<unsigned char>(c))) {
      float digit = static_cast<float>(c - '0');
      if (pointSeen) {
        fractionPart += digit * scale;
        scale *= 0.1f;
      } else {
        integerPart = integerPart * 10.0f + digit;
      }
    } else if (c == '.' && !pointSeen) {
      pointSeen = true;
    } else if (c == '-' && i == 0) {
      sign = -1.0f;
    } else if (c == '+' && i == 0) {
    } else {
      return 0.0f;
    }
  }
  *isNumber = true;
  return (integerPart + fractionPart) * sign;
}

VormString EscapeNonAlphanumeric(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (IsAsciiAlphanumeric(*p)) out.push_back(*p);
    else AppendHexEscape(out, static_cast<unsigned char>(*p));
  }
  return VormString(out);
}

VormString EscapeBlanks(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (*p == '\\' || AsciiIsSpace(static_cast<unsigned char>(*p))) AppendHexEscape(out, static_cast<unsigned char>(*p));
    else out.push_back(*p);
  }
  return VormString(out);
}

VormString EscapeBlanks(const VormString& text) { return EscapeBlanks(text.c_str()); }

VormString UnescapeText(const char* text) {
  std::string_view in = text != nullptr ? text : "";
  std::string out;
  for (size_t i = 0; i < in.size();) {
    if (in[i] != '\\') {
      out.push_back(in[i++]);
      continue;
    }
    if (i + 1 == in.size()) break;  // a trailing backslash escapes nothing
    char c = in[i + 1];
    bool complete = i + 3 < in.size();
    if (c == 'x' && complete) {
      out.push_back(static_cast<char>(16 * HexDigitValue(in[i + 2]) + HexDigitValue(in[i + 3])));
      i += 4;
    } else if (AsciiIsDigit(static_cast<unsigned char>(c)) && complete) {
      int value = (c - '0') * 64 + (in[i + 2] - '0') * 8 + (in[i + 3] - '0');
      out.push_back(static_cast<char>(value & 0xFF));
      i += 4;
    } else {
      out.push_back(c);
      i += 2;
    }
  }
  return VormString(std::string_view(out));
}

VormString UnescapeText(const VormString& text) { return UnescapeText(text.c_str()); }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool IsAsciiAlphanumeric(char c) { return AsciiIsAlnum(static_cast<unsigned char>(c)); }

VormString BackslashesToSlashes(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return VormString(out);
}

std::uint32_t HashString(const VormString& text) {
  std::uint32_t h = 0;
  for (char c : text.str()) {
    h = (h << 4) + static_cast<unsigned char>(c);
    std::uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}
