// The adapter's text rules: names of types and members, the core's filter
// operators as the tracker's, history texts and safe attachment names.
#include <gtest/gtest.h>

#include <string>

#include "adapters/changerequest/attachfiles.h"
#include "adapters/changerequest/names.h"
#include "platform/com/atl/module.h"

// The adapter's library needs a COM module in the program that links it.
namespace {
vorm::atl::Module g_module({});
}  // namespace
VORM_DEFINE_THIS_MODULE(g_module)

namespace murrel {
namespace {

TEST(NamesTest, TrackerNamesBecomeTypeAndMemberNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"defect", "Defect"},           {"my_type.sub-field", "My_type.Subfield"}, {"a b", "Ab"},
      {"", ""},                       {"users", "Users"},                        {"All open", "Allopen"},
      {"x/y&z:w'v>u\\t", "Xyzwvut"},  {"1st", "1st"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(NormalizeName(name), key) << name;
}

TEST(NamesTest, CoreOperatorsBecomeTheTrackersOrNone) {
  struct Case {
    long code;
    std::string value;
    long tracker;  // 0: none
    std::string trackerValue;
  };
  const Case cases[] = {
      {0, "a", 1, "a"},          {0, "", 11, ""},          {1, "a", 2, "a"},           {1, "", 12, ""},
      {2, "3", 3, "3"},          {5, "3", 6, "3"},         {6, "^.*crash.*$", 7, "crash"},
      {6, ".*crash.*", 7, "crash"}, {7, ".*crash.*", 8, "crash"}, {7, "crash", 0, ""}, {6, ".*cr[a]sh.*", 0, ""},
      {6, ".*a\\.b.*", 0, ""},  {6, "^a.*", 0, ""},       {10, "a,b", 13, "a,b"},      {12, "Defect", 0, ""},
      {-1, "x", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.value);
    const std::optional<TrackerCondition> condition = TrackerOperator(c.code, c.value);
    if (c.tracker == 0) {
      EXPECT_FALSE(condition.has_value());
      continue;
    }
    ASSERT_TRUE(condition.has_value());
    EXPECT_EQ(condition->code, c.tracker);
    EXPECT_EQ(condition->value, c.trackerValue);
  }
}

TEST(NamesTest, TheLatestHistoryEntryIsTheLastLineWithATab) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"12\tx\n13\ty", 13}, {"12\tx\n13\ty\nno tab", 13}, {"", 0}, {"no tab", 0}, {"x\ty", 0}, {"7\t\n", 7},
  };
  for (const auto& [text, latest] : cases) EXPECT_EQ(LatestHistoryDbid(text), latest) << text;
}

TEST(NamesTest, AttachmentNamesLoseTheirFolderParts) {
  const std::pair<std::string, std::string> cases[] = {
      {"trace.log", "trace.log"}, {"../../etc/passwd", "passwd"}, {"..", "_"},     {".", "_"},
      {"", "_"},                  {"a\\b\\c.txt", "c.txt"},      {"x\ny", "x_y"}, {"dir/", "_"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeBaseName(name), safe) << name;
}

}  // namespace
}  // namespace murrel
