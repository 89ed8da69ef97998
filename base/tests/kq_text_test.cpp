/*
 * Covers the text tools: number conversion in a base, character and string helpers, justification,
 * the growing string and the pattern matcher. The conversion tests pin down results that callers
 * may rely on, such as unchecked digits, wrapping integers and truncated fractions. The double
 * forms are held to exact values, while the float parses are compared within a tolerance. For the
 * matcher, a helper builds both strings character by character, and a table lists text, pattern,
 * start and the position expected.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/kq/conversions.h"
#include "base/kq/exception.h"
#include "base/kq/patternmatch.h"
#include "base/kq/variablestring.h"

TEST(KQ_Conversions, IntegersInABase) {
  struct Case {
    const char* text;
    int base;
    int value;
  } cases[] = {
      {"-12", 10, -12}, {" 7", 10, 7}, {"+7", 10, 7}, {"ff", 16, 255}, {"FF", 16, 255}, {"", 10, 0},
      {"1a", 10, 20},  // 'a' is a digit worth 10: nothing is checked
      {"4294967297", 10, 1},  // wraps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each digit adds to the value so far times the base: "1a" gives 1 * 10 + 10 = 20, and
    // 4294967297 is 2^32 + 1, which leaves 1 in 32 bits.
    EXPECT_EQ(KQ_IntValue(c.text, c.base), c.value);
  }
  EXPECT_EQ(KQ_Image(255, 16, false), "FF");
  EXPECT_EQ(KQ_Image(-5, 10, true), "-5");
  EXPECT_EQ(KQ_Image(5, 10, true), "+5");
  EXPECT_EQ(KQ_Image(0, 10, false), "0");
  // The lowest integer has no positive counterpart in 32 bits, so its digits can't come from
  // simply negating it.
  EXPECT_EQ(KQ_Image(INT32_MIN, 10, false), "-2147483648");
  EXPECT_EQ(KQ_Image(5, 2, false), "101");
}

TEST(KQ_Conversions, FloatsInABase) {
  EXPECT_EQ(KQ_Image(2.5f, 10, 3, false), "2.500");
  EXPECT_EQ(KQ_Image(-2.25f, 10, 3, false), "-2.250");
  EXPECT_EQ(KQ_Image(-0.5f, 10, 3, false), "-0.500");
  EXPECT_EQ(KQ_Image(0.0f, 10, 3, false), "0.000");
  EXPECT_EQ(KQ_Image(1.0f / 3.0f, 10, 3, true), "+0.333");  // truncated
  EXPECT_EQ(KQ_Image(1e20f, 10, 1, false), "100000002004087734272.0");  // every digit of the float
  EXPECT_FLOAT_EQ(KQ_FloatValue("-.5", 10), -0.5f);
  EXPECT_FLOAT_EQ(KQ_FloatValue(".5", 10), 0.5f);
  EXPECT_FLOAT_EQ(KQ_FloatValue("12.25", 10), 12.25f);
  // The digit after the point counts in sixteenths here: 10 + 8/16 = 10.5.
  EXPECT_FLOAT_EQ(KQ_FloatValue("a.8", 16), 10.5f);
  EXPECT_FLOAT_EQ(KQ_FloatValue("", 10), 0.0f);
}

// Deliberately in double precision and with every integer digit: the
// single-precision, 32-bit rules would change these numbers.
TEST(KQ_Conversions, NumbersBeyond32BitsKeepTheirValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int base;
    bool plus;
    // The text for three fraction digits. 2^70 is 4 * 16^17, hence a 4 and seventeen zeros in base
    // 16. In base 2 the bits 70 and 20 are set, with 49 zeros between them. A NaN gets no sign
    // even when a plus is asked for.
    std::string image;
  } images[] = {
      {2147483648.0, 10, false, "2147483648.000"},
      {1099511627776.0, 10, false, "1099511627776.000"},
      {1e15, 10, false, "1000000000000000.000"},
      {-2147483649.0, 10, false, "-2147483649.000"},
      {-1e15, 10, true, "-1000000000000000.000"},
      {1e20, 10, false, "100000000000000000000.000"},
      {0x1p70, 16, false, "400000000000000000.000"},
      {0x1p70 + 0x1p20, 2, false, "1" + std::string(49, '0') + "1" + std::string(20, '0') + ".000"},
      {1234567.125, 10, true, "+1234567.125"},
      {2.9, 10, false, "2.900"},
      {0.1, 10, false, "0.100"},
      {-0.5, 10, false, "-0.500"},
      {2.0005, 10, false, "2.000"},  // truncated
      {1.0 / 3.0, 10, false, "0.333"},
      {-0.0, 10, false, "0.000"},
      {nan, 10, true, "nan"},
      {inf, 10, true, "+inf"},
      {-inf, 10, false, "-inf"},
  };
  for (const auto& c : images) {
    SCOPED_TRACE(c.image);
    EXPECT_EQ(KQ_Image(c.value, c.base, 3, c.plus), c.image);
  }

  struct Text {
    std::string text;
    int base;
    // Compared exactly. A 1 with 22 zeros in base 16 is 16^22 = 2^88, and "1e5" is 1 * 100 + 14 *
    // 10 + 5 = 245. Texts past the range of a double give infinity, but 400 leading zeros must
    // not: zero times an infinite power would be NaN.
    double value;
  } texts[] = {
      {"2147483648", 10, 2147483648.0},
      {"1099511627776", 10, 1099511627776.0},
      {"1000000000000000", 10, 1e15},
      {"-1000000000000000.5", 10, -1000000000000000.5},
      {" 2.9", 10, 2.9},
      {"+.5", 10, 0.5},
      {"10000000000000000000000", 16, 0x1p88},
      {"1" + std::string(400, '0'), 10, inf},
      {"1" + std::string(300, '0'), 16, inf},
      {std::string(400, '0') + "1", 16, 1.0},  // no NaN from zero digits past the range
      {"1e5", 10, 245.0},                        // no exponents: 'e' is a digit worth 14
  };
  for (const auto& c : texts) {
    // Some texts run to 401 characters, so the trace shows only the first 30.
    SCOPED_TRACE(c.text.substr(0, 30));
    EXPECT_EQ(KQ_FloatValue(c.text.c_str(), c.base), c.value);
  }

  // A number of up to fifteen digits reads back from its own text.
  for (double value : {2147483648.0, 1e15, -98765432109.875, 0.1, 2.675, 1234.5})
    EXPECT_EQ(KQ_FloatValue(KQ_Image(value, 10, 3, false).c_str(), 10), value) << value;
}

TEST(KQ_Conversions, CharactersAndDigits) {
  // The result for 'z' equals the base passed in, not the 35 its place in the alphabet would give.
  EXPECT_EQ(KQ_DigitValue('z', 10), 10);
  EXPECT_EQ(KQ_DigitImage(16), 'G');
  // 16 gives 'A' + 6 = 'G', but 65 gives the character with that code, not a letter counted on
  // from 'A'.
  EXPECT_EQ(KQ_DigitImage(65), 'A');
  EXPECT_EQ(KQ_Power(2, 0), 1);
  // 2^31 is one more than the largest 32-bit integer and wraps to the smallest.
  EXPECT_EQ(KQ_Power(2, 31), INT32_MIN);
  // A byte outside ASCII stays as it is, since changing it would depend on a code page or break a
  // UTF-8 sequence.
  EXPECT_EQ(KQ_CharToUpper('\xE9'), '\xE9');
  EXPECT_TRUE(KQ_CharEqual('A', 'a', false));
  EXPECT_FALSE(KQ_CharEqual('A', 'a', true));
  // As an unsigned byte 0xE9 is 233 and follows 'a', 97. As a signed char it would be -23 and come
  // first.
  EXPECT_TRUE(KQ_CharLess('a', '\xE9', true));  // unsigned bytes
}

TEST(KQ_Conversions, TextUtilities) {
  EXPECT_EQ(KQ_StripLeading("xxab", 'x', true), "ab");
  EXPECT_EQ(KQ_StripLeading("xxx", 'x', true), "");
  EXPECT_EQ(KQ_StripLeading("XxaX", 'x', false), "aX");
  EXPECT_EQ(KQ_StripTrailing("abXx", 'x', false), "ab");
  EXPECT_EQ(KQ_Strip("a-b-c", '-', true), "abc");
  EXPECT_EQ(KQ_Count("aAa", 'a', false), 3u);
  EXPECT_EQ(KQ_CountTrailing("abcc", 'c', true), 2u);
  EXPECT_EQ(KQ_Uppercase("ab1"), "AB1");
  EXPECT_EQ(KQ_Capitalize("word"), "Word");
  EXPECT_EQ(KQ_Uncapitalize(""), "");
  EXPECT_EQ(KQ_Replace("a.b.c", '.', '/', true), "a/b/c");
  // A null pointer counts as an empty string, here and in KQ_Length below.
  EXPECT_EQ(KQ_Catenate("ab", nullptr), "ab");
  EXPECT_EQ(KQ_Length(nullptr), 0u);
  EXPECT_TRUE(KQ_IsLessThan("ab", "abc", true));
  EXPECT_FALSE(KQ_IsLessThan("", "", true));
  EXPECT_TRUE(KQ_IsGreaterThan("b", "A", false));
  EXPECT_TRUE(KQ_IsEqual("AbC", "abc", false));
  EXPECT_FALSE(KQ_IsEqual("abc", "abcd", false));
  // An empty text holds no character that fails the test, so the answer is true.
  EXPECT_TRUE(KQ_IsDigit(""));
  EXPECT_TRUE(KQ_IsHexDigit("09afAF"));
  EXPECT_FALSE(KQ_IsAlphabetic("ab\xE9"));
  EXPECT_TRUE(KQ_IsPunctuation("!-/"));
}

TEST(KQ_Conversions, Justification) {
  EXPECT_EQ(KQ_LeftJustify("ab", 5, '.', true, "~"), "ab...");
  EXPECT_EQ(KQ_RightJustify("ab", 5, '.', true, "~"), "...ab");
  // Three fill characters can't be split evenly: one goes to the left and the odd one to the
  // right.
  EXPECT_EQ(KQ_Center("ab", 5, '.', true, "~"), ".ab..");
  EXPECT_EQ(KQ_Center("abc", 3, '.', true, "~"), "abc");
  // The mark counts towards the width: 4 less one for "~" leaves three characters. The flag picks
  // the end that is kept, true for the front and false for the back.
  EXPECT_EQ(KQ_LeftJustify("abcdef", 4, '.', true, "~"), "abc~");
  EXPECT_EQ(KQ_LeftJustify("abcdef", 4, '.', false, "~"), "~def");
  // A mark wider than the field is itself cut to the width, leaving no room for the text.
  EXPECT_EQ(Elide("abcdef", 2, true, "..."), "..");
}

TEST(KQ_TVariableString, GrowsByChunks) {
  KQ_TVariableString s;
  for (int i = 0; i < 70; ++i) s.Append(static_cast<char>('a' + i % 26));
  EXPECT_EQ(s.Length(), 70u);
  EXPECT_EQ(*s[0], 'a');
  // 69 % 26 is 17, and 'a' + 17 is 'r'.
  EXPECT_EQ(*s[69], 'r');
  EXPECT_THROW(s[70], KQ_Exception);
  KQ_TVariableString copy(s);
  EXPECT_EQ(copy.Length(), 70u);
  EXPECT_EQ(*copy[27], 'b');
  KQ_TVariableString empty;
  copy = empty;
  // Assigning an empty string must drop the 70 characters held before.
  EXPECT_EQ(copy.Length(), 0u);
}

namespace {

int Find(const std::string& text, const std::string& pattern, unsigned start = 0) {
  KQ_TVariableString t, p;
  for (char c : text) t.Append(c);
  for (char c : pattern) p.Append(c);
  // The marks in order: any character, escape, not, repeat, set start and set end. The table below
  // relies on this order.
  KQ_TREPatternMatch matcher(KQ_ExactCharacterCompare, '?', '\\', '~', '*', '{', '}');
  return matcher.Match(t, p, start);
}

}  // namespace

TEST(KQ_TREPatternMatch, PatternLanguage) {
  struct Case {
    const char* text;
    const char* pattern;
    // The search begins at this index, but the position found counts from the start of the text:
    // "?*" from 1 in "xyz" gives 1, not 0. No match gives -1.
    unsigned start;
    int position;
  } cases[] = {
      {"xxab", "ab", 0, 2},
      {"xxab", "ab", 3, -1},
      {"a|b|c", "\\|", 0, 1},
      {"a/b//c", "//", 0, 3},
      {"aab", "a*b", 0, 0},
      {"xyz", "?*", 1, 1},
      {"", "a", 0, -1},
      {"xb", "{ab}", 0, 1},
      {"xb", "~{ab}", 0, 0},
      {"aab", "~a", 0, 2},
      {"a}b", "a}b", 0, -1},      // '}' outside a set is dropped: "ab"
      {"ab", "a}b", 0, 0},
      {"b", "{?~*{b}", 0, 0},     // metacharacters inside a set are dropped
      {"xyz", "\\", 1, 1},        // an escape alone: the end element only
      {"xyz", "~", 2, 2},
      {"xyz", "}", 0, 0},
      {"xa", "x~", 0, 0},         // a trailing tilde has no effect
      {"ab", "~?b", 0, -1},       // the tilde waits past ? and negates b...
      {"aa", "~?b", 0, 0},        // ...so "a" then not-b matches at 0
      {"abab", "a{\\}}", 0, -1},
      {"a}", "a{\\}}", 0, 0},     // an escaped set end inside a set
      {"aaab", "a*ab", 0, 0},     // a repeat gives back what the rest needs
      {"xaaa", "a*", 0, 0},       // zero repeats match at the start
      {"ab", "*ab", 0, 0},        // a repeat mark with nothing before is dropped
      {"xyz", "", 1, 1},          // an empty pattern matches at the start
      {"abc", "{ab", 0, 0},       // an open set ends with the pattern
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    // For "~a" on "aab" the first two characters are refused and 'b' at 2 is taken. For "a*ab" on
    // "aaab" the repeat may take all three a's at first, then must return one for the 'a' before
    // 'b'.
    EXPECT_EQ(Find(c.text, c.pattern, c.start), c.position);
  }
}

TEST(KQ_TREPatternMatch, ReusesTheLastPattern) {
  KQ_TVariableString text, pattern;
  for (char c : std::string("a-b-c")) text.Append(c);
  pattern.Append('-');
  KQ_TREPatternMatch matcher(KQ_ExactCharacterCompare, '?', '\\', '~', '*', '{', '}');
  EXPECT_EQ(matcher.Match(text, 0), -1);  // nothing compiled yet
  EXPECT_EQ(matcher.Match(text, pattern, 0), 1);
  // Without a pattern argument the matcher uses the one compiled by the call before. From index 2
  // the next '-' is at 3.
  EXPECT_EQ(matcher.Match(text, 2), 3);
  EXPECT_TRUE(matcher.MatchFrom(text, 3, 0));
  // The text has five characters, so 5 is just past the last one and no '-' can be there.
  EXPECT_FALSE(matcher.MatchFrom(text, 5, 0));
}
