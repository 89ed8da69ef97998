// The XSL-pattern translation on its own: what each construct becomes, and
// the patterns it refuses.
#include <gtest/gtest.h>

#include "platform/msxml/msxml.h"
#include "platform/msxml/pattern.h"

namespace {

using vorm::msxml::PatternError;
using vorm::msxml::TranslatePattern;

TEST(PatternTest, TranslatesEachConstruct) {
  struct Case {
    const char* pattern;
    const char* xpath;
  } cases[] = {
      {"body/div", "*[name()='body']/*[name()='div']"},
      {".//comment()[0]", ".//comment()[1]"},
      {"td[2]", "*[name()='td'][3]"},
      {".//span[@VormQuery]", ".//*[name()='span'][@VormQuery]"},
      {"a[@class='msocomanchor']", "*[name()='a'][@class = 'msocomanchor']"},
      {"ol[@start >= 1 $and$ @type]", "*[name()='ol'][@start >= 1 and @type]"},
      {"p[@a $eq$ 'x' $or$ @b $ne$ \"y\"]", "*[name()='p'][@a = 'x' or @b != \"y\"]"},
      {".//textNode()", ".//text()"},
      {".//*[text() != '']", ".//*[string(.) != '']"},
      {"p/text()", "*[name()='p']/text()"},
      {".//v:shape[@style]", ".//*[name()='v:shape'][@style]"},
      {"img[@v:shapes]", "*[name()='img'][@*[name()='v:shapes']]"},
      {"o:*", "*[starts-with(name(),'o:')]"},
      {"//a", "//*[name()='a']"},
      {"p[index() $lt$ 2]", "*[name()='p'][(position()-1) < 2]"},
      {"p[end()]", "*[name()='p'][(position()=last())]"},
      {"ancestor::td", "ancestor::*[name()='td']"},
      {"@*", "@*"},
      {"p[count(span) > 1 and @x]", "*[name()='p'][count(*[name()='span']) > 1 and @x]"},
      {"p[@n * 2 = 4]", "*[name()='p'][@n * 2 = 4]"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatePattern(c.pattern), c.xpath) << c.pattern;
}

TEST(PatternTest, RefusesWhatItCannotRead) {
  // Blanks are those of XML (space, tab, line ends): a vertical tab or a
  // form feed is no blank, and a pattern of them is not an empty one.
  for (const char* pattern :
       {"", " \t\r\n", "p[@a='x", "p[$not$ @a]", "p[@a $ieq$ 'x']", "p[@a $and @b]", "p#", "\v", "\t\f\f", "p\f/a",
        "td[99999999999999999999]", "td[9223372036854775807]"})
    EXPECT_THROW(TranslatePattern(pattern), PatternError) << pattern;
}

TEST(PatternTest, LiteralsKeepAnyText) {
  EXPECT_EQ(MSXML::PatternLiteral("[REPEAT1]"), "'[REPEAT1]'");
  EXPECT_EQ(MSXML::PatternLiteral("it's"), "\"it's\"");
  EXPECT_EQ(MSXML::PatternLiteral("a'b\"c"), "concat('a',\"'\",'b\"c','')");
  EXPECT_NO_THROW(TranslatePattern(".//span[. = " + MSXML::PatternLiteral("a'b\"c") + "]"));
}

}  // namespace
