#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/charset/characterhandler.h"
#include "base/charset/cursor.h"
#include "base/tests/handler_scope.h"
#include "base/vormstring.h"
#include "platform/win/codepage.h"
#include "platform/win/profile.h"

using vorm::base::MakeCharacterHandler;

namespace {

struct SelectionCase {
  const char* language;
  const char* codeset;
  const char* kind;  // "JPN", "DBCS", "UTF8", "SBCS"
  const char* code;
  unsigned codePage;
  int maxBytes;
};

const char* KindOf(const CharacterHandler& handler) {
  if (dynamic_cast<const JapaneseCharacterHandler*>(&handler)) return "JPN";
  if (dynamic_cast<const DoubleByteCharacterHandler*>(&handler)) return "DBCS";
  if (dynamic_cast<const Utf8CharacterHandler*>(&handler)) return "UTF8";
  return "SBCS";
}

}  // namespace

// The language picks the kind of handler; the code page it steps over is
// the system's (the locale's), whatever the language.
// Deliberate: without one of the four double-byte languages the handler
// follows the locale's code set (UTF-8 by default) rather than always being
// the single-byte one, since the texts here are UTF-8 unless the locale says
// otherwise.
TEST(CharacterHandlerSelection, LanguageAndLocaleDecideTheHandler) {
  const SelectionCase cases[] = {
      {"jpn", "", "JPN", "jpn", 65001, 4},        // case ignored, kept as written
      {"KoR", "", "DBCS", "KoR", 65001, 4},
      {"CHS", "UTF-8", "DBCS", "CHS", 65001, 4},  // the language does not change the system's code page
      {"CHT", "", "DBCS", "CHT", 65001, 4},
      {"JPNX", "", "JPN", "JPN", 65001, 4},       // only the first three count
      {"JPN", "SJIS", "JPN", "JPN", 932, 2},
      {"KOR", "eucKR", "DBCS", "KOR", 949, 2},
      {"JPN", "GBK", "JPN", "JPN", 936, 2},       // lead bytes of the system's code page
      {"CHS", "ISO-8859-1", "DBCS", "CHS", 28591, 2},
      {"Jap", "", "UTF8", "C", 65001, 4},         // "Japanese" as read: not a code
      {"ENU", "SJIS", "UTF8", "C", 65001, 4},     // deliberate: a language set turns the locale's DBCS down
      {"", "", "UTF8", "C", 65001, 4},
      {"", "UTF-8", "UTF8", "C", 65001, 4},
      {"", "SJIS", "JPN", "JPN", 932, 2},
      {"", "gbk", "DBCS", "CHS", 936, 2},
      {"", "Big5", "DBCS", "CHT", 950, 2},
      {"", "eucKR", "DBCS", "KOR", 949, 2},
      {"", "ISO-8859-1", "SBCS", "C", 28591, 1},
      {"", "iso885915", "SBCS", "C", 28605, 1},
      {"", "CP1251", "SBCS", "C", 1251, 1},
      {"", "KOI8-R", "SBCS", "C", 20866, 1},
      {"", "ISO-8859-99", "UTF8", "C", 65001, 4},
      {"", "EUC-JP", "UTF8", "C", 65001, 4},      // not a code page we step over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + "/" + c.codeset);
    auto handler = MakeCharacterHandler(c.language, c.codeset);
    EXPECT_STREQ(KindOf(*handler), c.kind);
    EXPECT_STREQ(handler->languageCode(), c.code);
    EXPECT_EQ(handler->codePage(), c.codePage);
    EXPECT_EQ(handler->maxCharacterBytes(), c.maxBytes);
  }
}

