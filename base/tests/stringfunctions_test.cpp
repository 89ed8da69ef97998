/*
 * Pins down the text helpers by example: splitting, character positions, name checks, letter case,
 * white space, punctuation, number texts, escapes and hashing. Results often depend on the current
 * character handler, so a test calls a helper first with none set and then under a HandlerScope,
 * which decides for the calls below it what counts as one character. A scope therefore has to be
 * declared before the call it is meant to affect, and inner blocks keep its effect from reaching
 * later checks. Byte escapes in the inputs spell out double-byte and UTF-8 characters exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/charset/characterhandler.h"
#include "base/stringfunctions.h"
#include "base/tests/handler_scope.h"

namespace {

std::string S(const VormString& s) { return s.str(); }

// Copies the list into a vector so that one comparison covers both the number of pieces and their
// order.
std::vector<std::string> Pieces(const KQ_TUnboundedCollection<VormString>& list) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < list.Length(); ++i) out.push_back(list[i].str());
  return out;
}

}  // namespace

// The separator itself is dropped: the part before it goes to head and the rest stays in source,
// so repeated calls walk through a text. The return value says whether a separator was found.
TEST(StringFunctions, SplitFirstAndLast) {
  VormString source("a\\b\\c"), head;
  EXPECT_TRUE(SplitFirst(source, head, '\\'));
  EXPECT_EQ(S(head), "a");
  EXPECT_EQ(S(source), "b\\c");

  // With no separator the whole text moves to head and source becomes empty, so the last piece of
  // a walk is still delivered, with false.
  source = "a\\b\\c";
  EXPECT_FALSE(SplitFirst(source, head, '/'));
  EXPECT_EQ(S(head), "a\\b\\c");
  EXPECT_EQ(S(source), "");

  // A separator at the very start gives an empty head and still true; an empty head therefore does
  // not mean that nothing was found.
  source = "\\x";
  EXPECT_TRUE(SplitFirst(source, head, '\\'));
  EXPECT_EQ(S(head), "");
  EXPECT_EQ(S(source), "x");

  source = "a\\b\\c";
  EXPECT_TRUE(SplitLast(source, head, '\\'));
  EXPECT_EQ(S(head), "a\\b");
  EXPECT_EQ(S(source), "c");

  // SplitHead treats a missing separator the other way round from SplitFirst: it returns an empty
  // text and leaves its argument as it was.
  VormString text("key=value");
  EXPECT_EQ(S(SplitHead(text, '=')), "key");
  EXPECT_EQ(S(text), "value");
  text = "novalue";
  EXPECT_EQ(S(SplitHead(text, '=')), "");
  EXPECT_EQ(S(text), "novalue");
}

TEST(StringFunctions, SplitsNeverCutADoubleByteCharacter) {
  HandlerScope scope(ShiftJis());
  // Both characters end in a byte equal to the backslash.
  std::string table = kSjisBackslashTrail;
  VormString source(table + "\\" + table + "\\" + table);
  VormString head;
  EXPECT_TRUE(SplitLast(source, head, '\\'));
  EXPECT_EQ(S(head), table + "\\" + table);
  EXPECT_EQ(S(source), table);
  // The one backslash byte here is the second half of a character, so it is no separator. In the
  // next check the position is in bytes: the character fills 0 and 1, and the real backslash
  // stands at 2.
  source = table + "x";
  EXPECT_FALSE(SplitFirst(source, head, '\\'));
  EXPECT_EQ(FindCharacter(VormString(table + "\\"), '\\'), 2);
}

// A double-byte language on a UTF-8 system steps over the system's
// characters: a split or a count never lands inside "ü" or "ä".
TEST(StringFunctions, ADoubleByteLanguageOnAUtf8SystemKeepsItsCharactersWhole) {
  HandlerScope scope(vorm::base::MakeCharacterHandler("JPN", "UTF-8"));
  // Six characters precede the return, although "ü" takes two bytes and puts the return at byte 7.
  EXPECT_EQ(WordCharacterPosition(VormString("Br\xC3\xBC" "cke\r"), '\r'), 6);
  VormString source("st\xC3\xA4hl\\Br\xC3\xBC" "cke");
  VormString head;
  EXPECT_TRUE(SplitLast(source, head, '\\'));
  EXPECT_EQ(S(head), "st\xC3\xA4hl");
  EXPECT_EQ(S(source), "Br\xC3\xBC" "cke");
}

// An empty piece is kept at the start and in the middle, but a separator at the end adds none:
// "a,,b," gives three pieces, not four. An empty text gives an empty list.
TEST(StringFunctions, SplitToList) {
  EXPECT_EQ(Pieces(SplitToList("a,,b,", ',')), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Pieces(SplitToList(",a", ',')), (std::vector<std::string>{"", "a"}));
  EXPECT_TRUE(SplitToList("", ',').IsEmpty());
}

// Without a handler each byte counts, so the return is at 4 + 1 = 5; under Shift-JIS the two pairs
// count once each, giving 2 + 1 = 3. A character that does not occur gives -1.
TEST(StringFunctions, WordCharacterPositionCountsCharacters) {
  std::string text = std::string("\x93\xFA\x96\x7B") + "a\r";  // two double-byte characters, a letter
  EXPECT_EQ(WordCharacterPosition(VormString(text), '\r'), 5);
  {
    HandlerScope scope(ShiftJis());
    EXPECT_EQ(WordCharacterPosition(VormString(text), '\r'), 3);
    // Deliberately counted, not half the byte position (which would give 1).
    EXPECT_EQ(WordCharacterPosition(VormString("ab\r"), '\r'), 2);
    EXPECT_EQ(WordCharacterPosition(VormString("\rx"), '\r'), 0);
    EXPECT_EQ(WordCharacterPosition(VormString("x"), '\r'), -1);
  }
  {
    // The units are those of UTF-16: 1 for é, 2 for the emoji and 1 for z make 4, where the bytes
    // before the return number 7.
    HandlerScope scope(Utf8());
    // é is one unit, the emoji two (a surrogate pair).
    EXPECT_EQ(WordCharacterPosition(VormString("\xC3\xA9\xF0\x9F\x98\x80z\r"), '\r'), 4);
  }
}

// A path may hold the colon and slashes that a file name may not, while "?" is refused in a path
// too. ContainsAnyOf takes its second text as a set of characters: one hit is enough, and an empty
// set never matches.
TEST(StringFunctions, NameChecks) {
  EXPECT_FALSE(IsValidFileName("a:b"));
  EXPECT_FALSE(IsValidFileName("a/b"));
  EXPECT_TRUE(IsValidFileName("report 1.docx"));
  EXPECT_TRUE(IsValidPathName("c:\\dir"));
  EXPECT_TRUE(IsValidPathName("/home/user/dir"));
  EXPECT_FALSE(IsValidPathName("a?b"));
  EXPECT_TRUE(ContainsAnyOf("abc", "xc"));
  EXPECT_FALSE(ContainsAnyOf("abc", ""));
}

TEST(StringFunctions, CaseChangesLeaveOtherCharactersAlone) {
  EXPECT_EQ(S(ToUpper("abc-\xC3\xA9")), "ABC-\xC3\xA9");
  EXPECT_EQ(S(ToLower("ABC")), "abc");
  {
    HandlerScope scope(ShiftJis());
    std::string text = std::string(kSjisLowerATrail) + "b";
    EXPECT_EQ(S(ToUpper(VormString(text))), std::string(kSjisLowerATrail) + "B");
    // The trail byte 0x41 is also the code of "A". Lowering it would turn the pair into another
    // character, so just the single-byte "B" changes.
    EXPECT_EQ(S(ToLower(VormString(std::string("\x82\x41") + "B"))), "\x82\x41" "b");
  }
  {
    HandlerScope scope(Utf8());
    EXPECT_EQ(S(ToUpper("\xC3\xA9t\xC3\xA9")), "\xC3\xA9T\xC3\xA9");
  }
}

// An apostrophe or a digit inside a word does not start a new one, so "o'neil" and "3rd" get no
// second capital, while a hyphen does. An opening apostrophe depends on its place: after "(" the
// next letter is raised, at the start of the text it is not.
TEST(StringFunctions, TitleCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"hello wORLD", "Hello World"}, {"o'neil", "O'neil"}, {"x-ray", "X-Ray"},  {"3rd", "3rd"},
      {"don't stop", "Don't Stop"},   {"('tis)", "('Tis)"}, {"'tis", "'tis"},    {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(S(ToTitleCase(c.in)), c.out);
    HandlerScope scope(Utf8());
    EXPECT_EQ(S(ToTitleCase(c.in)), c.out);
  }
  HandlerScope scope(ShiftJis());
  EXPECT_EQ(S(ToTitleCase(VormString(std::string("\x93\xFA") + "ab cD"))), "\x93\xFA" "Ab Cd");
}

TEST(StringFunctions, InLetterCaseChangesEveryLetterOfUtf8Text) {
  using C = LetterCase;
  struct Case {
    const char* in;
    C letterCase;
    const char* out;
  } cases[] = {
      {"hello wORLD 3rd", C::Upper, "HELLO WORLD 3RD"},
      {"hello wORLD 3rd", C::Lower, "hello world 3rd"},
      {"hello wORLD o'neil", C::Title, "Hello World O'neil"},
      // Latin letters with marks.
      {"Malmö", C::Upper, "MALMÖ"},
      {"ÉCOLE Ångström", C::Lower, "école ångström"},
      {"émile zola", C::Title, "Émile Zola"},
      {"«ÉMILE» (ÖL)", C::Title, "«Émile» (Öl)"},
      // Greek and Cyrillic.
      {"αλφα σίγμα", C::Upper, "ΑΛΦΑ ΣΊΓΜΑ"},
      {"МОСКВА", C::Lower, "москва"},
      {"москва центр", C::Title, "Москва Центр"},
      // Letters whose other case takes more or fewer bytes.
      {"ıſ", C::Upper, "IS"},
      {"İ", C::Lower, "i"},
      {"ⱥ-Ⱥ", C::Upper, "Ⱥ-Ⱥ"},
      {"ⱥ-Ⱥ", C::Lower, "ⱥ-ⱥ"},
      {"\xF0\x90\x90\xA8", C::Upper, "\xF0\x90\x90\x80"},  // four bytes either way
      {"ǆemal", C::Title, "ǅemal"},  // the digraph's own title case
      // The typographic apostrophe inside a word, as the plain one.
      {"don’t stop", C::Title, "Don’t Stop"},
      // Bytes that are no UTF-8 character stay, and the letters around them change.
      {"a\xC3(b\xFF" "c", C::Upper, "A\xC3(B\xFF" "C"},
      {"ab\xE2\x82", C::Upper, "AB\xE2\x82"},
      {"\xC3\xB6\xC3", C::Title, "\xC3\x96\xC3"},
      {"", C::Upper, ""},
  };
  HandlerScope scope(Utf8());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // The result can be longer than the input, so it cannot be written over it: "ⱥ-Ⱥ" has 3 + 1 +
    // 2 = 6 bytes, 5 in upper case and 7 in lower case.
    EXPECT_EQ(S(InLetterCase(c.in, c.letterCase)), c.out);
  }
}

TEST(StringFunctions, InLetterCaseOfOtherCodePagesChangesAToZOnly) {
  // Without a handler every byte is a character.
  EXPECT_EQ(S(InLetterCase("malm\xC3\xB6", LetterCase::Upper)), "MALM\xC3\xB6");
  HandlerScope scope(ShiftJis());
  const std::string text = std::string(kSjisLowerATrail) + "b";
  EXPECT_EQ(S(InLetterCase(VormString(text), LetterCase::Upper)), std::string(kSjisLowerATrail) + "B");
  EXPECT_EQ(S(InLetterCase(VormString(std::string("\x82\x41") + "B"), LetterCase::Lower)), "\x82\x41" "b");
  // A double-byte character does not count as the first letter of the word: the "a" right after it
  // is still raised.
  EXPECT_EQ(S(InLetterCase(VormString(std::string("\x93\xFA") + "ab cD"), LetterCase::Title)), "\x93\xFA" "Ab Cd");
}

// White space at both ends goes. Inside, a run of line feeds alone becomes one line feed, while a
// run that mixes kinds, such as return and line feed, becomes one blank.
TEST(StringFunctions, CollapseWhiteSpace) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a  b\t c  ", "a b c"}, {"a\n\nb", "a\nb"}, {"a\r\n\r\nb", "a b"}, {"a\n \nb", "a b"},
      {"a\n\n\nb c", "a\nb c"},  {"   ", ""},       {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(S(CollapseWhiteSpace(c.in)), c.out);
    HandlerScope scope(ShiftJis());
    EXPECT_EQ(S(CollapseWhiteSpace(c.in)), c.out);
  }
  HandlerScope scope(Utf8());
  EXPECT_EQ(S(CollapseWhiteSpace(" \xC3\xA9  \xC3\xA9 ")), "\xC3\xA9 \xC3\xA9");
}

TEST(StringFunctions, LineFeedsAndPunctuation) {
  // A line feed goes only when a return stands directly before it; the one at the start and the
  // one before the last return stay.
  EXPECT_EQ(S(RemoveLineFeedsAfterReturns("\na\r\nb\n\r")), "\na\rb\n\r");
  EXPECT_EQ(S(BlankPunctuation("a-b.c")), "a-b c");
  EXPECT_EQ(S(BlankPunctuation("(x_y)!")), " x y  ");
  HandlerScope scope(ShiftJis());
  // Under this handler the hyphen is blanked as well, which it is not without one.
  EXPECT_EQ(S(BlankPunctuation("a-b.c")), "a b c");
  EXPECT_EQ(S(BlankPunctuation(VormString(std::string(kSjisBackslashTrail) + "/"))), std::string(kSjisBackslashTrail) + " ");
}

// Without a language setting the ten characters are blanked whatever the
// locale's code set chose: the same template gives the same report under a
// UTF-8, a Latin-1 or a Shift-JIS locale.
TEST(StringFunctions, BlankPunctuationFollowsTheLanguageNotTheLocale) {
  for (const char* codeset : {"UTF-8", "ISO-8859-1", "", "SJIS"}) {
    SCOPED_TRACE(codeset);
    HandlerScope scope(vorm::base::MakeCharacterHandler("", codeset));
    // Each mark is replaced by one blank and never removed, so the length stays: the comma and the
    // blank after it give two blanks. Hyphen and apostrophe are kept.
    EXPECT_EQ(S(BlankPunctuation("P-100, don't (x_y)!")), "P-100  don't  x y  ");
  }
  HandlerScope scope(vorm::base::MakeCharacterHandler("", "UTF-8"));
  EXPECT_EQ(S(BlankPunctuation("\xC3\xA9.\xE2\x80\x94;")), "\xC3\xA9 \xE2\x80\x94 ");
  // The code set alone still keeps the double-byte character whole, but the slash stays because no
  // language is set. Further down, "kor" blanks the hyphen even on a UTF-8 system.
  HandlerScope sjis(vorm::base::MakeCharacterHandler("", "SJIS"));
  EXPECT_EQ(S(BlankPunctuation(VormString(std::string(kSjisBackslashTrail) + "/."))), std::string(kSjisBackslashTrail) + "/ ");
  HandlerScope korean(vorm::base::MakeCharacterHandler("kor", "UTF-8"));
  EXPECT_EQ(S(BlankPunctuation("P-100")), "P 100");
}

TEST(StringFunctions, StripAndBookmarkNames) {
  EXPECT_EQ(S(StripLeading("xxab", 'x')), "ab");
  EXPECT_EQ(S(StripLeading("Xab", 'x')), "Xab");
  EXPECT_EQ(S(StripTrailing("abyy", 'y')), "ab");
  // Blanks and punctuation are dropped, and so are digits before the first letter; a text without
  // any letter gives an empty name.
  EXPECT_EQ(S(MakeBookmarkName("12 Main Street!")), "MainStreet");
  EXPECT_EQ(S(MakeBookmarkName("???")), "");
  EXPECT_EQ(S(MakeBookmarkName("")), "");
  std::string letters(60, 'q');
  letters[0] = 'a';
  // A long name keeps its end, not its start: the "a" in front is lost and 39 of the 59 q remain.
  EXPECT_EQ(S(MakeBookmarkName(VormString(letters))), std::string(39, 'q'));
  // The last 39 would begin with a digit: it is dropped.
  EXPECT_EQ(S(MakeBookmarkName(VormString("a12" + std::string(38, 'b')))), std::string(38, 'b'));
}

TEST(StringFunctions, NumberTexts) {
  EXPECT_EQ(S(IntToString(-42)), "-42");
  EXPECT_EQ(S(IntToString(static_cast<short>(-7))), "-7");
  EXPECT_EQ(S(FloatToString(2.5f)), "2.500");
  EXPECT_EQ(S(FloatToString(3)), "3.000");
  EXPECT_EQ(StringToInt(" 17"), 17);
  EXPECT_EQ(StringToInt("-12"), -12);
  EXPECT_FLOAT_EQ(StringToFloat("12.25"), 12.25f);
  // Texts of any length: no fixed work area.
  EXPECT_EQ(StringToInt(VormString(std::string(300, '0') + "5")), 5);
  EXPECT_DOUBLE_EQ(StringToFloat(VormString("0." + std::string(40, '0') + "1")), 1e-41);
  // Beyond what a float or 32 bits hold: deliberately in double precision.
  EXPECT_EQ(StringToFloat("12345678901"), 12345678901.0);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; in single precision the text
  // would end in 6.
  EXPECT_EQ(S(FloatToString(16777217)), "16777217.000");
  EXPECT_EQ(S(FloatToString(4294967296.0f)), "4294967296.000");
  EXPECT_EQ(S(FloatToString(1e15)), "1000000000000000.000");
}

// The whole text must fit: a sign in front, digits and at most one point. Anything else, a leading
// blank or an exponent included, gives 0 and a false flag, not the value of the part that fits. A
// sign or a point alone passes as 0, so the flag does not prove that there was a digit.
TEST(StringFunctions, ParseDecimal) {
  struct Case {
    const char* text;
    float value;
    bool flag;
  } cases[] = {
      {"-12.5", -12.5f, true}, {"+3", 3.0f, true},   {"+", 0.0f, true},    {"-", 0.0f, true},
      {".", 0.0f, true},       {"0.25", 0.25f, true}, {"1.2.3", 0.0f, false}, {"1-2", 0.0f, false},
      {" 7", 0.0f, false},     {"1e3", 0.0f, false},  {"", 0.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of the expected flag, so a call that leaves it unset fails the check.
    bool flag = !c.flag;
    EXPECT_FLOAT_EQ(ParseDecimal(c.text, &flag), c.value);
    EXPECT_EQ(flag, c.flag);
  }
}

TEST(StringFunctions, EscapesRoundTrip) {
  // The backslash is escaped along with the blanks; otherwise one already in the text would be
  // read as the start of an escape on the way back.
  EXPECT_EQ(S(EscapeBlanks("a b\\c")), "a\\x20b\\x5Cc");
  EXPECT_EQ(S(UnescapeText("a\\x20b\\x5Cc")), "a b\\c");
  EXPECT_EQ(S(EscapeNonAlphanumeric("a-1")), "a\\x2D1");
  EXPECT_EQ(S(EscapeNonAlphanumeric(nullptr)), "");
  EXPECT_EQ(S(EscapeBlanks(VormString("\t\n\r\v\f"))), "\\x09\\x0A\\x0D\\x0B\\x0C");
  // Long texts escape whole: there is no fixed work area.
  std::string longText(5000, ' ');
  // Each blank becomes four characters, a backslash, "x" and two digits: 5000 * 4 = 20000.
  EXPECT_EQ(EscapeBlanks(longText.c_str()).length(), 20000);
  EXPECT_EQ(S(UnescapeText(EscapeBlanks(longText.c_str()))), longText);
  std::string bytes = "\xC3\xA9 z";
  EXPECT_EQ(S(UnescapeText(EscapeNonAlphanumeric(bytes.c_str()))), bytes);
}

// Three octal digits or "x" with two hex digits make one byte: \101 is 64 + 1 = 65, "A". The value
// is kept to eight bits, so \477 is 319 - 256 = 63, "?". An incomplete escape loses just its
// backslash, and so does a backslash at the end.
TEST(StringFunctions, UnescapeText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\\101", "A"},   {"\\q", "q"},     {"\\x4a", "J"},  {"\\\\", "\\"},  {"ab\\", "ab"},
      {"a\\x4", "ax4"}, {"a\\1", "a1"},   {"\\x", "x"},    {"\\", ""},      {"\\477", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(S(UnescapeText(c.in)), c.out);
  }
  EXPECT_EQ(S(UnescapeText(static_cast<const char*>(nullptr))), "");
}

TEST(StringFunctions, SmallHelpers) {
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_EQ(HexDigitValue('f'), 15);
  // A character that is no hex digit gives 0, the same as "0", so a caller has to check the digit
  // beforehand.
  EXPECT_EQ(HexDigitValue('G'), 0);
  EXPECT_TRUE(IsAsciiAlphanumeric('Z'));
  EXPECT_FALSE(IsAsciiAlphanumeric('_'));
  EXPECT_EQ(S(BackslashesToSlashes("a\\b\\c")), "a/b/c");
}

TEST(StringFunctions, HashString) {
  EXPECT_EQ(HashString(""), 0u);
  EXPECT_EQ(HashString("a"), 97u);
  // Each step multiplies by 16 and adds the next byte: 97 * 16 + 98 = 1650. The order of the
  // characters therefore matters.
  EXPECT_EQ(HashString("ab"), 1650u);
  // Long texts keep the top four bits clear.
  EXPECT_EQ(HashString(VormString(std::string(40, 'z'))) & 0xF0000000u, 0u);
}
