// The version-control tool of ours: its store over a plain-SQL fixture
// (values, ordered links, lists, lookups, recorded failures, every text a
// bound parameter), its COM objects as the adapter reaches them (kinds
// answered by identifier, "no value" as E_FAIL, collections from 1, the
// application's queries, the command line) and its two programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com/oleauto.h"
#include "platform/com/runtime.h"
#include "platform/sql/tests/heaplimit.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/tools/versioncontrol/settings.h"
#include "platform/tools/versioncontrol/store.h"
#include "platform/win/process.h"

namespace {

using vorm::kestrove::Store;
using vorm::kestrove::StoreError;
using vorm::kestrove::StoredValue;

// Checks the tool at three levels over the same rows: the Store class directly, the COM objects of
// the built server, and a program started as its own process. The store tests load the text into
// memory or a new database file, while the KestroveServer tests write it to a ".sql" file and name
// that file in the registry, where server and program find it. Expected values below come from
// these rows, so a changed row can break tests at several levels. The Versions and Replicas rows
// are inserted against their position order on purpose of the ordering checks.
constexpr const char* kFixture = R"sql(
INSERT INTO objects VALUES ('app', 'Application'), ('R', 'ProjectRepository'), ('e1', 'Element'),
  ('v0', 'Version'), ('v1', 'Version'), ('co', 'CheckedOutFile'), ('a1', 'Activity'), ('west', 'Region'),
  ('east', 'Region');
INSERT INTO members VALUES ('R', 'TagName', 'R'), ('R', 'IsReplicated', 0), ('R', 'NumberOfReplicas', 3),
  ('R', 'Selector', 'dyx:R'), ('e1', 'ExtendedPath', '\src\main.c@@'), ('e1', 'Path', '\src\main.c'),
  ('v1', 'VersionNumber', 1), ('a1', 'Name', 'A1'), ('a1', 'Selector', 'activity:A1@R'),
  ('R', 'Created', '2026-03-04 05:06:07'), ('west', 'Name', 'west'), ('east', 'Name', 'east'),
  ('R', 'Quoted', 'it''s');
INSERT INTO links VALUES ('e1', 'Versions', 2, 'v1', ''), ('e1', 'Versions', 1, 'v0', ''),
  ('e1', 'CheckedOutFiles', 1, 'co', ''), ('a1', 'ChangeSet', 1, 'v1', ''),
  ('application', 'Repositories', 1, 'R', 'west'), ('e1', 'Repository', 0, 'R', '');
INSERT INTO lists(object, member, position, value) VALUES ('R', 'Replicas', 2, 'b'), ('R', 'Replicas', 1, 'a');
INSERT INTO lookups VALUES ('application', 'ProjectRepository', 'R', 'R'), ('R', 'Activity', 'activity:A1', 'a1'),
  ('application', 'Element', '\src\main.c@@', 'e1');
INSERT INTO faults VALUES ('R', 'Comment', 0x80004005), ('R', 'Host', 0x80070005);
)sql";

TEST(KestroveStore, ReadsMembersLinksListsLookupsAndFailures) {
  std::unique_ptr<Store> store = Store::FromFixture(kFixture);
  EXPECT_EQ(store->Kind("R"), "ProjectRepository");
  EXPECT_EQ(store->Kind("nothing"), "");
  EXPECT_EQ(store->Member("R", "TagName")->text, "R");
  EXPECT_EQ(store->Member("R", "NumberOfReplicas")->integer, 3);
  // The fixture's 'it''s' is SQL's way of writing one apostrophe inside a quoted text.
  EXPECT_EQ(store->Member("R", "Quoted")->text, "it's");
  EXPECT_FALSE(store->Member("R", "Owner"));
  // Position order, not the order of insertion.
  EXPECT_EQ(store->Links("e1", "Versions", ""), (std::vector<std::string>{"v0", "v1"}));
  EXPECT_EQ(store->Links("application", "Repositories", "west"), (std::vector<std::string>{"R"}));
  // The only Repositories link carries the argument 'west', so another argument selects nothing.
  EXPECT_TRUE(store->Links("application", "Repositories", "east").empty());
  ASSERT_TRUE(store->List("R", "Replicas"));
  // 'b' was inserted first but has position 2, so "a" at the front shows the sorting.
  EXPECT_EQ(store->List("R", "Replicas")->front().value.text, "a");
  EXPECT_EQ(store->Lookup("R", "Activity", "activity:A1"), "a1");
  // Spliced into the statement, this key would make the condition true and find a row; as a bound
  // parameter it is just a text that no row holds.
  EXPECT_FALSE(store->Lookup("R", "Activity", "activity:A1' OR '1'='1"));
  EXPECT_EQ(store->Fault("R", "Comment"), E_FAIL);
  // The recorded 0x80070005 has its top bit set, so equality also checks the conversion to a
  // negative 32-bit code.
  EXPECT_EQ(store->Fault("R", "Host"), E_ACCESSDENIED);
  EXPECT_EQ(store->Fault("R", "TagName"), S_OK);
  EXPECT_EQ(store->Referrers("ChangeSet", "v1"), (std::vector<std::string>{"a1"}));
}

