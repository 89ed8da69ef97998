#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/resources.h"
#include "base/status.h"
#include "base/tests/messageuse.h"

namespace {

using vorm::testing::MessageUse;

// The message numbers that the code of every subsystem passes, found by
// reading its sources (see messageuse.h for how).
const std::vector<MessageUse>& CodeUses() {
  static const std::vector<MessageUse> uses = vorm::testing::FindMessageUses(vorm::testing::ReadSources(
      VORM_SHIPPED_HOME "/..", {"base", "ui", "addin", "document", "commands", "domains", "generator", "remote", "edit",
                                "webgen", "launcher", "rtdomain", "adapters", "apps"}));
  return uses;
}

// The inserts a text takes: the k of each "%k" that FormatMessageText fills.
std::set<int> InsertsOf(const std::string& text) {
  std::set<int> inserts;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    const char c = text[i + 1];
    if (c >= '1' && c <= '9') inserts.insert(c - '0');
    if (c >= 'A' && c <= 'Z') inserts.insert(10 + (c - 'A'));
  }
  return inserts;
}

class ShippedMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    VormString candidate;
    ASSERT_TRUE(vorm::base::LoadResourceLibraryFrom(VORM_SHIPPED_HOME, "", candidate)) << candidate;
  }
  void TearDown() override { vorm::base::ResetResourceStrings(); }
};

}  // namespace

TEST_F(ShippedMessages, EveryMessageTheLibraryUsesHasAText) {
  const unsigned used[] = {
      100,   101,   40007, 40167, 40168, 40170, 40185, 40188, 40272, 40274, 40275, 40276, 40277, 40278, 40279,
      40280, 40281, 40297, 40424, 40425, 40426, 40430, 40435, 40536, 54601, 54602, 57000, 57001, 57002, 57003,
      57004, 57100, 57103, 57104, 57105, 57106, 57107, 58001, 58002, 58144,
  };
  for (unsigned id : used) EXPECT_FALSE(LoadResourceString(id).isEmpty()) << id;
  for (int code = -1; code <= 67; ++code) EXPECT_FALSE(StatusCodeMessage(static_cast<unsigned>(code)).isEmpty()) << code;
}

TEST_F(ShippedMessages, InsertsAndNamesMatchTheCode) {
  struct Case {
    unsigned id;
    const char* inserts;
  } withInserts[] = {
      {101, "%1"},   {40007, "%1"}, {40167, "%1"}, {40168, "%1"}, {40170, "%1"}, {40188, "%1"}, {40274, "%1%2"},
      {40275, "%1"}, {40276, "%1%2"}, {40277, "%1%2"}, {40278, "%1"}, {40279, "%1"}, {40280, "%1"}, {40281, "%1"},
      {40435, "%1"}, {58001, "%1"}, {58002, "%1"},
  };
  for (const auto& c : withInserts) {
    std::string text = LoadResourceString(c.id).str();
    for (const char* p = c.inserts; *p != '\0'; p += 2)
      EXPECT_NE(text.find(std::string(p, 2)), std::string::npos) << c.id << ": " << text;
  }
  // The texts that name settings, keys and files are the library's own.
  EXPECT_EQ(LoadResourceString(57000).str(), "VORM_HOME");
  EXPECT_EQ(LoadResourceString(57001).str(), "VORM_RESOURCE");
  EXPECT_EQ(LoadResourceString(57002).str(), "USER_DATA");
  EXPECT_EQ(LoadResourceString(57003).str(), "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD");
  EXPECT_EQ(LoadResourceString(57100).str(), "vorm.ini");
  EXPECT_EQ(LoadResourceString(57103).str(), "vorm.rsc");
  EXPECT_EQ(FormatResourceString(40185, "x").str().find('%'), std::string::npos);
}

TEST_F(ShippedMessages, EveryNumberTheCodeUsesHasAText) {
  // A scan that reads nothing would pass: each built subsystem must show up.
  for (const char* folder : {"base/", "addin/", "document/", "commands/", "domains/"}) {
    bool seen = false;
    for (const MessageUse& use : CodeUses()) seen = seen || use.where.rfind(folder, 0) == 0;
    EXPECT_TRUE(seen) << "no message number found under " << folder;
  }
  std::map<unsigned, std::string> missing;
  for (const MessageUse& use : CodeUses())
    if (LoadResourceString(use.id).isEmpty()) missing.emplace(use.id, use.where);
  for (const auto& [id, where] : missing) ADD_FAILURE() << "message " << id << " (used at " << where << ") has no text";
}

TEST_F(ShippedMessages, EachTextTakesTheInsertsTheCodePasses) {
  // Known: a folder listing that fails gives 40274 the pattern alone (it
  // runs no command, so there is no exit status to show).
  const std::set<std::pair<unsigned, int>> known = {{40274, 1}};
  for (const MessageUse& use : CodeUses()) {
    const std::string text = LoadResourceString(use.id).str();
    if (text.empty() || known.count({use.id, use.inserts}) > 0) continue;
    std::set<int> passed;
    for (int k = 1; k <= use.inserts; ++k) passed.insert(k);
    EXPECT_EQ(InsertsOf(text), passed) << "message " << use.id << " at " << use.where << " gets " << use.inserts
                                       << " inserts: " << text;
  }
}

TEST(ShippedMessageFile, IsSortedByNumberWithOneTextEach) {
  std::ifstream file(VORM_SHIPPED_HOME "/domains/vorm.rsc", std::ios::binary);
  ASSERT_TRUE(file);
  std::string line;
  unsigned previous = 0;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_TRUE(tab != std::string::npos && tab > 0 && tab <= 9 &&
                line.find_first_not_of("0123456789") == tab && tab + 1 < line.size())
        << "line " << number << ": " << line;
    const unsigned id = static_cast<unsigned>(std::stoul(line.substr(0, tab)));
    EXPECT_GT(id, previous) << "line " << number << ": " << line;
    previous = id;
  }
}
