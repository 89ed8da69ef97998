/*
 * Feeds small made-up sources to the message scanner and compares what it reports: message
 * numbers, the inserts passed with them, the place of use and the place where the number is
 * written. The samples are read as text and not compiled, so they may use names that nothing
 * declares. Most tests run FindMessageUses on pairs of file name and content, then reduce the
 * MessageUse records to the fields they care about. The last two tests cover its companions, which
 * look for status codes written as numbers and read the named constants of a header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/tests/messageuse.h"

namespace {

using vorm::testing::FindMessageUses;
using vorm::testing::FindStatusCodeNumbers;
using vorm::testing::MessageUse;
using vorm::testing::NamedNumber;
using vorm::testing::ReadNamedNumbers;
using vorm::testing::SourceText;

// (number, inserts) of every use found in one file.
std::vector<std::pair<unsigned, int>> Uses(const std::string& code) {
  // Keeps the scanner's own order, and repeated uses stay repeated, so a comparison with the
  // result also catches a use reported twice.
  std::vector<std::pair<unsigned, int>> found;
  for (const MessageUse& use : FindMessageUses({{"a.cpp", code}})) found.emplace_back(use.id, use.inserts);
  return found;
}

}  // namespace

// Inserts are what remains once the status code, the message number and the box flags are taken
// away. In ShowFormattedMessage(40006, a, b, MB_OK, 12) counting stops at MB_OK, which leaves a
// and b, so 2. A nested call such as IntToString(line) is one insert, and both branches of a
// conditional count as uses.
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

// A number handed to a wrapper is reported for the call of the wrapper, with the inserts that the
// wrapper passes on: Ask(40024, file) gives one insert because Ask forwards its name to AskYesNo.
// Find(status) leaves out its second argument, so the default 40023 counts, while Find(status,
// 40025) replaces it. The loop over kTopics yields both elements of the array.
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
  // Sorting makes the test independent of the order in which the scanner follows wrappers and
  // loops. Duplicates survive it and would still fail the comparison.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<unsigned, int>>{
                       {40020, 0}, {40021, 0}, {40022, 0}, {40023, 0}, {40024, 1}, {40025, 0}}));
}

// The reported function is the one at the end of the chain, not the one called first: 60001 is
// passed to OpenTopic but comes back with ShowHelpTopic. A direct call reports the called function
// itself.
TEST(MessageUseScan, SaysWhichFunctionOfTheBaseLibraryEachNumberReaches) {
  const std::string code = R"(
void OpenTopic(unsigned topic) { ShowHelpTopic(topic); }
void Run() {
  OpenTopic(60001);
  AddHelpTopic(60021);
  LoadResourceString(60022);
}
)";
  std::vector<std::pair<unsigned, std::string>> found;
  for (const MessageUse& use : FindMessageUses({{"a.cpp", code}})) found.emplace_back(use.id, use.reaches);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<unsigned, std::string>>{
                       {60001, "ShowHelpTopic"}, {60021, "AddHelpTopic"}, {60022, "LoadResourceString"}}));
}

// The place of a use is the line of the call, not that of the constant: ShowError stands on the
// second line of x.cpp, hence "x.cpp:2", although 40030 itself is in x.h.
TEST(MessageUseScan, TakesAConstantFromItsHeaderAndNamesWhereItIsUsed) {
  std::vector<MessageUse> uses = FindMessageUses({{"x.h", "inline constexpr unsigned kMissing = 40030;\n"},
                                                  {"x.cpp", "void F() {\n  ShowError(kMissing, path);\n}\n"}});
  // Must stop the test on a wrong count, since the lines below index the first element.
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses[0].id, 40030u);
  EXPECT_EQ(uses[0].inserts, 1);
  EXPECT_EQ(uses[0].where, "x.cpp:2");
}

TEST(MessageUseScan, SaysWhereEachNumberIsWritten) {
  std::vector<MessageUse> uses = FindMessageUses(
      {{"ids.h", "inline constexpr unsigned kMsgA = 40040;\ninline constexpr unsigned kMsgB = 40041;\n"},
       {"x.cpp",
        "const unsigned kTopics[] = {kMsgA, kMsgB};\n"
        "constexpr unsigned kLocal = 40043;\n"
        "void F() {\n"
        "  for (unsigned t : kTopics) LoadResourceString(t);\n"
        "  ShowError(40042);\n"
        "  ShowError(kLocal);\n"
        "}\n"}});
  std::vector<std::pair<unsigned, std::string>> found;
  for (const MessageUse& use : uses) found.emplace_back(use.id, use.where + " " + use.writtenAt);
  // The list is not sorted first, so the order of the report is part of what is tested.
  EXPECT_EQ(found, (std::vector<std::pair<unsigned, std::string>>{{40040, "x.cpp:4 ids.h:1"},
                                                                   {40041, "x.cpp:4 ids.h:2"},
                                                                   {40042, "x.cpp:5 x.cpp:5"},
                                                                   {40043, "x.cpp:6 x.cpp:2"}}));
}

// A number counts as the first argument of VormStatus, as the argument of setCode and on either
// side of a comparison with getCode(), with or without a minus sign and whatever the spacing. The
// 1 in a1 belongs to a name and getCodeName is another function, so neither counts; nor do
// comments, string contents or a parameter declaration.
TEST(MessageUseScan, FindsStatusCodesWrittenAsNumbers) {
  struct Case {
    const char* code;
    size_t found;
  } cases[] = {
      {"s = VormStatus(62, 40001);", 1},
      {"VormStatus inner(63, text);", 1},
      {"throw VormStatus(-1, text);", 1},
      {"status.setCode(12);", 1},
      {"if (status.getCode() == 39 || 61 != other.getCode()) return;", 2},
      {"if (s.getCode ( ) != -2 || -1 == p->status.getCode ()) return;", 2},
      {"if (7==getCode()) return;", 1},
      {"if (a1 == getCode() || getCodeName() == 3 || status.getCode() == code) return;", 0},
      {"if (getCode == 3 || 3 == getCode) return;", 0},
      {"s = VormStatus(kStatusCommandFailed, 40001); s.setCode(code);", 0},
      {"if (status.getCode() == kStatusOk) return;", 0},
      {"VormStatus(int code, unsigned messageId);", 0},
      {"// VormStatus(62, x)\nVormStatus(kStatusOk, \"VormStatus(1, x)\");", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindStatusCodeNumbers({{"a.cpp", c.code}}).size(), c.found) << c.code;
  EXPECT_EQ(FindStatusCodeNumbers({{"a.cpp", "\n\n  status = VormStatus(5, x);\n"}}),
            std::vector<std::string>{"a.cpp:3"});
}

TEST(MessageUseScan, ReadsTheNamesOfAHeader) {
  std::vector<NamedNumber> names = ReadNamedNumbers(
      "// kStatusOk = 0 in a comment\n"
      "inline constexpr int kStatusOk = 0;  // success\n"
      "#pragma once\n"
      "inline constexpr unsigned kMsgA = 40040;\n"
      "constexpr unsigned kLocal = 1;\n");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].name, "kStatusOk");
  EXPECT_TRUE(names[0].isStatusCode);
  EXPECT_EQ(names[0].value, 0);
  EXPECT_EQ(names[0].line, 2);
  EXPECT_EQ(names[1].name, "kMsgA");
  EXPECT_FALSE(names[1].isStatusCode);
  EXPECT_EQ(names[1].value, 40040);
  EXPECT_EQ(names[1].line, 4);
}
