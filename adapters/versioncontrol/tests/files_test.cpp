// Elements, versions, branches and checkouts through the core: paths and
// names, permissions, the walks over the version tree, checkouts, labels,
// attributes, triggers, hyperlinks and history records.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "adapters/versioncontrol/tests/road.h"
#include "platform/testsupport/test_folders.h"

namespace kvtest {
namespace {

class Files : public Road {
 protected:
  // parser.c's latest version, in A1's change set, reached by relationships.
  IArtifactPtr Changed() {
    IArtifactPtr development = Related(Related(Repository(), "Projects").at(0), "Streams").at(1);
    return Related(One(development, "Activities"), "ChangeSet").at(0);
  }
  // parser.c, the element of that version.
  IArtifactPtr Element() { return One(Changed(), "Element"); }
};

TEST_F(Files, AnElementReadsItsPathsNamesAndPermissions) {
  IArtifactPtr element = Element();
  ASSERT_TRUE(element);
  EXPECT_EQ(TypeOf(element), "Element");
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"ExtendedPath", "\\src\\parser.c@@"}, {"Name", "\\src\\parser.c@@"}, {"Path", "\\src\\parser.c"},
      {"SimpleName", "parser.c"}, {"Extension", "c"}, {"NameMinusExtension", "parser"}, {"IsDirectory", "False"},
      {"ElementType", "text_file"}, {"Owner", "ann"}, {"Comment", "The parser"}, {"TypeName", "File"},
      {"CreatedBy", "ann.dev"}, {"CreatedOn", "2026-03-03 10:00:00 Tuesday"}};
  for (const auto& [property, value] : expected) EXPECT_EQ(Value(element, property), value) << property;
  EXPECT_EQ(RawValue(element, "Master").vt, VT_EMPTY);
  // 754 octal.
  EXPECT_EQ(Values(Related(element, "OwnerPermissions"), "Name"),
            (std::vector<std::string>{"Read", "Write", "Execute"}));
  EXPECT_EQ(Values(Related(element, "GroupPermissions"), "Name"), (std::vector<std::string>{"Read", "Execute"}));
  EXPECT_EQ(Values(Related(element, "OtherPermissions"), "Name"), (std::vector<std::string>{"Read"}));
  EXPECT_EQ(Value(One(element, "View"), "TagName"), "ann_view");
  EXPECT_EQ(Value(One(element, "DYX"), "TagName"), "R");
  IArtifactPtr directory = One(element, "ParentDirectory");
  EXPECT_EQ(Value(directory, "SimpleName"), "src");
  EXPECT_EQ(RawValue(directory, "Extension").vt, VT_EMPTY);
  // The tool has no parent for the root directory (E_FAIL): nothing.
  EXPECT_TRUE(Related(directory, "ParentDirectory").empty());
}

TEST_F(Files, TheVersionTreeIsWalkedDepthFirstFromVersionZeroOfMain) {
  IArtifactPtr element = Element();
  EXPECT_EQ(Values(Related(element, "AllBranches"), "BranchPath"), (std::vector<std::string>{"\\main", "\\main\\dev"}));
  EXPECT_EQ(Values(Related(element, "AllVersions"), "VersionNumber"), (std::vector<std::string>{"0", "1", "0", "1", "2"}));
  EXPECT_EQ(Value(One(element, "RootVersion"), "ExtendedPath"), "\\src\\parser.c@@\\main\\0");
  IArtifactPtr dev = Related(element, "AllBranches").at(1);
  EXPECT_EQ(Value(dev, "ExtendedPath"), "\\src\\parser.c@@\\main\\dev");
  EXPECT_EQ(Value(One(dev, "BranchPointVersion"), "VersionNumber"), "1");
  EXPECT_EQ(Value(One(dev, "Element"), "SimpleName"), "parser.c");
  EXPECT_EQ(Value(One(dev, "Type"), "Name"), "dev");
  EXPECT_EQ(Value(One(dev, "LatestVersion"), "ExtendedPath"), "\\src\\parser.c@@\\main\\dev\\1");
  IArtifactPtr main = Related(element, "AllBranches").at(0);
  EXPECT_TRUE(Related(main, "BranchPointVersion").empty());
  EXPECT_TRUE(Related(main, "Element").empty());
}

