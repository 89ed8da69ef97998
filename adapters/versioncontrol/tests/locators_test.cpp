// Locators through the core: views and regions, names and values, locks
// and history records found again by their keys, and the messages of what
// the tool does not know.
#include "adapters/versioncontrol/tests/road.h"

#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/win/registry.h"

namespace kvtest {
namespace {

using Locators = Road;

TEST_F(Locators, AViewIsFoundByItsTagAndAMissingOneIsNamed) {
  IArtifactPtr view = Resolve("Kestrove|View(TagName='ann_view')");
  ASSERT_TRUE(view);
  EXPECT_EQ(Value(view, "IsActive"), "True");
  // The inverse of the tool's value.
  EXPECT_EQ(Value(view, "BuildsShareableDOs"), "False");
  EXPECT_EQ(Value(One(view, "CurrentActivity"), "Name"), "A1");
  const auto [hr, text] = ResolveFailure("Kestrove|View(TagName='nobody')");
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(text.find("View not found: nobody"), std::string::npos) << text;
}

TEST_F(Locators, ARegionIsOneWholeLineOfTheToolsRegionList) {
  IArtifactPtr west = Resolve("Kestrove|Region(Region='west')");
  ASSERT_TRUE(west);
  EXPECT_EQ(Value(west, "Region"), "west");
  EXPECT_EQ(Values(Related(west, "DYXs"), "TagName"), (std::vector<std::string>{"R"}));
  EXPECT_EQ(Values(Related(west, "Views"), "TagName"), (std::vector<std::string>{"ann_view"}));
  // The last line of the list, and neither a tail nor a head of a listed name.
  EXPECT_TRUE(Resolve("Kestrove|Region(Region='east')"));
  for (const char* name : {"ast", "wes", "westward"})
    EXPECT_TRUE(FAILED(ResolveFailure(std::string("Kestrove|Region(Region='") + name + "')").first)) << name;
}

TEST_F(Locators, WithoutANameTheRegionIsTheRegistrysDefault) {
  SetToolValue(Kestrove::kRegionValue, "east");
  IArtifactPtr region = Resolve("Kestrove|Region(Region='')");
  ASSERT_TRUE(region);
  EXPECT_EQ(Value(region, "Region"), "east");
  EXPECT_EQ(Values(Related(region, "DYXs"), "TagName"), (std::vector<std::string>{"vobs"}));
  // A default that is not text fails, saying so (deliberate: never every region).
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExA(key, Kestrove::kRegionValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  const auto [hr, text] = ResolveFailure("Kestrove|Region(Region='')");
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
  EXPECT_NE(text.find("is not text"), std::string::npos) << text;
}

TEST_F(Locators, NamesAndValuesHoldTheTextTheyWereGiven) {
  EXPECT_EQ(Value(Resolve("Kestrove|Name(Name='ann')"), "Name"), "ann");
  EXPECT_EQ(Value(Resolve("Kestrove|Value(Value=42)"), "Value"), "42");
  EXPECT_EQ(Value(Resolve("Kestrove|Value(Value=' padded ')"), "Value"), " padded ");
}

TEST_F(Locators, LocksAndHistoryRecordsAreFoundAgainByTheirKeys) {
  // Deliberately found under a project repository too: the core writes the
  // locator of a lock it listed there under that repository.
  IArtifactPtr lock = Resolve("Kestrove|ProjectDYX(TagName='R')|Lock(Selector='AllLocks', Index=1)");
  ASSERT_TRUE(lock);
  EXPECT_EQ(Value(lock, "Selector"), "AllLocks");
  EXPECT_EQ(Value(lock, "Comment"), "release freeze");
  const auto [hr, text] = ResolveFailure("Kestrove|ProjectDYX(TagName='R')|Lock(Selector='Mine', Index=1)");
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(text.find("Invalid selector name \"Mine\""), std::string::npos) << text;

  IArtifactPtr record = Resolve(
      "Kestrove|ProjectDYX(TagName='R')|HistoryRecord(Selector='HistoryRecords', "
      "Date='2026-03-02 09:00:00 Monday', EventKind='create versioned object base')");
  ASSERT_TRUE(record);
  EXPECT_EQ(Value(record, "UserLoginName"), "vobadm");
  // The date of a record carries its weekday in English, whatever the locale.
  const auto [missing, message] = ResolveFailure(
      "Kestrove|ProjectDYX(TagName='R')|HistoryRecord(Selector='HistoryRecords', "
      "Date='2026-03-02 09:00:00 Montag', EventKind='create versioned object base')");
  EXPECT_TRUE(FAILED(missing));
  EXPECT_NE(message.find("Cannot find HistoryRecord with given date: 2026-03-02 09:00:00 Montag"), std::string::npos)
      << message;
}

}  // namespace
}  // namespace kvtest
