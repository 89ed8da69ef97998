// The outside JSON policy: how deep a text may nest (brackets inside texts
// and after escapes do not count), where a deeper one is refused, and the
// files it reads whole or refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/json/outsidejson.h"
#include "platform/testsupport/test_folders.h"

namespace vorm::json {
namespace {

std::string Nested(int levels, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < levels; ++i) text += i % 2 ? "{\"k\":" : "[";
  text += inner;
  for (int i = levels - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
  return text;
}

TEST(OutsideJson, NestingUpToTheLimitIsReadAndDeeperIsRefusedWithItsPlace) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
  };
  const std::string deep = "it nests its arrays and objects more than 256 levels deep, at ";
  const Case cases[] = {
      {"at the limit", Nested(kMaxNesting), ""},
      {"one past it", Nested(kMaxNesting + 1), deep + "line 1, column 769"},
      {"200,000 levels", Nested(200000), deep + "line 1, column 769"},
      {"brackets in a text", "[\"" + std::string(300, '[') + "\"]", ""},
      {"an escaped quote keeps the text open", "[\"\\\"" + std::string(300, '{') + "\"]", ""},
      {"an escaped backslash ends before the quote", "[\"\\\\\"" + std::string(300, '[') + "]", deep + "line 1, column 261"},
      {"the place is on its line", "{\n\"a\":\n" + Nested(kMaxNesting), deep + "line 3, column 764"},
      {"closing more than was opened", "]]]" + Nested(kMaxNesting), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BeyondLimits(c.text), c.problem) << c.what;
}

// A key given twice in one object, which the library would read as its
// last value alone, and a zero character, which would cut a text where the
// readers hand it on, are refused with their place.
TEST(OutsideJson, AKeyGivenTwiceAndAZeroCharacterAreRefusedWithTheirPlace) {
  struct Case {
    const char* what;
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"one key each", "{\"a\": 1, \"b\": {\"a\": 2}, \"c\": [{\"a\": 3}, {\"a\": 4}]}", ""},
      {"a value like a key", "{\"a\": \"a\", \"b\": [\"b\", \"b\"]}", ""},
      {"a key twice", "{\"id\": \"x\",\n \"name\": \"A\", \"name\": \"B\"}",
       "it gives the key \"name\" twice in one object, at line 2, column 15"},
      {"a key twice, deeper", "{\"elements\": [{\"id\": 1}, {\"id\": 2, \"id\": 3}]}",
       "it gives the key \"id\" twice in one object, at line 1, column 36"},
      {"a key twice, one escaped", "{\"name\": 1, \"n\\u0061me\": 2}",
       "it gives the key \"name\" twice in one object, at line 1, column 13"},
      {"a key after a nested object", "{\"a\": {\"b\": 1}, \"b\": 2, \"a\": 3}",
       "it gives the key \"a\" twice in one object, at line 1, column 25"},
      {"a zero character in a value", "{\"name\": \"Sh\\u0000Orders\"}",
       "it holds a zero character (\\u0000) in a text, at line 1, column 10"},
      {"a zero character in a key", "{\"na\\u0000me\": 1}", "it holds a zero character (\\u0000) in a text, at line 1, column 2"},
      {"other escapes", "{\"t\": \"\\u0001\\ud83d\\ude00\\\"\\n\"}", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BeyondLimits(c.text), c.problem) << c.what;
}

TEST(OutsideJson, AFileIsReadWholeOrRefusedWithWhatIsWrong) {
  const std::string folder = vorm::testing::NewFolder("outsidejson");
  std::string text, problem;
  const std::string good = vorm::testing::WriteFile(folder + "/good.json", Nested(kMaxNesting));
  EXPECT_TRUE(ReadOutsideJson(good, text, problem)) << problem;
  EXPECT_EQ(text, Nested(kMaxNesting));

  const std::string deep = vorm::testing::WriteFile(folder + "/deep.json", Nested(200000));
  EXPECT_FALSE(ReadOutsideJson(deep, text, problem));
  EXPECT_EQ(problem, "it nests its arrays and objects more than 256 levels deep, at line 1, column 769");

  // A file one byte too large, made without writing it.
  const std::string large = vorm::testing::WriteFile(folder + "/large.json", "[]");
  std::filesystem::resize_file(large, kMaxSize + 1);
  EXPECT_FALSE(ReadOutsideJson(large, text, problem));
  EXPECT_EQ(problem, "it is larger than 64 MiB");

  EXPECT_FALSE(ReadOutsideJson(folder + "/missing.json", text, problem));
  EXPECT_EQ(problem, "the file cannot be opened (No such file or directory)");
}

}  // namespace
}  // namespace vorm::json