TEST_F(Files, VersionsAndCheckoutsReadTheirStates) {
  IArtifactPtr element = Element();
  IArtifactPtr latest = Related(element, "AllVersions").at(4);
  EXPECT_EQ(Value(latest, "IsLatest"), "True");
  // The tool cannot tell whether it differs (E_FAIL): FALSE.
  EXPECT_EQ(Value(latest, "IsDifferent"), "False");
  EXPECT_EQ(Value(One(latest, "Predecessor"), "VersionNumber"), "1");
  EXPECT_EQ(Value(One(latest, "Branch"), "BranchPath"), "\\main");
  IArtifactPtr label = One(latest, "Labels");
  EXPECT_EQ(Value(label, "TypeName"), "REL1");
  EXPECT_EQ(Value(One(label, "Type"), "Constraint"), "Per Element");

  IArtifactPtr checkout = One(element, "CheckedOutFile");
  EXPECT_EQ(TypeOf(checkout), "CheckedOutFile");
  EXPECT_EQ(Value(checkout, "VersionNumber"), "CHECKEDOUT");
  EXPECT_EQ(Value(checkout, "IsReserved"), "True");
  EXPECT_EQ(Value(One(checkout, "ByView"), "TagName"), "ann_view");
  EXPECT_EQ(Values(Related(element, "AllCheckedOutFiles"), "ExtendedPath"),
            (std::vector<std::string>{"\\src\\parser.c@@\\main\\dev\\CHECKEDOUT"}));
  IArtifactPtr directory = One(element, "ParentDirectory");
  EXPECT_TRUE(Related(directory, "CheckedOutFile").empty());
}

TEST_F(Files, AttributesTriggersAndHyperlinksKeepTheObjectTheyWereFoundOn) {
  IArtifactPtr element = Element();
  IArtifactPtr attribute = One(element, "Attributes");
  EXPECT_EQ(Value(attribute, "Name"), "Status");
  EXPECT_EQ(Value(attribute, "TypeName"), "Status");
  EXPECT_EQ(Value(attribute, "Value"), "closed");
  EXPECT_EQ(Value(One(attribute, "Type"), "ValueType"), "string");
  IArtifactPtr trigger = One(element, "Triggers");
  EXPECT_EQ(Value(trigger, "TypeName"), "no_rmelem");
  // On the inheritance list only for a directory.
  EXPECT_EQ(Value(trigger, "IsOnInheritenceList"), "False");
  EXPECT_EQ(Value(trigger, "IsOnAttachedList"), "True");
  IArtifactPtr hyperlink = One(element, "Hyperlinks");
  EXPECT_EQ(Value(hyperlink, "IDString"), "hlink:hl1@R");
  EXPECT_EQ(Value(hyperlink, "Name"), "DependsOn");
  EXPECT_EQ(Value(hyperlink, "ToText"), "lib");
  EXPECT_TRUE(Related(hyperlink, "ToObject").empty());
  // Deliberately File, the first kind in the fixed order, not the most
  // specific type: the TypeName values templates compare stay as they are.
  EXPECT_EQ(TypeOf(One(hyperlink, "FromObject")), "File");
  EXPECT_EQ(RawValue(hyperlink, "Master").vt, VT_EMPTY);
  IArtifactPtr found = Resolve("Kestrove|Hyperlink(IDString='hlink:hl1@R')");
  ASSERT_TRUE(found);
  EXPECT_EQ(Value(found, "FromText"), "needs");
  const auto [hr, text] = ResolveFailure("Kestrove|Hyperlink(IDString='hlink:none')");
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(text.find("Hyperlink not found: hlink:none"), std::string::npos) << text;
}

// The tool's E_FAIL is "no such value" only where a member allows it: the
// labels of a version and the triggers of an element are then none, while
// an attribute's value is always the tool's and its E_FAIL is the failure.
TEST_F(Files, AnAttributesValueTheToolRefusesIsTheFailureOfThatRequest) {
  UseFixture("INSERT INTO faults VALUES ('attr1', 'Value', 0x80004005), ('v2', 'Labels', 0x80004005),"
             " ('e1', 'Triggers', 0x80004005);");
  IArtifactPtr element = Element();
  EXPECT_TRUE(Related(Changed(), "Labels").empty());
  EXPECT_TRUE(Related(element, "Triggers").empty());
  IArtifactPtr attribute = One(element, "Attributes");
  ASSERT_TRUE(attribute);
  const auto [hr, text] = ValueFailure(attribute, "Value");
  EXPECT_EQ(hr, E_FAIL) << text;
  EXPECT_EQ(Value(attribute, "TypeName"), "Status");
}

TEST_F(Files, HistoryRecordsGiveTheirDatesWithEnglishWeekdays) {
  IArtifactPtr element = Element();
  const std::vector<IArtifactPtr> records = Related(element, "HistoryRecords");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(Values(records, "Date"), (std::vector<std::string>{"2026-03-03 10:00:00 Tuesday",
                                                               "2026-03-04 11:30:00 Wednesday",
                                                               "2026-03-04 11:30:00 Wednesday"}));
  EXPECT_EQ(Values(records, "Comment"), (std::vector<std::string>{"first", "earlier", "later"}));
  EXPECT_EQ(Value(records[0], "Selector"), "HistoryRecords");
  EXPECT_EQ(Value(records[1], "UserFullName"), "Ann Example");
  EXPECT_EQ(Value(One(element, "CreationRecord"), "EventKind"), "create element");
}

