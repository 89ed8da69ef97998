// The character-set handler: the one object that knows how many bytes a
// character of the process code page takes and how to turn it into a wide
// value and back.
//
// Exactly one handler is installed per process, chosen once by
// `SelectCharacterHandler` from the language setting. Three kinds exist:
// - single-byte: every byte is a character;
// - double-byte (and its Japanese form), for the languages "JPN", "CHS",
//   "CHT" and "KOR": the characters of the system's code page (the locale's)
//   are stepped over whole: the lead bytes of a double-byte one (932, 936,
//   949, 950) start two-byte characters, UTF-8 characters take two to four
//   bytes, a single-byte code page has none;
// - UTF-8 (our default code page): characters of up to four bytes.
// `MaxCharacterBytes` says how long a character may be: 1, 2 or 4. The string functions and the
// character cursors step over whole characters whenever it is above 1.
//
// Character classes and case changes are those of the "C" locale whatever the
// handler: only ASCII characters belong to a class and only A-Z and a-z change
// case. Wide values are code points for the UTF-8 handler; the single- and
// double-byte handlers give the value of a character's first byte, as the
// "C" locale does.
#pragma once

#include <memory>
#include <string>

// One character's bytes followed by a zero byte, carried between the handler,
// the cursors and the string functions. Lives on its user's stack.
class CharacterUnit {
 public:
  static constexpr int MaxBytes = 4;

  CharacterUnit();
  // The character at `text`; the empty unit when no handler is installed.
  explicit CharacterUnit(const char* text);
  // The multibyte form of `wide`; the empty unit when no handler is installed
  // or the value has no multibyte form.
  explicit CharacterUnit(char32_t wide);
  ~CharacterUnit();

  // Replaces the contents by the character at `text`; returns the bytes.
  const char* assign(const char* text);
  // Replaces the contents by `count` bytes (at most MaxBytes) from `bytes`.
  const char* assignBytes(const char* bytes, int count);
  const char* bytes() const { return bytes_; }
  int length() const;
  bool isEmpty() const { return bytes_[0] == '\0'; }
  // The character's wide value through the installed handler; 0 without one.
  char32_t toWide() const;

 private:
  char bytes_[MaxBytes + 1];
};

class CharacterHandler {
 public:
  virtual ~CharacterHandler();
  CharacterHandler(const CharacterHandler&) = delete;
  CharacterHandler& operator=(const CharacterHandler&) = delete;

  // Length of the character that starts with `byte` (low 8 bits count).
  virtual int charLength(int byte) const = 0;
  // Length of the character at `text`. Never steps over the text's
  // terminating zero: a character cut short by it counts as one byte.
  virtual int charLengthAt(const char* text) const = 0;
  // Stores the wide value of the character at `text` and returns its byte
  // count; 0 (and wide 0) at the terminating zero; -1 for a byte sequence
  // that is not a character (wide then U+FFFD).
  virtual int toWide(char32_t* wide, const char* text) const = 0;
  // Writes the multibyte form of `wide` into `out` (room for MaxBytes) and
  // returns the number of bytes, or -1 when it has none.
  virtual int toMultiByte(char* out, char32_t wide) const = 0;
  // Largest character size in bytes: 1, 2 or 4.
  virtual int maxCharacterBytes() const = 0;

  const char* languageCode() const { return languageCode_.c_str(); }
  // The code page whose texts this handler steps over.
  unsigned codePage() const { return codePage_; }
  // True when the language setting named this handler's language ("JPN",
  // "CHS", "CHT", "KOR"); false when the process locale chose it for a user
  // without a setting. The language, not the locale, decides which
  // characters are punctuation (see BlankPunctuation).
  bool namesDoubleByteLanguage() const { return doubleByteKind_ && !chosenByLocale_; }
  void markChosenByLocale() { chosenByLocale_ = true; }

 protected:
  CharacterHandler(const char* languageCode, unsigned codePage);
  void markDoubleByteKind() { doubleByteKind_ = true; }

 private:
  std::string languageCode_;
  unsigned codePage_;
  bool chosenByLocale_ = false;
  bool doubleByteKind_ = false;
};

class SingleByteCharacterHandler : public CharacterHandler {
 public:
  // `codePage` is the single-byte code page the texts are in (1252 unless
  // the locale names another).
  explicit SingleByteCharacterHandler(const char* languageCode, unsigned codePage = 1252);
  int charLength(int byte) const override;
  int charLengthAt(const char* text) const override;
  int toWide(char32_t* wide, const char* text) const override;
  int toMultiByte(char* out, char32_t wide) const override;
  int maxCharacterBytes() const override { return 1; }
};

class DoubleByteCharacterHandler : public CharacterHandler {
 public:
  // `systemCodePage` is the code page the system's texts are in (the
  // locale's); it decides the lead bytes, not the language.
  DoubleByteCharacterHandler(const char* languageCode, unsigned systemCodePage);
  int charLength(int byte) const override;
  int charLengthAt(const char* text) const override;
  int toWide(char32_t* wide, const char* text) const override;
  int toMultiByte(char* out, char32_t wide) const override;
  // 2, or 4 on a UTF-8 system.
  int maxCharacterBytes() const override;

 private:
  bool onUtf8System() const { return codePage() == 65001; }
};

class JapaneseCharacterHandler : public DoubleByteCharacterHandler {
 public:
  explicit JapaneseCharacterHandler(const char* languageCode, unsigned systemCodePage = 932);
};

class Utf8CharacterHandler : public CharacterHandler {
 public:
  explicit Utf8CharacterHandler(const char* languageCode);
  int charLength(int byte) const override;
  int charLengthAt(const char* text) const override;
  int toWide(char32_t* wide, const char* text) const override;
  int toMultiByte(char* out, char32_t wide) const override;
  int maxCharacterBytes() const override { return 4; }
};

// Reads the language setting and installs the matching handler; false when
// none could be created.
bool SelectCharacterHandler();
// The installed handler, or null before the selection.
CharacterHandler* GetCharacterHandler();
// 1 before the selection; then the installed handler's largest character size.
int MaxCharacterBytes();

namespace vorm::base {

// Installs `handler` as the process's handler. Handlers replaced here stay
// alive until the process ends, since cursors may still point at them.
void InstallCharacterHandler(std::unique_ptr<CharacterHandler> handler);
// Back to the state before the selection (no handler, 1 byte). For tests.
void ResetCharacterHandler();

// The handler a language code and the process locale's code set call for:
// "JPN", "CHS", "CHT", "KOR" (any case; only the first three characters
// count) select a double-byte handler. Without a language, a double-byte code
// set of the locale (Shift_JIS, GBK, Big5, EUC-KR) selects that handler. A
// single-byte code set of the locale (ISO-8859-n, CP125n, KOI8-R/U) selects
// the single-byte handler; everything else (UTF-8, "C", none) the UTF-8
// handler. `SelectCharacterHandler` makes the handler's code page the
// process code page.
std::unique_ptr<CharacterHandler> MakeCharacterHandler(const std::string& language, const std::string& localeCodeset);

// The value of "sLanguage" in section "Intl" of win.ini, at most three
// characters; "" when there is none.
std::string ReadLanguageSetting();
// The code set of the process locale (LC_ALL, LC_CTYPE, LANG): the text
// after '.' up to '@', "" when there is none.
std::string ProcessLocaleCodeset();

// Length of the character at `text` by the installed handler, 1 without one.
// Stops at the terminating zero.
int CharacterLengthAt(const char* text);

}  // namespace vorm::base