TEST(CharacterHandlerSelection, ReadsTheLanguageFromWinIniAndSetsTheCodePage) {
  const char* saved = std::getenv("LC_ALL");
  std::string savedAll = saved ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);

  ASSERT_TRUE(WriteProfileStringA("Other", "sLanguage", "JPN"));
  ASSERT_TRUE(WriteProfileStringA("intl", "SLANGUAGE", "korean"));
  EXPECT_EQ(vorm::base::ReadLanguageSetting(), "kor");
  EXPECT_TRUE(SelectCharacterHandler());
  EXPECT_EQ(MaxCharacterBytes(), 4);  // a UTF-8 system's characters take up to four bytes
  EXPECT_STREQ(GetCharacterHandler()->languageCode(), "kor");
  EXPECT_TRUE(GetCharacterHandler()->namesDoubleByteLanguage());
  EXPECT_EQ(GetACP(), 65001u);  // the system's code page stays: UTF-8 data are read as UTF-8

  ASSERT_TRUE(WriteProfileStringA("Intl", "sLanguage", nullptr));
  EXPECT_EQ(vorm::base::ReadLanguageSetting(), "");
  EXPECT_TRUE(SelectCharacterHandler());
  EXPECT_EQ(MaxCharacterBytes(), 4);
  EXPECT_EQ(GetACP(), 65001u);

  setenv("LC_ALL", "ja_JP.SJIS", 1);
  EXPECT_TRUE(SelectCharacterHandler());
  EXPECT_EQ(GetACP(), 932u);

  vorm::base::ResetCharacterHandler();
  if (saved) setenv("LC_ALL", savedAll.c_str(), 1);
  else unsetenv("LC_ALL");
  EXPECT_EQ(GetCharacterHandler(), nullptr);
  EXPECT_EQ(MaxCharacterBytes(), 1);
  EXPECT_EQ(GetACP(), 65001u);
}

TEST(CharacterHandler, CharacterLengths) {
  auto sjis = ShiftJis();
  auto gbk = MakeCharacterHandler("CHS", "GBK");
  auto korOnUtf8 = MakeCharacterHandler("KOR", "UTF-8");
  auto jpnOnLatin = MakeCharacterHandler("JPN", "ISO-8859-1");
  auto utf8 = Utf8();
  auto single = SingleByte();
  struct Case {
    const CharacterHandler* handler;
    const char* text;
    int length;
  } cases[] = {
      {sjis.get(), "A", 1},
      {sjis.get(), "\x93\xFA", 2},
      {sjis.get(), "\xA0x", 1},  // half-width katakana range: single byte in 932
      {gbk.get(), "\xA0\xA1", 2},
      {korOnUtf8.get(), "\xC3\xBC", 2},          // a UTF-8 system's characters, whole
      {korOnUtf8.get(), "\xE2\x82\xAC", 3},
      {korOnUtf8.get(), "\xA0\xA1", 1},
      {jpnOnLatin.get(), "\x93\xFA", 1},        // a single-byte system has no lead bytes
      {sjis.get(), "\x93", 1},   // a lead byte cut off by the end
      {single.get(), "\x93\xFA", 1},
      {utf8.get(), "a", 1},
      {utf8.get(), "\xC3\xA9", 2},
      {utf8.get(), "\xE2\x82\xAC", 3},
      {utf8.get(), "\xF0\x9F\x98\x80", 4},
      {utf8.get(), "\xE2\x82", 1},      // cut short
      {utf8.get(), "\xC3" "A", 1},      // no continuation byte
      {utf8.get(), "\xE0\x80\x80", 1},  // overlong
      {utf8.get(), "\xED\xA0\x80", 1},  // surrogate
      {utf8.get(), "\xF4\x90\x80\x80", 1},  // beyond U+10FFFF
      {utf8.get(), "\xA9", 1},          // stray continuation byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.handler->charLengthAt(c.text), c.length);
  }
  EXPECT_EQ(sjis->charLength('A'), 1);
  EXPECT_EQ(sjis->charLength(0x93 | 0x100), 2);  // only the low 8 bits count
}