// An object's history the tool answers E_FAIL for is no history: the
// relationship is empty and a record of it cannot be located (6812); any
// other failure of the tool deliberately reaches the caller, for both alike:
// a tool that cannot answer must not read as an object without history.
TEST_F(Files, AHistoryTheToolDoesNotHaveIsEmptyAndOtherFailuresReachTheCaller) {
  UseFixture("INSERT INTO faults VALUES ('e1', 'HistoryRecords', 0x80004005), ('R', 'HistoryRecords', 0x80070005);");
  const std::string record =
      "|HistoryRecord(Selector='HistoryRecords', Date='2026-03-03 10:00:00 Tuesday', EventKind='create element')";
  struct Case {
    std::string locator;
    HRESULT relationship;  // S_OK: an empty relationship
    const char* message;   // of the record's locator
  };
  const Case cases[] = {
      {R"(Kestrove|Element(ExtendedPath='\\src\\parser.c@@'))", S_OK,
       "Locator failed, there are no HistoryRecords for the current dyx-object."},
      {"Kestrove|ProjectDYX(TagName='R')", E_ACCESSDENIED, "The tool refuses HistoryRecords of R"}};
  for (const Case& c : cases) {
    IArtifactPtr object = Resolve(c.locator);
    ASSERT_TRUE(object) << c.locator;
    if (c.relationship == S_OK) {
      EXPECT_TRUE(Related(object, "HistoryRecords").empty()) << c.locator;
    } else {
      EXPECT_EQ(RelatedFailure(object, "HistoryRecords").first, c.relationship) << c.locator;
    }
    const auto [hr, text] = ResolveFailure(c.locator + record);
    EXPECT_TRUE(FAILED(hr)) << c.locator;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    // The creation record is not read from the history.
    EXPECT_TRUE(One(object, "CreationRecord")) << c.locator;
  }
}

// A directory version's versions are those of the entries of its folder in
// the file system, each looked up by the folder's tool path, a backslash
// and the entry's name; the tool's paths are written with backslashes.
class Directories : public Files {
 protected:
  // A folder with the files a.c, b.c and notes.txt and the folder sub; the
  // tool knows versions of a.c and sub, and the directory version d_src,
  // the parent directory of parser.c's latest version, has the folder's
  // path. Answers that path as the tool writes it.
  std::string UseDirectory(const std::string& faults = "") {
    const std::string folder = vorm::testing::NewFolder("view") + "/src";
    std::filesystem::create_directories(folder + "/sub");
    for (const char* name : {"a.c", "b.c", "notes.txt"}) std::ofstream(folder + "/" + name) << name;
    std::string path = folder;
    std::replace(path.begin(), path.end(), '/', '\\');
    UseFixture(R"sql(
      INSERT INTO objects VALUES ('d_src', 'Version'), ('d_a', 'Version'), ('d_sub', 'Version');
      INSERT INTO members VALUES ('d_src', 'IsDirectory', 1), ('d_src', 'Path', ')sql" + path + R"sql('),
        ('d_src', 'ExtendedPath', 'src@@\main\1'), ('d_a', 'ExtendedPath', 'a.c@@\main\4'),
        ('d_sub', 'ExtendedPath', 'sub@@\main\0');
      INSERT INTO links VALUES ('v2', 'ParentDirectory', 0, 'd_src', '');
      INSERT INTO lookups VALUES ('application', 'Version', ')sql" + path + R"sql(\a.c', 'd_a'),
        ('application', 'Version', ')sql" + path + R"sql(\sub', 'd_sub');
    )sql" + faults);
    return path;
  }
  IArtifactPtr Directory() { return One(Changed(), "ParentDirectory"); }
};

TEST_F(Directories, ADirectorysVersionsAreThoseOfItsEntriesTheToolKnows) {
  UseDirectory();
  IArtifactPtr directory = Directory();
  ASSERT_TRUE(directory);
  EXPECT_EQ(Values(Related(directory, "VersionsInDirectory"), "ExtendedPath"),
            (std::vector<std::string>{"a.c@@\\main\\4", "sub@@\\main\\0"}));
  // A version that is no directory has none.
  EXPECT_TRUE(Related(Related(Element(), "AllVersions").at(4), "VersionsInDirectory").empty());
}

TEST_F(Directories, EntriesTheToolRefusesAreLeftOutAndOtherFailuresReachTheCaller) {
  struct Case {
    const char* hresult;
    HRESULT expected;
  };
  const Case cases[] = {{"0x80004005", S_OK}, {"0x80070057", S_OK}, {"0x80070005", E_ACCESSDENIED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hresult);
    UseDirectory(std::string("INSERT INTO faults VALUES ('application', 'LookupVersion', ") + c.hresult + ");");
    // A new session, whose adapter starts the tool over this store.
    session_ = nullptr;
    ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
    IArtifactPtr directory = Directory();
    ASSERT_TRUE(directory);
    const auto [hr, text] = RelatedFailure(directory, "VersionsInDirectory");
    if (c.expected == S_OK) {
      EXPECT_TRUE(SUCCEEDED(hr)) << text;
      EXPECT_TRUE(Related(directory, "VersionsInDirectory").empty());
    } else {
      EXPECT_EQ(hr, c.expected) << text;
    }
  }
}

}  // namespace
}  // namespace kvtest
