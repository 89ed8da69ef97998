// The XSL-pattern translation on its own: what each construct becomes, and
// the patterns it refuses.
#include <gtest/gtest.h>

#include "platform/msxml/msxml.h"
#include "platform/msxml/pattern.h"

namespace {

using vorm::msxml::DefaultNamespace;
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

// Without default namespaces a plain name is libxml2's own name test; what
// that test would find differently keeps the written-name form.
TEST(PatternTest, PlainNamesUseTheNativeTestWhereNoDefaultNamespaceIsUsed) {
  struct Case {
    const char* pattern;
    const char* xpath;
  } cases[] = {
      {"body//img", "body//img"},
      {".//span[@VormQuery]", ".//span[@VormQuery]"},
      {"td[2]", "td[3]"},
      {"p[count(span) > 1 and div]", "p[count(span) > 1 and div]"},
      {"ancestor::td", "ancestor::td"},
      {"p/text()", "p/text()"},
      {"w-x.y_z", "w-x.y_z"},
      // prefixes, declared or not: by written name as before
      {".//v:shape[@style]", ".//*[name()='v:shape'][@style]"},
      {"img[@v:shapes]", "img[@*[name()='v:shapes']]"},
      {"o:*", "*[starts-with(name(),'o:')]"},
      // names XPath reads otherwise, and the namespace axis
      {"caf\xc3\xa9", "*[name()='caf\xc3\xa9']"},
      {"namespace::v", "namespace::*[name()='v']"},
      // two names in a row stay two (a faulty pattern), not one name
      {"p q", "p q"},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatePattern(c.pattern, DefaultNamespace::Unused), c.xpath) << c.pattern;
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
