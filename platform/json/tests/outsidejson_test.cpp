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
