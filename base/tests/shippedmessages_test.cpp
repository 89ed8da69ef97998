#include <gtest/gtest.h>

#include <string>

#include "base/resources.h"
#include "base/status.h"

namespace {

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
