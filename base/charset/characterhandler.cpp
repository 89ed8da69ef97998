#include "base/charset/characterhandler.h"

#include "platform/win/codepage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

CharacterHandler* installedHandler = nullptr;
int maxCharacterBytes = 1;

// Handlers replaced by a later installation are kept, not freed: a cursor
// made before may still hold a pointer to one.
std::vector<std::unique_ptr<CharacterHandler>>& AllHandlers() {
  static std::vector<std::unique_ptr<CharacterHandler>> handlers;
  return handlers;
}

unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

bool IsContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// The Windows code page of a single-byte code set of the locale (given upper
// case, without '-' and '_'), or 0.
unsigned SingleByteCodePage(const std::string& codeset) {
  auto number = [&](size_t prefix) -> unsigned {
    std::string digits = codeset.substr(prefix);
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<unsigned>(std::stoul(digits));
  };
  if (codeset.rfind("ISO8859", 0) == 0) {
    unsigned part = number(7);
    return part >= 1 && part <= 15 ? 28590 + part : 0;
  }
  for (const char* prefix : {"CP125", "WINDOWS125"}) {
    std::string p = prefix;
    if (codeset.rfind(p, 0) == 0 && codeset.size() == p.size() + 1 && codeset.back() >= '0' && codeset.back() <= '8')
      return 1250 + static_cast<unsigned>(codeset.back() - '0');
  }
  if (codeset == "KOI8R") return 20866;
  if (codeset == "KOI8U") return 21866;
  return 0;
}

int Utf8Length(int byte) {
  unsigned b = static_cast<unsigned>(byte) & 0xFF;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 1;
}

// A lead byte counts for its full length only when the bytes after it form a
// well-made sequence; a stray or cut-off byte is a character of one byte.
int Utf8LengthAt(const char* text) {
  unsigned char lead = Byte(text);
  int n = Utf8Length(lead);
  if (n == 1) return 1;
  unsigned char second = Byte(text + 1);
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (second < low || second > high) return 1;
  for (int i = 2; i < n; ++i) {
    if (!IsContinuation(Byte(text + i))) return 1;
  }
  return n;
}

int Utf8ToWide(char32_t* wide, const char* text) {
  unsigned char lead = Byte(text);
  if (lead == 0) {
    *wide = 0;
    return 0;
  }
  if (lead < 0x80) {
    *wide = lead;
    return 1;
  }
  int n = Utf8LengthAt(text);
  if (n == 1) {
    *wide = 0xFFFD;
    return -1;
  }
  char32_t value = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (int i = 1; i < n; ++i) value = (value << 6) | (Byte(text + i) & 0x3F);
  *wide = value;
  return n;
}

