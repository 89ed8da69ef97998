// The readers of outside text: locator texts and filter expressions.
#include "platform/kdvicore/locatortext.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kdvicore/filterexpression.h"

namespace vorm::kdvi {
namespace {

// The domain is what stands before the first bar, and an argument is found whatever the case of
// its name. Once C++ has undone its own escaping, the quoted value holds \' and \\, which read
// back as a plain quote and a plain backslash, while the unquoted -2.5 stays text.
TEST(LocatorTextTest, ValuesReadBackExactlyAsWritten) {
  LocatorText locator = ParseLocatorText("Folvan|Directory(DirectoryPath='/srv/it\\'s \\\\ here', Depth=-2.5)");
  ASSERT_EQ(locator.segments.size(), 1u);
  EXPECT_EQ(locator.domain, "Folvan");
  EXPECT_EQ(*locator.segments[0].find("directorypath"), "/srv/it's \\ here");
  EXPECT_EQ(*locator.segments[0].find("Depth"), "-2.5");

  // The value holds the characters the syntax itself uses, besides a newline and a control
  // character, so writing has to escape whatever would end the value early. The empty value and
  // the type without arguments must survive too.
  const std::string odd = "a'b\\c|d(e)=f,\n\x01";
  LocatorText built{"My Domain", {{"T", {{"A", odd}, {"B", ""}}}, {"U", {}}}};
  LocatorText read = ParseLocatorText(WriteLocatorText(built));
  EXPECT_EQ(read.domain, "My Domain");
  EXPECT_EQ(*read.segments[0].find("A"), odd);
  EXPECT_EQ(*read.segments[0].find("B"), "");
  EXPECT_EQ(read.segments[1].type, "U");
  EXPECT_EQ(WriteLocatorText(read), WriteLocatorText(built));
}

// A position counts characters from 0 and is where reading stopped: in D|T(A='x' 7) the 7 is
// character 10, and a text that ends too soon, such as D|T(, gives its own length, 4.
TEST(LocatorTextTest, TextsThatDoNotReadSayWhere) {
  struct Case {
    const char* text;
    std::size_t position;
  };
  const Case cases[] = {
      {"", 0},
      {"|T()", 0},
      {"D", 1},
      {"D|", 2},
      {"D|T", 3},
      {"D|T(", 4},
      {"D|T(A)", 5},
      {"D|T(A=)", 6},
      {"D|T(A='x", 8},
      {"D|T(A='x\\", 9},
      {"D|T(A='x' A='y')", 11},
      {"D|T(A='x' 7)", 10},
      {"D|T()x", 5},
      {"D|T() T()", 6},
      {"D|T(A=-)", 7},
  };
  for (const Case& c : cases) {
    try {
      ParseLocatorText(c.text);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const LocatorSyntaxError& error) {
      EXPECT_EQ(error.position(), c.position) << c.text << ": " << error.what();
    }
  }
  EXPECT_TRUE(ParseSegments("  ").empty());
  EXPECT_EQ(ParseSegments("Default()|File(Path='x')").size(), 2u);
}

TEST(FilterExpressionTest, FiltersWrittenReadBackAndDecide) {
  std::shared_ptr<FilterNode> filter = ParseFilter(
      "Name = 'a\\'b' AND (Size >= '10' OR Kind IN ('x', 'y')) AND \"odd name\" NOT MATCHES 'z.*' AND ISCLASS 'File'");
  const std::string text = WriteFilter(*filter);
  // Writing the filter read from the written text must give that text again, which shows that
  // quoting and grouping were kept.
  EXPECT_EQ(text, WriteFilter(*ParseFilter(text)));

  FilterSubject subject;
  std::map<std::string, std::string> values = {{"Name", "a'b"}, {"Size", "9"}, {"Kind", "y"}, {"odd name", "q"}};
  // The map is captured by reference, so each later change to a value is seen by the next Passes
  // without a new subject.
  subject.property = [&](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  subject.isKindOf = [](const std::string& type) { return type == "File"; };
  // Size 9 fails against 10, so the bracketed part passes only because Kind is y. Compared as
  // text, 9 would come after 10.
  EXPECT_TRUE(Passes(*filter, subject));
  values["Kind"] = "w";
  EXPECT_FALSE(Passes(*filter, subject)) << "neither Size >= 10 (numbers compare as numbers) nor Kind in the list";
  values["Size"] = "10";
  EXPECT_TRUE(Passes(*filter, subject));
  values["odd name"] = "zz";
  EXPECT_FALSE(Passes(*filter, subject));

  EXPECT_TRUE(Passes(*ParseFilter(""), subject)) << "the empty filter lets every artifact pass";
  EXPECT_THROW(Passes(*ParseFilter("Name MATCHES '['"), subject), std::invalid_argument);
  for (const char* bad : {"Name", "Name = x", "(Name = 'a'", "Name = 'a' OR", "Name IN 'a'", "NOT = 'a'"})
    EXPECT_THROW(ParseFilter(bad), LocatorSyntaxError) << bad;

  std::vector<SortKey> keys = ParseSortKeys("Pages DESC, Title asc ,Year");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_TRUE(keys[0].descending);
  EXPECT_EQ(keys[1].property, "Title");
  EXPECT_FALSE(keys[2].descending);
}

// Each thread keeps the patterns it compiled last: more patterns than it
// keeps, each applied in turn and again, still decide each by its own.
TEST(FilterExpressionTest, EachPatternDecidesByItselfWhateverWasMatchedBefore) {
  std::string value;
  FilterSubject subject;
  subject.property = [&](const std::string&) -> std::optional<std::string> { return value; };
  for (int round = 0; round < 2; ++round) {
    // Twelve turns use ten different patterns, as n 10 and 11 bring back digits 0 and 1. For n 9
    // the pattern 9x* must take 9xx and refuse 0xx.
    for (int n = 0; n < 12; ++n) {
      const std::string digit = std::to_string(n % 10);
      const std::shared_ptr<FilterNode> filter = ParseFilter("Name MATCHES '" + digit + "x*'");
      value = digit + "xx";
      EXPECT_TRUE(Passes(*filter, subject)) << round << " " << n;
      value = std::to_string((n + 1) % 10) + "xx";
      EXPECT_FALSE(Passes(*filter, subject)) << round << " " << n;
    }
    // The second round repeats this, so a pattern that failed to compile must fail again and leave
    // the others usable.
    EXPECT_THROW(Passes(*ParseFilter("Name MATCHES '['"), subject), std::invalid_argument);
  }
}

}  // namespace
}  // namespace vorm::kdvi
