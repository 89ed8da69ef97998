// The file-system adapter as the data-services core drives it: registration,
// the schema it declares, locating directories and files, their names,
// contents and parents, and what a request that cannot be answered gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapters/files/tests/session.h"
#include "adapters/testcore/listing.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace folvantest {
namespace {

constexpr const char* kAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Folvan";
constexpr const char* kClsid = "{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}";

std::string Registry(HKEY root, const std::string& key, const std::string& value) {
  std::string text;
  return vorm::win::ReadRegistryString(root, key, value, text) ? text : "<none>";
}

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.RegisterAll(); }

  std::vector<std::string> Names(const std::vector<IArtifactAdapterPtr>& artifacts, const char* property) {
    std::vector<std::string> names;
    for (const IArtifactAdapterPtr& a : artifacts) names.push_back(session_.TypeOf(a) + " " + session_.Text(a, property));
    return names;
  }

  Session session_;
};

TEST_F(AdapterTest, RegistrationWritesTheClassAndTheAdapterKey) {
  EXPECT_EQ(Registry(HKEY_LOCAL_MACHINE, kAdapterKey, "Name"), "Folvan");
  EXPECT_EQ(Registry(HKEY_LOCAL_MACHINE, kAdapterKey, "ConnectData"), kClsid);
  EXPECT_EQ(Registry(HKEY_CLASSES_ROOT, "KDVIFolvan.FolvanAdapterInstance\\CLSID", ""), kClsid);
  EXPECT_EQ(Registry(HKEY_CLASSES_ROOT, "KDVIFolvan.FolvanAdapterInstance.1\\CLSID", ""), kClsid);
  EXPECT_EQ(Registry(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClsid, ""), "KDVI File System Adapter Class");
  EXPECT_EQ(Registry(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClsid + "\\InprocServer32", "ThreadingModel"),
            "Apartment");
}

TEST_F(AdapterTest, RegisteringAgainKeepsTheSettingsAndUnregisteringRemovesThem) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kAdapterKey, "DocumentViewer", "/bin/true"), 0);
  const std::string path = vorm::testing::BuildLibraryFolder() + "/libQYXFolvan.so";
  HMODULE library = LoadLibraryA(path.c_str());
  ASSERT_NE(library, nullptr);
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  auto unreg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllUnregisterServer"));
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllCanUnloadNow"));
  ASSERT_TRUE(reg && unreg && canUnload);
  // The session's adapter instance is alive.
  EXPECT_EQ(canUnload(), S_FALSE);
  EXPECT_EQ(reg(), S_OK);
  EXPECT_EQ(Registry(HKEY_LOCAL_MACHINE, kAdapterKey, "DocumentViewer"), "/bin/true");
  EXPECT_EQ(unreg(), S_OK);
  EXPECT_EQ(Registry(HKEY_LOCAL_MACHINE, kAdapterKey, "Name"), "<none>");
  EXPECT_EQ(Registry(HKEY_LOCAL_MACHINE, kAdapterKey, "DocumentViewer"), "<none>");
  EXPECT_EQ(Registry(HKEY_CLASSES_ROOT, "KDVIFolvan.FolvanAdapterInstance\\CLSID", ""), "<none>");
  EXPECT_EQ(reg(), S_OK);
  FreeLibrary(library);
}