TEST(CharacterHandler, WideConversions) {
  auto utf8 = Utf8();
  char32_t wide = 99;
  EXPECT_EQ(utf8->toWide(&wide, ""), 0);
  EXPECT_EQ(wide, 0u);
  EXPECT_EQ(utf8->toWide(&wide, "\xE2\x82\xAC"), 3);
  EXPECT_EQ(wide, 0x20ACu);
  EXPECT_EQ(utf8->toWide(&wide, "\xF0\x9F\x98\x80"), 4);
  EXPECT_EQ(wide, 0x1F600u);
  EXPECT_EQ(utf8->toWide(&wide, "\xA9"), -1);
  EXPECT_EQ(wide, 0xFFFDu);

  char out[5] = {};
  EXPECT_EQ(utf8->toMultiByte(out, 0x1F600), 4);
  EXPECT_EQ(std::string(out, 4), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8->toMultiByte(out, 0xD800), -1);
  EXPECT_EQ(utf8->toMultiByte(out, 0x110000), -1);

  // The double-byte handler reads as the "C" locale does: the lead byte's value.
  auto sjis = ShiftJis();
  EXPECT_EQ(sjis->toWide(&wide, "\x93\xFA"), 1);
  EXPECT_EQ(wide, 0x93u);
  EXPECT_EQ(sjis->toMultiByte(out, 0x100), -1);
}