int Utf8FromWide(char* out, char32_t wide) {
  if (wide < 0x80) {
    out[0] = static_cast<char>(wide);
    return 1;
  }
  if (wide < 0x800) {
    out[0] = static_cast<char>(0xC0 | (wide >> 6));
    out[1] = static_cast<char>(0x80 | (wide & 0x3F));
    return 2;
  }
  if (wide >= 0xD800 && wide <= 0xDFFF) return -1;
  if (wide < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (wide >> 12));
    out[1] = static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (wide & 0x3F));
    return 3;
  }
  if (wide <= 0x10FFFF) {
    out[0] = static_cast<char>(0xF0 | (wide >> 18));
    out[1] = static_cast<char>(0x80 | ((wide >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (wide & 0x3F));
    return 4;
  }
  return -1;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// CharacterUnit

CharacterUnit::CharacterUnit() { std::memset(bytes_, 0, sizeof bytes_); }

CharacterUnit::CharacterUnit(const char* text) : CharacterUnit() {
  if (GetCharacterHandler() != nullptr) assign(text);
}

CharacterUnit::CharacterUnit(char32_t wide) : CharacterUnit() {
  CharacterHandler* handler = GetCharacterHandler();
  if (handler == nullptr) return;
  char out[MaxBytes + 1] = {};
  int n = handler->toMultiByte(out, wide);
  // A value without a multibyte form leaves the unit empty.
  if (n > 0) assignBytes(out, n);
}

CharacterUnit::~CharacterUnit() { bytes_[0] = '\0'; }

const char* CharacterUnit::assign(const char* text) {
  std::memset(bytes_, 0, sizeof bytes_);
  CharacterHandler* handler = GetCharacterHandler();
  if (handler == nullptr || text == nullptr) return bytes_;
  return assignBytes(text, handler->charLengthAt(text));
}

const char* CharacterUnit::assignBytes(const char* bytes, int count) {
  std::memset(bytes_, 0, sizeof bytes_);
  count = std::clamp(count, 0, MaxBytes);
  for (int i = 0; i < count && bytes[i] != '\0'; ++i) bytes_[i] = bytes[i];
  return bytes_;
}

int CharacterUnit::length() const { return static_cast<int>(std::strlen(bytes_)); }

char32_t CharacterUnit::toWide() const {
  CharacterHandler* handler = GetCharacterHandler();
  if (handler == nullptr) return 0;
  char32_t wide = 0;
  handler->toWide(&wide, bytes_);
  return wide;
}

// ---------------------------------------------------------------------------
// Handlers

CharacterHandler::CharacterHandler(const char* languageCode, unsigned codePage)
    : languageCode_(languageCode != nullptr ? languageCode : ""), codePage_(codePage) {}

CharacterHandler::~CharacterHandler() = default;

SingleByteCharacterHandler::SingleByteCharacterHandler(const char* languageCode, unsigned codePage)
    : CharacterHandler(languageCode, codePage) {}

int SingleByteCharacterHandler::charLength(int) const { return 1; }

int SingleByteCharacterHandler::charLengthAt(const char*) const { return 1; }

int SingleByteCharacterHandler::toWide(char32_t* wide, const char* text) const {
  *wide = Byte(text);
  return *text != '\0' ? 1 : 0;
}

int SingleByteCharacterHandler::toMultiByte(char* out, char32_t wide) const {
  if (wide > 0xFF) return -1;
  out[0] = static_cast<char>(wide);
  return 1;
}

DoubleByteCharacterHandler::DoubleByteCharacterHandler(const char* languageCode, unsigned systemCodePage)
    : CharacterHandler(languageCode, systemCodePage) {
  markDoubleByteKind();
}

// The lead bytes are those of the code page the system's texts are in, which
// the language does not change: on a double-byte system its lead bytes start
// characters of two bytes; on a UTF-8 system (this platform's usual one)
// characters of two to four bytes are stepped over whole, since a step
// inside one would cut it (a case change or a split at one of its bytes);
// on a single-byte system every byte is a character.
int DoubleByteCharacterHandler::charLength(int byte) const {
  if (onUtf8System()) return Utf8Length(byte);
  unsigned b = static_cast<unsigned>(byte) & 0xFF;
  switch (codePage()) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE ? 2 : 1;
    default:
      return 1;
  }
}

int DoubleByteCharacterHandler::charLengthAt(const char* text) const {
  if (onUtf8System()) return Utf8LengthAt(text);
  // A lead byte right before the terminating zero is a character of its own.
  return charLength(Byte(text)) == 2 && text[1] != '\0' ? 2 : 1;
}

// In the "C" locale a double-byte character reads as the value of its lead
// byte, one byte long; values above 255 have no multibyte form. On a UTF-8
// system the characters are code points, as the texts hold them.
int DoubleByteCharacterHandler::toWide(char32_t* wide, const char* text) const {
  if (onUtf8System()) return Utf8ToWide(wide, text);
  *wide = Byte(text);
  return *text != '\0' ? 1 : 0;
}

int DoubleByteCharacterHandler::toMultiByte(char* out, char32_t wide) const {
  if (onUtf8System()) return Utf8FromWide(out, wide);
  if (wide > 0xFF) return -1;
  out[0] = static_cast<char>(wide);
  return 1;
}

int DoubleByteCharacterHandler::maxCharacterBytes() const { return onUtf8System() ? 4 : 2; }

JapaneseCharacterHandler::JapaneseCharacterHandler(const char* languageCode, unsigned systemCodePage)
    : DoubleByteCharacterHandler(languageCode, systemCodePage) {}

Utf8CharacterHandler::Utf8CharacterHandler(const char* languageCode) : CharacterHandler(languageCode, 65001) {}

int Utf8CharacterHandler::charLength(int byte) const { return Utf8Length(byte); }

int Utf8CharacterHandler::charLengthAt(const char* text) const { return Utf8LengthAt(text); }

int Utf8CharacterHandler::toWide(char32_t* wide, const char* text) const { return Utf8ToWide(wide, text); }

int Utf8CharacterHandler::toMultiByte(char* out, char32_t wide) const { return Utf8FromWide(out, wide); }

// ---------------------------------------------------------------------------
// Selection

namespace vorm::base {

namespace {

// The Windows code page of a double-byte code set of the locale (given upper
// case, without '-' and '_'), or 0.
unsigned DoubleByteCodePage(const std::string& codeset) {
  if (codeset == "SJIS" || codeset == "SHIFTJIS" || codeset == "CP932" || codeset == "WINDOWS31J") return 932;
  if (codeset == "GBK" || codeset == "GB2312" || codeset == "CP936" || codeset == "EUCCN") return 936;
  if (codeset == "BIG5" || codeset == "BIG5HKSCS" || codeset == "CP950") return 950;
  if (codeset == "EUCKR" || codeset == "CP949" || codeset == "UHC") return 949;
  return 0;
}

// The code page the system's texts are in: the locale's code set, UTF-8
// unless it names a double-byte or single-byte one we step over.
unsigned SystemCodePage(const std::string& codeset) {
  if (unsigned doubleByte = DoubleByteCodePage(codeset)) return doubleByte;
  if (unsigned singleByte = SingleByteCodePage(codeset)) return singleByte;
  return 65001;
}

std::unique_ptr<CharacterHandler> LocalesDoubleByteHandler(unsigned codePage) {
  std::unique_ptr<CharacterHandler> handler;
  if (codePage == 932) handler = std::make_unique<JapaneseCharacterHandler>("JPN", 932);
  else if (codePage == 936) handler = std::make_unique<DoubleByteCharacterHandler>("CHS", 936);
  else if (codePage == 950) handler = std::make_unique<DoubleByteCharacterHandler>("CHT", 950);
  else if (codePage == 949) handler = std::make_unique<DoubleByteCharacterHandler>("KOR", 949);
  if (handler) handler->markChosenByLocale();
  return handler;
}

}  // namespace

// The language setting picks the kind of handler only; the code page whose
// characters it steps over is the system's, which the locale gives. (A
// language of its own never makes the process read its texts in another
// code page: UTF-8 data read as Shift-JIS would be garbled.)
//
// Without one of the four languages the handler follows the code page the
// texts are really in, not a single-byte one: this platform's texts are
// UTF-8 unless the locale names another code set, and a single-byte handler
// would cut its characters of two to four bytes in two (a case change or a
// split at a byte inside one). A locale in a double-byte code set speaks for
// a user who has no language setting.
std::unique_ptr<CharacterHandler> MakeCharacterHandler(const std::string& language, const std::string& localeCodeset) {
  std::string codeset = Upper(localeCodeset);
  codeset.erase(std::remove(codeset.begin(), codeset.end(), '-'), codeset.end());
  codeset.erase(std::remove(codeset.begin(), codeset.end(), '_'), codeset.end());
  const unsigned system = SystemCodePage(codeset);

  std::string code = language.substr(0, 3);
  std::string upper = Upper(code);
  if (upper == "JPN") return std::make_unique<JapaneseCharacterHandler>(code.c_str(), system);
  if (upper == "CHS" || upper == "CHT" || upper == "KOR")
    return std::make_unique<DoubleByteCharacterHandler>(code.c_str(), system);

  // A language set to another code (say "ENU") does not take the locale's
  // double-byte handler: the user has said that the language is not a
  // double-byte one, and since the process code page follows the handler,
  // the document texts are then converted to UTF-8, which holds every
  // character; the double-byte handler would instead give such a user the
  // other language's character steps (and its code page) that the setting
  // turned down.
  if (code.empty()) {
    if (auto fromLocale = LocalesDoubleByteHandler(DoubleByteCodePage(codeset))) return fromLocale;
  }
  unsigned singleByte = SingleByteCodePage(codeset);
  if (singleByte != 0) return std::make_unique<SingleByteCharacterHandler>("C", singleByte);
  return std::make_unique<Utf8CharacterHandler>("C");
}

std::string ProcessLocaleCodeset() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (locale == nullptr) return "";
  std::string text = locale;
  size_t dot = text.find('.');
  if (dot == std::string::npos) return "";
  std::string codeset = text.substr(dot + 1);
  size_t at = codeset.find('@');
  if (at != std::string::npos) codeset.erase(at);
  return codeset;
}

void InstallCharacterHandler(std::unique_ptr<CharacterHandler> handler) {
  if (!handler) return;
  installedHandler = handler.get();
  maxCharacterBytes = handler->maxCharacterBytes();
  AllHandlers().push_back(std::move(handler));
}

void ResetCharacterHandler() {
  installedHandler = nullptr;
  maxCharacterBytes = 1;
  vorm::win::SetProcessCodePage(CP_UTF8);
}

int CharacterLengthAt(const char* text) {
  if (installedHandler == nullptr || *text == '\0') return 1;
  return installedHandler->charLengthAt(text);
}

}  // namespace vorm::base

bool SelectCharacterHandler() {
  std::unique_ptr<CharacterHandler> handler;
  try {
    handler = vorm::base::MakeCharacterHandler(vorm::base::ReadLanguageSetting(), vorm::base::ProcessLocaleCodeset());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // From now on the process's texts are in the handler's code page.
  vorm::win::SetProcessCodePage(handler->codePage());
  vorm::base::InstallCharacterHandler(std::move(handler));
  return true;
}

CharacterHandler* GetCharacterHandler() { return installedHandler; }

int MaxCharacterBytes() { return maxCharacterBytes; }