TEST_F(AdapterTest, TheSchemaIsDeclaredInItsOrder) {
  const Schema& schema = session_.GetSchema();
  ASSERT_EQ(schema.types.size(), 4u);
  struct Declared {
    std::string name, base;
    bool isAbstract;
  };
  const Declared declared[] = {
      {"DirectoryObject", "", true}, {"Directory", "DirectoryObject", false}, {"File", "DirectoryObject", false},
      {"FileRecord", "", false}};
  for (std::size_t i = 0; i < 4; ++i) {
    const TypeRecord& type = schema.types[i];
    EXPECT_EQ(type.name, declared[i].name);
    const TypeRecord* base = schema.Find(type.baseId);
    EXPECT_EQ(base ? base->name : "", declared[i].base) << type.name;
    EXPECT_EQ(type.isAbstract, declared[i].isAbstract) << type.name;
  }

  using Order = std::vector<std::string>;
  EXPECT_EQ(schema.Find("DirectoryObject")->order,
            (Order{"property Path", "property SimpleName", "property NamePrefix", "property Extension",
                   "property DriveLetter", "property NameMinusExtension", "relationship ParentDirectory", "locator 1",
                   "key 1 1 Path"}));
  EXPECT_EQ(schema.Find("Directory")->order,
            (Order{"property DirectoryPath", "relationship Contents", "locator 1", "key 1 1 DirectoryPath"}));
  EXPECT_EQ(schema.Find("File")->order,
            (Order{"property FilePath", "property IsGraphic", "property Text", "relationship Records", "format WMF",
                   "format JPG", "format PNG", "format BMP", "format ASIS", "locator 1", "key 1 1 FilePath"}));
  Order record{"property UniqueKey", "property Position", "property Filename", "property Text"};
  for (int i = 1; i <= 30; ++i) record.push_back(std::string("property Field") + (i < 10 ? "0" : "") + std::to_string(i));
  record.insert(record.end(), {"locator 1 in File", "key 1 1 UniqueKey", "locator 2 in File", "key 2 1 Position"});
  EXPECT_EQ(schema.Find("FileRecord")->order, record);

  // Flags, value types and kinds go to the core as the adapter's schema says.
  struct Property {
    std::string type, name;
    VARTYPE valueType;
    long flags;
  };
  const Property properties[] = {
      {"DirectoryObject", "Path", VT_BSTR, 3}, {"DirectoryObject", "SimpleName", VT_BSTR, 4},
      {"DirectoryObject", "DriveLetter", VT_BSTR, 0}, {"Directory", "DirectoryPath", VT_BSTR, 2},
      {"File", "FilePath", VT_BSTR, 1}, {"File", "IsGraphic", VT_BOOL, 0}, {"File", "Text", VT_BSTR, 0},
      {"FileRecord", "UniqueKey", VT_BSTR, 4}, {"FileRecord", "Position", VT_I4, 0},
      {"FileRecord", "Field30", VT_BSTR, 0}};
  for (const Property& p : properties) {
    bool found = false;
    for (const PropertyRecord& r : schema.Find(p.type)->properties) {
      if (r.name != p.name) continue;
      found = true;
      EXPECT_EQ(r.valueType, p.valueType) << p.name;
      EXPECT_EQ(r.flags, p.flags) << p.name;
      EXPECT_EQ(r.writable, 0) << p.name;
    }
    EXPECT_TRUE(found) << p.type << "." << p.name;
  }
  struct Relationship {
    std::string type, name, target;
    long mode, multiplicity;
  };
  const Relationship relationships[] = {{"DirectoryObject", "ParentDirectory", "Directory", 3, 0},
                                        {"Directory", "Contents", "DirectoryObject", 1, 1},
                                        {"File", "Records", "FileRecord", 1, 1}};
  for (const Relationship& r : relationships) {
    const RelationshipRecord& got = schema.Find(r.type)->relationships.at(0);
    EXPECT_EQ(got.name, r.name);
    EXPECT_EQ(got.target, r.target) << r.name;
    EXPECT_EQ(got.mode, r.mode) << r.name;
    EXPECT_EQ(got.multiplicity, r.multiplicity) << r.name;
    EXPECT_EQ(got.settable, 0) << r.name;
  }
  const std::vector<FormatRecord>& formats = schema.Find("File")->formats;
  ASSERT_EQ(formats.size(), 5u);
  EXPECT_EQ(formats[0].name, "File");
  EXPECT_EQ(formats[0].category, "Render file as WMF");
  EXPECT_EQ(formats[4].category, "Pass file as is");
  const short file = session_.TypeId("File");
  for (const auto& [type, values] : std::vector<std::pair<std::string, std::vector<std::pair<short, long>>>>{
           {"DirectoryObject", {{0, 15}}}, {"Directory", {{0, 15}}}, {"File", {{0, 15}}},
           {"FileRecord", {{file, 10}, {file, 5}}}}) {
    const std::vector<LocatorRecord>& locators = schema.Find(type)->locators;
    ASSERT_EQ(locators.size(), values.size()) << type;
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(locators[i].contextTypeId, values[i].first) << type;
      EXPECT_EQ(locators[i].value, values[i].second) << type;
      ASSERT_NE(locators[i].Key(), nullptr) << type;
      EXPECT_EQ(locators[i].Key()->optional, 1) << type;
    }
  }
}

