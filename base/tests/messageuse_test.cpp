#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/tests/messageuse.h"

namespace {

using vorm::testing::FindMessageUses;
using vorm::testing::MessageUse;
using vorm::testing::SourceText;

// (number, inserts) of every use found in one file.
std::vector<std::pair<unsigned, int>> Uses(const std::string& code) {
  std::vector<std::pair<unsigned, int>> found;
  for (const MessageUse& use : FindMessageUses({{"a.cpp", code}})) found.emplace_back(use.id, use.inserts);
  return found;
}

}  // namespace

TEST(MessageUseScan, FindsTheNumbersAndInsertsOfEachKindOfCall) {
  struct Case {
    const char* code;
    std::vector<std::pair<unsigned, int>> uses;
  } cases[] = {
      {"x = LoadResourceString(40001);", {{40001, 0}}},
      {"s = VormStatus(62, 40002, name, IntToString(line));", {{40002, 2}}},
      {"VormStatus inner(62, 40003u, VormString(path));", {{40003, 1}}},
      {"status.setText(40004, a);", {{40004, 1}}},
      {"ShowFormattedMessage(40005, name.c_str(), MB_YESNO | MB_ICONQUESTION);", {{40005, 1}}},
      {"ShowFormattedMessage(40006, a, b, MB_OK, 12);", {{40006, 2}}},
      {"ShowResourceMessage(40007, MB_OK);", {{40007, 0}}},
      {"LoadResourceString(flag ? 40008 : 40009);", {{40008, 0}, {40009, 0}}},
      // Texts, calls and other overloads are no message numbers.
      {"VormStatus(62, VormString(text), LoadResourceString(40010)); VormStatus(3, \"40011\");", {{40010, 0}}},
      // Nor are comments.
      {"// LoadResourceString(40012)\n/* ShowError(40013); */", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Uses(c.code), c.uses) << c.code;
}

TEST(MessageUseScan, FollowsConstantsArraysAndWrappers) {
  const std::string code = R"(
constexpr unsigned kSaved = 40020;
const unsigned kTopics[] = {40021, 40022};
void Tell(unsigned message) { ShowInformation(message); }
void Ask(unsigned message, const VormString& name) { AskYesNo(message, name); }
bool Find(VormStatus& status, unsigned mismatch = 40023) { status = VormStatus(40, "R: ", LoadResourceString(mismatch)); return false; }
void Run() {
  Tell(kSaved);
  Ask(40024, file);
  for (unsigned topic : kTopics) Load(LoadResourceString(topic));
  Find(status);
  Find(status, 40025);
}
)";
  std::vector<std::pair<unsigned, int>> found = Uses(code);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<unsigned, int>>{
                       {40020, 0}, {40021, 0}, {40022, 0}, {40023, 0}, {40024, 1}, {40025, 0}}));
}

TEST(MessageUseScan, TakesAConstantFromItsHeaderAndNamesWhereItIsUsed) {
  std::vector<MessageUse> uses = FindMessageUses({{"x.h", "inline constexpr unsigned kMissing = 40030;\n"},
                                                  {"x.cpp", "void F() {\n  ShowError(kMissing, path);\n}\n"}});
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses[0].id, 40030u);
  EXPECT_EQ(uses[0].inserts, 1);
  EXPECT_EQ(uses[0].where, "x.cpp:2");
}
