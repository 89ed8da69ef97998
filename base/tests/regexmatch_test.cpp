#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "base/system/regexmatch.h"

TEST(MatchRegularExpression, PatternLanguage) {
  struct Case {
    const char* subject;
    const char* pattern;
    bool match;
  } cases[] = {
      {"xabcx", "a.c", true},
      {"abc", "^abc$", true},
      {"xabc", "^abc$", false},
      {"ac", "ab*c", true},
      {"abbbc", "ab*c", true},
      {"x123", "[0-9]\\{3\\}", true},
      {"x12", "[0-9]\\{3\\}", false},
      {"abab", "\\(ab\\)\\1", true},
      {"abac", "\\(ab\\)\\1", false},
      {"the cat sat", "\\<cat\\>", true},
      {"concatenate", "\\<cat\\>", false},
      {"a_cat", "\\<cat", false},  // underscores belong to words
      {"x[a", "[a", false},        // does not compile
      {"a\nb", "a\\nb", true},
      {"anb", "a\\nb", false},
      {"a+b", "a\\+b", true},      // a plain plus, not one-or-more
      {"aab", "a\\+b", false},
      {"a|b", "a\\|b", true},      // a plain bar, not alternation
      {"b", "a\\|b", false},
      {"ord", "\\w", false},       // \w is the letter w
      {"w", "\\w", true},
      {"a^b", "a^b", true},        // ^ and $ anchor only at the ends
      {"a$b", "a$b", true},
      {"]", "[]]", true},
      {"a\\b", "[\\]", true},      // a backslash is plain inside a set
      {"x", "x\\", false},         // nothing to escape
      {"abc\ndef", "abc\nxyz", true},  // the pattern ends at its line feed
      {"\xC3\xA9", "^..$", true},  // bytes, not characters
      {"aaa", "a\\{256\\}", false},  // beyond: does not compile
      {"aaa", "a\\{1,255\\}", true},
      {"aaa", "a\\{1,256\\}", false},
      {"aaa", "a\\{0256\\}", false},
      {"abcdefghi", "\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)", true},  // nine groups
      {"abcdefghij", "\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)\\(j\\)", false},  // a tenth
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.subject) + " / " + c.pattern);
    EXPECT_EQ(MatchRegularExpression(c.subject, c.pattern), c.match);
  }
}

TEST(MatchRegularExpression, EmptyPatternReusesTheLastOne) {
  vorm::base::ResetRegularExpression();
  EXPECT_FALSE(MatchRegularExpression("abc", ""));
  EXPECT_TRUE(MatchRegularExpression("xabc", "a.c"));
  EXPECT_TRUE(MatchRegularExpression("abc", ""));
  EXPECT_FALSE(MatchRegularExpression("xyz", ""));
  EXPECT_FALSE(MatchRegularExpression("abc", "[a"));  // a failed compile keeps the last good one
  EXPECT_TRUE(MatchRegularExpression("abc", ""));
  // A pattern that begins with a line feed is empty, whatever follows it.
  EXPECT_FALSE(MatchRegularExpression("xyz", "\nxyz"));
  EXPECT_TRUE(MatchRegularExpression("abc", "\nxyz"));
  vorm::base::ResetRegularExpression();
  EXPECT_FALSE(MatchRegularExpression("anything", "\n"));
}

TEST(MatchRegularExpression, LongPatternsAndTheHostLocale) {
  // Deliberately no limit of 1024 bytes on the pattern or its compiled form.
  std::string pattern(3000, 'a');
  EXPECT_TRUE(MatchRegularExpression(VormString(std::string(3001, 'a')), VormString(pattern)));
  EXPECT_FALSE(MatchRegularExpression(VormString(std::string(2999, 'a')), VormString(pattern)));
  // A host program in a UTF-8 locale does not change the byte semantics.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_ALL, "C.UTF-8") != nullptr) {
    EXPECT_TRUE(MatchRegularExpression("\xC3\xA9", "^..$"));
    std::setlocale(LC_ALL, saved.c_str());
  }
}