// The whole registration, call by call, against its listing
// (tests/data/members.txt): flags, value types, modes, targets, formats,
// and every locator key with its argument position. Regenerate it with
// VORM_UPDATE_LISTINGS=1 only after a deliberate change of the contract.
TEST_F(AdapterTest, TheRegistrationMatchesItsListing) {
  adaptertest::ExpectMatchesListing(session_.RegistrarLines(), VORM_SOURCE_DIR "/adapters/files/tests/data/members.txt");
}

TEST_F(AdapterTest, EachLocatorFindsItsKind) {
  const std::string data = Samples("data");
  const std::string notes = Samples("notes.txt");
  struct Case {
    std::string locator, type, path;
  };
  const Case cases[] = {
      {"Directory(DirectoryPath='" + data + "')", "Directory", data},
      {"File(FilePath='" + notes + "')", "File", notes},
      {"DirectoryObject(Path='" + notes + "')", "File", notes},
      {"DirectoryObject(Path='" + data + "')", "Directory", data},
      {"DirectoryObject(Path='" + data + "/')", "Directory", data},
  };
  for (const Case& c : cases) {
    Failure failure;
    IArtifactAdapterPtr artifact = session_.Locate(c.locator, &failure);
    ASSERT_TRUE(artifact != nullptr) << c.locator << ": " << failure.description;
    EXPECT_EQ(session_.TypeOf(artifact), c.type) << c.locator;
    EXPECT_EQ(session_.Text(artifact, "Path"), c.path) << c.locator;
  }
}

TEST_F(AdapterTest, NamePartsOfEveryShapeOfName) {
  struct Case {
    std::string relative, simple, prefix, base, extension;
  };
  const Case cases[] = {
      {"report.final.txt", "report.final.txt", "report", "report.final", "txt"},
      {"archive.tar.gz", "archive.tar.gz", "archive", "archive.tar", "gz"},
      {"README", "README", "README", "README", ""},
      {".settings", ".settings", "", "", "settings"},
      {"pictures/icon", "icon", "icon", "icon", ""},
      {"projects/alpha", "alpha", "alpha", "alpha", ""},
  };
  for (const Case& c : cases) {
    IArtifactAdapterPtr artifact = session_.Locate("DirectoryObject(Path='" + Samples(c.relative) + "')");
    ASSERT_TRUE(artifact != nullptr) << c.relative;
    EXPECT_EQ(session_.Text(artifact, "SimpleName"), c.simple) << c.relative;
    EXPECT_EQ(session_.Text(artifact, "NamePrefix"), c.prefix) << c.relative;
    EXPECT_EQ(session_.Text(artifact, "NameMinusExtension"), c.base) << c.relative;
    EXPECT_EQ(session_.Text(artifact, "Extension"), c.extension) << c.relative;
    EXPECT_EQ(session_.Text(artifact, "DriveLetter"), "") << c.relative;
    const char* own = session_.TypeOf(artifact) == "File" ? "FilePath" : "DirectoryPath";
    EXPECT_EQ(session_.Text(artifact, own), Samples(c.relative));
  }
}