TEST(KestroveStore, RefusesBrokenFixturesAndKeepsNoHalfWrittenDatabase) {
  EXPECT_THROW(Store::FromFixture("INSERT INTO nowhere VALUES (1);"), StoreError);
  const std::string folder = vorm::testing::NewFolder("store");
  const std::string path = folder + "/broken.db";
  // The first INSERT is valid and the second names a missing table, so the failure comes after the
  // file was made and work has begun in it.
  EXPECT_THROW(Store::CreateDatabase("INSERT INTO objects VALUES ('x', 'Lock'); INSERT INTO nowhere VALUES (1);", path),
               StoreError);
  EXPECT_FALSE(std::filesystem::exists(path));
  Store::CreateDatabase(kFixture, folder + "/good.db");
  // The name does not end in ".sql", so this reads through the read-only file path instead of
  // loading a fixture.
  EXPECT_EQ(Store::Open(folder + "/good.db")->Kind("v0"), "Version");
  EXPECT_THROW(Store::CreateDatabase(kFixture, folder + "/good.db"), StoreError);
  EXPECT_THROW(Store::Open(""), StoreError);
  EXPECT_THROW(Store::Open(folder + "/missing.db"), StoreError);
}

// A key SQLite cannot take (here it has no room for its copy) fails the
// read instead of matching as NULL and answering that there is no object.
TEST(KestroveStore, AKeyThatCannotBeBoundFailsTheReadInsteadOfFindingNothing) {
  const std::string id(200000, 'v');
  // The store is built before the heap limit is set, as loading this long id needs the room too.
  std::unique_ptr<Store> store = Store::FromFixture("INSERT INTO objects VALUES ('" + id + "', 'Version');");
  // Shows that the object exists and its key can be bound while memory suffices; without this the
  // throw below would prove less.
  ASSERT_EQ(store->Kind(id), "Version");
  // 32768 bytes cannot hold a copy of the 200000-byte key. The limit is a named object, so it
  // lasts to the end of the test.
  const vorm::sql::testing::HeapLimit limit(32768);
  EXPECT_THROW(store->Kind(id), StoreError);
}

// A failed ASSERT in a helper leaves only the helper; the calling test goes on with its next line.
void SetToolValue(const char* name, const std::string& value) {
  ASSERT_EQ(vorm::kestrove::WriteToolSetting(name, value), S_OK);
}

// A setting is read whole, however long (a store's path deep in a tree of
// folders): a value of 4096 bytes or more read as none.
TEST(KestroveSettings, ASettingIsReadWholeAtAnyLength) {
  // 4095 and 4096 lie on both sides of the old boundary, and 70000 is more than 16 bits can count.
  // A length of 1 gives just "/", with no 'd' after it.
  for (const std::size_t length : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{70000}}) {
    const std::string value = "/" + std::string(length - 1, 'd');
    SetToolValue("Long", value);
    const std::string read = vorm::kestrove::ToolSetting("Long");
    EXPECT_EQ(read.size(), value.size()) << length;
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, up to 70000
    // characters each.
    EXPECT_TRUE(read == value) << length;
  }
  EXPECT_EQ(vorm::kestrove::ToolSetting("Missing"), "");
}