TEST(CharacterUnit, NeedsAHandlerAndHoldsWholeCharacters) {
  EXPECT_TRUE(CharacterUnit("abc").isEmpty());
  EXPECT_EQ(CharacterUnit(U'A').toWide(), 0u);
  {
    HandlerScope scope(Utf8());
    EXPECT_STREQ(CharacterUnit(char32_t{65}).bytes(), "A");
    EXPECT_STREQ(CharacterUnit("\xF0\x9F\x98\x80xyz").bytes(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(CharacterUnit(U'\x20AC').length(), 3);
    EXPECT_TRUE(CharacterUnit(char32_t{0xD800}).isEmpty());
    EXPECT_EQ(CharacterUnit().toWide(), 0u);
  }
  {
    HandlerScope scope(ShiftJis());
    EXPECT_STREQ(CharacterUnit("\x93\xFAx").bytes(), "\x93\xFA");
    EXPECT_TRUE(CharacterUnit(char32_t{0x3042}).isEmpty());  // no form in the "C" locale
  }
}

TEST(CharacterCursor, WithoutHandlerEveryOperationGivesItsDefault) {
  EXPECT_EQ(NewCharacterCursorImpl(), nullptr);
  VormString text("abc");
  CharacterCursor cursor(NewCharacterCursorImpl());
  cursor.setText(text);
  CharacterUnit unit;
  EXPECT_FALSE(cursor.next());
  EXPECT_EQ(cursor.characterCount(), -1);
  EXPECT_EQ(cursor.indexOf('a', 0), -1);
  EXPECT_FALSE(cursor.getCurrent(unit));
  EXPECT_FALSE(cursor.isAlpha());
  EXPECT_EQ(cursor.bytePosition(), -1);
  EXPECT_EQ(cursor.textLength(), -1);
  FieldCursor fields(NewFieldCursorImpl());
  EXPECT_FALSE(fields.previous());
}

TEST(CharacterCursor, EmptyAndThreeCharacterTexts) {
  HandlerScope scope(SingleByte());
  VormString empty;
  CharacterCursor cursor(NewCharacterCursorImpl());
  cursor.setText(empty);
  EXPECT_EQ(cursor.characterCount(), 0);
  EXPECT_FALSE(cursor.next());
  EXPECT_EQ(cursor.bytePosition(), 0);
  EXPECT_EQ(cursor.characterLength(), -1);
  EXPECT_EQ(cursor.textLength(), 0);
  EXPECT_FALSE(cursor.isNotByte(0));

  VormString abc("a1 ");
  cursor.setText(abc);
  EXPECT_TRUE(cursor.isAlpha());
  EXPECT_TRUE(cursor.next());
  EXPECT_TRUE(cursor.isDigit());
  EXPECT_TRUE(cursor.next());
  EXPECT_TRUE(cursor.isSpace());
  EXPECT_TRUE(cursor.isNotByte(0));
  EXPECT_TRUE(cursor.next());
  EXPECT_FALSE(cursor.next());
  EXPECT_EQ(cursor.characterIndex(), 3);
  EXPECT_EQ(cursor.bytePosition(), 3);
  EXPECT_FALSE(cursor.isNotByte(0));
  EXPECT_FALSE(cursor.notEquals('x'));
  EXPECT_FALSE(cursor.isSpace());
  cursor.reset();
  EXPECT_TRUE(cursor.equals('a'));
}

TEST(CharacterCursor, DoubleByteCharactersAreOneUnit) {
  HandlerScope scope(ShiftJis());
  // A character whose trail byte is 'x'... and the letter x after it.
  VormString text(std::string("\x82" "x" "x"));
  CharacterCursor cursor(NewCharacterCursorImpl());
  cursor.setText(text);
  EXPECT_EQ(cursor.characterCount(), 2);
  EXPECT_EQ(cursor.indexOf('x', 0), 2);
  EXPECT_EQ(cursor.indexOf('x', 1), 2);
  EXPECT_EQ(cursor.indexOf('x', 2), -1);
  EXPECT_EQ(cursor.characterLength(), 2);
  EXPECT_FALSE(cursor.isAlpha());
  EXPECT_FALSE(cursor.toUpper());
  EXPECT_FALSE(cursor.toUpperWide());
  cursor.replaceBytes('y');  // one byte over two: refused
  EXPECT_EQ(text.str(), "\x82xx");
  EXPECT_TRUE(cursor.next());
  EXPECT_TRUE(cursor.toUpper());
  EXPECT_EQ(text.str(), "\x82xX");
  EXPECT_FALSE(cursor.toUpper());  // already upper case
}

TEST(CharacterCursor, LoneLeadByteAtTheEndStaysInsideTheText) {
  HandlerScope scope(ShiftJis());
  VormString text(std::string("a\x93"));
  CharacterCursor cursor(NewCharacterCursorImpl());
  cursor.setText(text);
  EXPECT_EQ(cursor.characterCount(), 2);
  cursor.next();
  EXPECT_EQ(cursor.characterLength(), 1);
  cursor.replaceBytes(0x4142 << 8 | 0x93);  // a two-byte character does not fit
  EXPECT_EQ(text.str(), "a\x93");
  cursor.next();
  EXPECT_EQ(cursor.bytePosition(), 2);
}

TEST(CharacterCursor, Utf8StepsOverWholeCharactersAndCopiesOnWrite) {
  HandlerScope scope(Utf8());
  VormString original(std::string("\xC3\xA9" "b\xF0\x9F\x98\x80" "c"));
  VormString text = original;
  CharacterCursor cursor(NewCharacterCursorImpl());
  cursor.setText(text);
  EXPECT_EQ(cursor.characterCount(), 4);
  EXPECT_EQ(cursor.currentWide(), 0xE9u);
  EXPECT_FALSE(cursor.isWideAlpha());  // only ASCII letters are letters
  EXPECT_TRUE(cursor.equalsWide(0xE9));
  cursor.next();
  EXPECT_TRUE(cursor.toUpperWide());
  cursor.next();
  EXPECT_EQ(cursor.bytePosition(), 3);
  EXPECT_EQ(cursor.characterLength(), 4);
  CharacterUnit unit;
  EXPECT_TRUE(cursor.getCurrent(unit));
  EXPECT_STREQ(unit.bytes(), "\xF0\x9F\x98\x80");
  cursor.replaceWide(0x1F601);  // same length: replaced
  cursor.next();
  cursor.replaceWide(0xE9);  // two bytes over one: refused
  EXPECT_EQ(text.str(), "\xC3\xA9" "B\xF0\x9F\x98\x81" "c");
  EXPECT_EQ(original.str(), "\xC3\xA9" "b\xF0\x9F\x98\x80" "c");
}

TEST(FieldCursor, StepsBackAndForth) {
  HandlerScope scope(ShiftJis());
  VormString text(std::string("\x93\xFA,a"));
  FieldCursor cursor(NewFieldCursorImpl());
  cursor.setText(text);
  EXPECT_FALSE(cursor.previous());
  EXPECT_TRUE(cursor.next());
  EXPECT_TRUE(cursor.equals(','));
  EXPECT_EQ(cursor.bytePosition(), 2);
  EXPECT_TRUE(cursor.previous());
  EXPECT_EQ(cursor.bytePosition(), 0);
  EXPECT_TRUE(cursor.notEquals(','));
}