TEST_F(AdapterTest, ContentsListsFoldersFirstAndParentsLeadUpToTheRoot) {
  IArtifactAdapterPtr samples = session_.Locate("Directory(DirectoryPath='" + Samples() + "')");
  ASSERT_TRUE(samples != nullptr);
  EXPECT_EQ(Names(session_.Related(samples, "Contents"), "SimpleName"),
            (std::vector<std::string>{"Directory data", "Directory pictures", "Directory projects", "File .settings",
                                      "File README", "File archive.tar.gz", "File notes.txt",
                                      "File report.final.txt"}));

  const std::string empty = vorm::testing::NewFolder("empty");
  IArtifactAdapterPtr emptyFolder = session_.Locate("Directory(DirectoryPath='" + empty + "')");
  ASSERT_TRUE(emptyFolder != nullptr);
  EXPECT_TRUE(session_.Related(emptyFolder, "Contents").empty());

  IArtifactAdapterPtr draft = session_.Locate("File(FilePath='" + Samples("projects/alpha/drafts/draft1.txt") + "')");
  ASSERT_TRUE(draft != nullptr);
  std::vector<IArtifactAdapterPtr> parents = session_.Related(draft, "ParentDirectory");
  ASSERT_EQ(parents.size(), 1u);
  EXPECT_EQ(session_.TypeOf(parents[0]), "Directory");
  EXPECT_EQ(session_.Text(parents[0], "Path"), Samples("projects/alpha/drafts"));

  // A request for the one parent rather than the collection gives the same
  // (deliberately: the adapter's relationships are otherwise answered by
  // their collections alone, which would leave this request with nothing).
  const TypeRecord* directoryObject = session_.GetSchema().Find("DirectoryObject");
  const auto single = [&](IArtifactAdapter* artifact) {
    IArtifactAdapter* parent = nullptr;
    EXPECT_EQ(artifact->GetRelatedArtifact(directoryObject->id, directoryObject->relationships.at(0).id,
                                           MakeArguments({}), &parent),
              S_OK);
    return IArtifactAdapterPtr(parent, false);
  };
  IArtifactAdapterPtr parent = single(draft);
  ASSERT_TRUE(parent != nullptr);
  EXPECT_EQ(session_.Text(parent, "DirectoryPath"), Samples("projects/alpha/drafts"));

  IArtifactAdapterPtr root = session_.Locate("Directory(DirectoryPath='/')");
  ASSERT_TRUE(root != nullptr);
  EXPECT_TRUE(session_.Related(root, "ParentDirectory").empty());
  EXPECT_TRUE(single(root) == nullptr);
  IArtifactAdapterPtr top = session_.Locate("Directory(DirectoryPath='/tmp')");
  ASSERT_TRUE(top != nullptr);
  parents = session_.Related(top, "ParentDirectory");
  ASSERT_EQ(parents.size(), 1u);
  EXPECT_EQ(session_.Text(parents[0], "Path"), "/");
}

// Links that lead back to a folder on the way down are left out of the
// contents, so that a walk over every level ends; other links to folders
// are listed as folders (deliberate: see the README's Decisions).
TEST_F(AdapterTest, ContentsLeaveOutLinksBackToAFolderOnTheWayDown) {
  namespace fs = std::filesystem;
  const fs::path root = vorm::testing::NewFolder("links");
  fs::create_directories(root / "a" / "b");
  fs::create_directories(root / "c");
  fs::create_directory_symlink(root, root / "a" / "up");
  fs::create_directory_symlink(".", root / "a" / "self");
  fs::create_directory_symlink("../..", root / "a" / "b" / "loop");
  fs::create_directory_symlink(root / "c", root / "a" / "other");
  fs::create_directory_symlink(root / "a", root / "c" / "back");
  fs::create_directory_symlink(root / "missing", root / "a" / "dangling");
  struct Case {
    std::string folder;
    std::vector<std::string> contents;
  };
  const Case cases[] = {
      {"a", {"Directory b", "Directory other"}},
      {"a/b", {}},
      {"a/other", {}},  // its link back leads to a
      {"c", {"Directory back"}},
      {"c/back", {"Directory b"}},  // other leads to c
  };
  for (const Case& c : cases) {
    const std::string path = (root / c.folder).string();
    IArtifactAdapterPtr folder = session_.Locate("Directory(DirectoryPath='" + path + "')");
    ASSERT_TRUE(folder != nullptr) << path;
    std::vector<std::string> names = Names(session_.Related(folder, "Contents"), "SimpleName");
    std::erase(names, "File dangling");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.contents) << c.folder;
  }

  // A walk over every level ends, and reaches each folder once on each path.
  std::vector<std::string> walked;
  const std::function<void(IArtifactAdapter*, int)> walk = [&](IArtifactAdapter* folder, int depth) {
    ASSERT_LT(depth, 10);
    for (const IArtifactAdapterPtr& item : session_.Related(folder, "Contents")) {
      if (session_.TypeOf(item) != "Directory") continue;
      walked.push_back(session_.Text(item, "Path").substr(root.string().size()));
      walk(item, depth + 1);
    }
  };
  walk(session_.Locate("Directory(DirectoryPath='" + root.string() + "')"), 0);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, (std::vector<std::string>{"/a", "/a/b", "/a/other", "/c", "/c/back", "/c/back/b"}));
}