// Gives a test a registered server, a store file of its own and a running application object. The
// steps of SetUp depend on their order: the server must be registered and COM initialized before
// CreateInstance can work.
class KestroveServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libKestroveTool.so"));
    const std::string fixture = vorm::testing::WriteFile(vorm::testing::NewFolder("tool") + "/store.sql", kFixture);
    SetToolValue(Kestrove::kStoreValue, fixture);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(application_.CreateInstance(u"Kestrove.Application"), S_OK);
  }
  void TearDown() override {
    // Released by hand because the member itself is destroyed only after TearDown, when COM would
    // already be shut down.
    application_ = nullptr;
    CoUninitialize();
  }
  // Finding nothing is also S_OK: `found` then stays null and the result is an empty pointer,
  // which callers test for.
  IKvObjectPtr Lookup(const char* kind, const char* key) {
    IUnknown* found = nullptr;
    EXPECT_EQ(application_->raw_Lookup(_bstr_t(kind), _bstr_t(key), &found), S_OK);
    // `false` takes over the reference the call returned, without adding another that nobody would
    // release.
    return IKvObjectPtr(IUnknownPtr(found, false));
  }
  IKvApplicationPtr application_;
};

TEST_F(KestroveServer, AnObjectAnswersTheIdentifiersOfItsKindOnly) {
  IKvObjectPtr repository = Lookup("ProjectRepository", "R");
  ASSERT_TRUE(repository);
  for (const IID* iid : {&Kestrove::IID_ProjectRepository, &Kestrove::IID_Repository, &Kestrove::IID_RepositoryObject}) {
    // A new pointer for each identifier, so the reference from one query is released before the
    // next.
    IUnknownPtr answer;
    EXPECT_EQ(repository->QueryInterface(*iid, reinterpret_cast<void**>(&answer)), S_OK);
  }
  IUnknownPtr none;
  EXPECT_EQ(repository->QueryInterface(Kestrove::IID_Element, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_FALSE(Lookup("ProjectRepository", "nothing"));
}

TEST_F(KestroveServer, MembersAnswerValuesAndNoValueIsEFail) {
  IKvObjectPtr repository = Lookup("ProjectRepository", "R");
  BSTR text = nullptr;
  ASSERT_EQ(repository->raw_Text(_bstr_t("TagName"), &text), S_OK);
  // The _bstr_t takes over the string with `false` and frees it.
  EXPECT_EQ(std::string(_bstr_t(text, false)), "R");
  // Comment has E_FAIL recorded as its fault, while Owner has no row at all; both answer alike.
  // Host shows that another recorded code comes through unchanged.
  EXPECT_EQ(repository->raw_Text(_bstr_t("Comment"), &text), E_FAIL);
  EXPECT_EQ(repository->raw_Text(_bstr_t("Owner"), &text), E_FAIL);
  EXPECT_EQ(repository->raw_Text(_bstr_t("Host"), &text), E_ACCESSDENIED);
  // Starts as true, so the false expected below must have been written by the call.
  VARIANT_BOOL flag = VARIANT_TRUE;
  EXPECT_EQ(repository->raw_Flag(_bstr_t("IsReplicated"), &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  DATE date = 0;
  EXPECT_EQ(repository->raw_Date(_bstr_t("Created"), &date), S_OK);
  // A DATE counts days from 30 December 1899; 4 March 2026 is day 46085, with the time of day as
  // the fraction.
  EXPECT_GT(date, 46000);
  _variant_t replicas;
  // GetVARIANT lends the wrapped VARIANT to be filled, and `replicas` clears the array when it
  // goes out of scope.
  ASSERT_EQ(repository->raw_Value(_bstr_t("Replicas"), &replicas.GetVARIANT()), S_OK);
  EXPECT_EQ(replicas.vt, VT_ARRAY | VT_VARIANT);
}

TEST_F(KestroveServer, CollectionsCountFromOneAndTheApplicationAnswersItsQueries) {
  // In C++ the doubled backslashes stand for single ones, which the raw string of the fixture
  // holds as they are.
  IKvObjectPtr element = Lookup("Element", "\\src\\main.c@@");
  ASSERT_TRUE(element);
  IKvCollection* versions = nullptr;
  ASSERT_EQ(element->raw_Collection(_bstr_t("Versions"), _variant_t(""), &versions), S_OK);
  IKvCollectionPtr list(versions, false);
  EXPECT_EQ(list->Count(), 2);
  IUnknown* item = nullptr;
  // Index 0 is refused rather than taken as the first entry.
  EXPECT_EQ(list->raw_Item(_variant_t(0L), &item), E_INVALIDARG);
  IKvObjectPtr first(list->Item(1));
  BSTR kind = nullptr;
  first->raw_Kind(&kind);
  EXPECT_EQ(std::string(_bstr_t(kind, false)), "Version");

  IUnknown* activity = nullptr;
  // Item 2 is v1 by position, the version that the ChangeSet of a1 leads to.
  ASSERT_EQ(application_->raw_ActivityOf(list->Item(2), &activity), S_OK);
  ASSERT_TRUE(activity);
  // A raw pointer with no wrapper to release it.
  activity->Release();

  SAFEARRAY* paths = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  LONG at = 0;
  _variant_t path("\\src\\main.c@@");
  // SafeArrayPutElement stores a copy, so `path` still owns its own string.
  SafeArrayPutElement(paths, &at, &path.GetVARIANT());
  _variant_t query;
  // Setting the type and the pointer by hand gives the array to `query`, which destroys it;
  // destroying `paths` as well would free it twice.
  query.vt = VT_ARRAY | VT_VARIANT;
  query.parray = paths;
  IKvCollection* files = nullptr;
  ASSERT_EQ(application_->raw_CheckedOutFiles(query, 0, 0, &files), S_OK);
  EXPECT_EQ(IKvCollectionPtr(files, false)->Count(), 1);
}

TEST_F(KestroveServer, TheCommandLineListsRegionsAndRefusesOtherCommands) {
  IKvCommandLinePtr commands;
  ASSERT_EQ(commands.CreateInstance(u"Kestrove.CommandLine"), S_OK);
  BSTR output = nullptr;
  ASSERT_EQ(commands->raw_Run(_bstr_t("lsregion"), &output), S_OK);
  // The regions come in the order of their rows, not by name, and their lines end in CR LF.
  EXPECT_EQ(std::string(_bstr_t(output, false)), "west\r\neast\r\n");
  EXPECT_EQ(commands->raw_Run(_bstr_t("rmvob R"), &output), E_INVALIDARG);
}

TEST_F(KestroveServer, AStoreThatCannotBeReadFailsEveryCallWithItsReason) {
  // The setting is changed after SetUp made its application, so a second one is created to meet
  // the bad path. Its creation still succeeds; the failure shows at the first call that needs the
  // store.
  SetToolValue(Kestrove::kStoreValue, "/nonexistent/store.db");
  IKvApplicationPtr broken;
  ASSERT_EQ(broken.CreateInstance(u"Kestrove.Application"), S_OK);
  IUnknown* found = nullptr;
  EXPECT_EQ(broken->raw_Lookup(_bstr_t("ProjectRepository"), _bstr_t("R"), &found), E_UNEXPECTED);
}

// The program shares nothing with this process but the registry, where it finds the store that
// SetUp named.
TEST_F(KestroveServer, TheProgramsDescribeTheObjectTheirOneArgumentNames) {
  vorm::win::ProcessOptions options;
  options.standardOutput = vorm::win::ProcessOptions::Output::Capture;
  options.standardError = vorm::win::ProcessOptions::Output::Capture;
  HANDLE process = vorm::win::StartProcess({std::string(VORM_KESTROVE_BIN) + "/kestrovetool", "describe", "-graphical",
                                       "activity:A1@R"}, options);
  ASSERT_TRUE(process);
  // The wait lets the program finish before its output is collected, and the handle is closed only
  // after that.
  WaitForSingleObject(process, INFINITE);
  std::string out, errors;
  ASSERT_TRUE(vorm::win::GetCapturedOutput(process, &out, &errors));
  CloseHandle(process);
  // The argument is the Selector of a1, the first member tried, so the line with kind and id reads
  // "Activity a1". Both streams are shown on failure, since the reason may be on either.
  EXPECT_NE(out.find("Activity a1\n"), std::string::npos) << out << errors;
  EXPECT_NE(out.find("  Name: A1\n"), std::string::npos) << out;
}

}  // namespace
