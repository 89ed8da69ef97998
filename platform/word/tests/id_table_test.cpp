// The reader's table of values by w:id: ids are matched as text whether
// they are kept by number or by text.
#include <gtest/gtest.h>

#include <string>

#include "platform/word/model/id_table.h"

using vorm::word::model::IdTable;

namespace {

TEST(WordIdTable, NumbersAndOtherIdsAreKeptApartAsText) {
  IdTable<int> t;
  // A number far past those held is kept by its text; once the numbers
  // held reach it, it is still found, and not given a second value.
  EXPECT_TRUE(t.tryEmplace("9000", 1).second);
  for (int i = 0; i < 9100; ++i) t.tryEmplace(std::to_string(i), i + 10);
  EXPECT_EQ(*t.find("9000"), 1);
  EXPECT_EQ(*t.find("8999"), 9009);
  const auto again = t.tryEmplace("9000", 2);
  EXPECT_FALSE(again.second);
  EXPECT_EQ(*again.first, 1);
  EXPECT_TRUE(t.erase("9000"));
  EXPECT_EQ(t.find("9000"), nullptr);
  EXPECT_FALSE(t.erase("9000"));

  // Ids that read as one number are still other ids.
  const char* const others[] = {"09000", "+9000", "-0", " 1", "1 ", "0x1", "", "99999999999", "a"};
  for (const char* id : others) {
    EXPECT_EQ(t.find(id), nullptr) << id;
    EXPECT_TRUE(t.tryEmplace(id, 7).second) << id;
  }
  for (const char* id : others) EXPECT_EQ(*t.find(id), 7) << id;
  EXPECT_EQ(*t.find("1"), 11);
  EXPECT_EQ(*t.find("0"), 10);
}

}  // namespace