TEST_F(AdapterTest, RequestsThatCannotBeAnsweredGiveNumberedMessagesAndTheAdapterGoesOn) {
  const std::string notes = Samples("notes.txt");
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string locator, message;
  };
  const Case cases[] = {
      {"DirectoryObject(Path='" + Samples("missing.txt") + "')",
       "File or Directory does not exist: " + Samples("missing.txt")},
      {"File(FilePath='" + Samples("data") + "')", "Path is not a file: " + Samples("data")},
      {"Directory(DirectoryPath='" + notes + "')", "Path is not a directory: " + notes},
      // A number is a path as text. A relative path is looked for from the
      // current folder, which the message names.
      {"File(FilePath=4711)", "File or Directory does not exist: 4711 (looked for as " + here + "/4711)"},
      {"Directory(DirectoryPath='nosuchdir/sub')",
       "File or Directory does not exist: nosuchdir/sub (looked for as " + here + "/nosuchdir/sub)"},
      {"File(FilePath='')", "File or Directory does not exist: "},
  };
  for (const Case& c : cases) {
    Failure failure;
    EXPECT_TRUE(session_.Locate(c.locator, &failure) == nullptr) << c.locator;
    EXPECT_TRUE(FAILED(failure.hr)) << c.locator;
    EXPECT_EQ(failure.description, c.message) << c.locator;
    // Still answering.
    EXPECT_TRUE(session_.Locate("File(FilePath='" + notes + "')") != nullptr);
  }

  // A type or a locator the adapter does not know.
  Failure failure;
  EXPECT_TRUE(session_.LocateWith(999, 1, {_variant_t(_bstr_t(notes.c_str()))}, &failure) == nullptr);
  EXPECT_TRUE(FAILED(failure.hr));
  failure = {};
  EXPECT_TRUE(session_.LocateWith(session_.TypeId("File"), 7, {_variant_t(_bstr_t(notes.c_str()))}, &failure) ==
              nullptr);
  EXPECT_NE(failure.hr, S_OK);
  // A locator call without its argument.
  failure = {};
  EXPECT_TRUE(session_.LocateWith(session_.TypeId("File"), 1, {}, &failure) == nullptr);
  EXPECT_TRUE(FAILED(failure.hr));
  EXPECT_TRUE(session_.Locate("File(FilePath='" + notes + "')") != nullptr);
}

TEST_F(AdapterTest, AFileThatVanishesBetweenTwoCallsGivesAMessage) {
  const std::string folder = CopyOfSamples();
  IArtifactAdapterPtr file = session_.Locate("File(FilePath='" + folder + "/notes.txt')");
  IArtifactAdapterPtr directory = session_.Locate("Directory(DirectoryPath='" + folder + "/projects/beta')");
  ASSERT_TRUE(file != nullptr && directory != nullptr);
  std::filesystem::remove_all(folder + "/notes.txt");
  std::filesystem::remove_all(folder + "/projects/beta");
  Failure failure;
  session_.Property(file, "Text", &failure);
  EXPECT_EQ(failure.description, "Failed reading text from file: " + folder + "/notes.txt: File not found");
  failure = {};
  EXPECT_TRUE(session_.Related(directory, "Contents", &failure).empty());
  EXPECT_TRUE(FAILED(failure.hr));
  EXPECT_FALSE(failure.description.empty());
  // What was fixed when the objects were made still reads.
  EXPECT_EQ(session_.Text(file, "SimpleName"), "notes.txt");
}

}  // namespace
}  // namespace folvantest
