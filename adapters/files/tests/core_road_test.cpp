// The road every report over files takes: the data-services core
// KDVICore.Session serving the domain "Folvan" through the file-system
// adapter, driven through the client interfaces the add-in includes
// (platform/kdvicore/client_interfaces.h; collections count from 0) over the sample
// folder examples/files. The
// servers are registered from the build into the test's own registry.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "adapters/testcore/typecheck.h"
#include "platform/com/errorinfo.h"
#include "platform/testsupport/test_errors.h"
#include "platform/com/runtime.h"
#include "platform/win/modules.h"
#include "platform/win/picturefile.h"
#include "platform/win/registry.h"
#include "platform/kdvicore/client_interfaces.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = VORM_SOURCE_DIR "/examples/files";

HRESULT RegisterLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

std::string Quoted(const std::string& path) {
  std::string out = "'";
  for (char c : path) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}


class CoreRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN})
      ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
  }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  }
  void TearDown() override {
    session_ = nullptr;
    CoUninitialize();
  }

  IArtifactPtr Resolve(const std::string& text) { return session_->ResolveLocator(_bstr_t(text.c_str())); }
  // The failure of a locator text: its HRESULT, and the error's text in `message`.
  HRESULT Refusal(const std::string& text, std::string& message) {
    IArtifact* artifact = nullptr;
    HRESULT hr = session_->raw_ResolveLocator(_bstr_t(text.c_str()), &artifact);
    if (artifact) artifact->Release();
    message = vorm::testing::TakeErrorDescription();
    return hr;
  }
  IDomainPtr Folvan() { return session_->GetDomains()->GetItem(_variant_t("Folvan")); }
  IArtifactTypePtr Type(const char* name) { return Folvan()->GetArtifactTypes()->GetItem(_variant_t(name)); }
  static std::string Value(const IArtifactPtr& artifact, const char* property) {
    IPropertyPtr p = artifact->GetType()->GetProperties()->GetItem(_variant_t(property));
    _variant_t value = artifact->GetPropertyValue(p);
    if (value.vt == VT_EMPTY) return {};
    return Text(_bstr_t(value));
  }
  static IArtifactCollectionPtr Related(const IArtifactPtr& artifact, const char* relationship) {
    IRelationshipPtr r = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(relationship));
    return artifact->GetRelatedArtifacts(r, nullptr, 0);
  }
  static std::vector<std::string> Values(const IArtifactCollectionPtr& artifacts, const char* property) {
    std::vector<std::string> values;
    for (long i = 0; i < artifacts->GetCount(); ++i) values.push_back(Value(artifacts->GetItem(_variant_t(i)), property));
    return values;
  }
  static std::vector<std::string> Names(const IArtifactCollectionPtr& items) {
    std::vector<std::string> names;
    for (long i = 0; i < items->GetCount(); ++i) names.push_back(Text(items->GetItem(_variant_t(i))->GetType()->GetName()));
    return names;
  }
  static std::vector<std::string> MemberNames(const IPropertyCollectionPtr& members) {
    std::vector<std::string> names;
    for (long i = 0; i < members->GetCount(); ++i) names.push_back(Text(members->GetItem(_variant_t(i))->GetName()));
    return names;
  }

  ICoreSessionPtr session_;
};

TEST_F(CoreRoadTest, TheFolvanDomainShowsItsTypesAndMembers) {
  IDomainPtr folvan = Folvan();
  ASSERT_TRUE(folvan);
  EXPECT_EQ(Text(folvan->GetName()), "Folvan");
  std::vector<std::string> types;
  IArtifactTypeCollectionPtr all = folvan->GetArtifactTypes();
  for (long i = 0; i < all->GetCount(); ++i) types.push_back(Text(all->GetItem(_variant_t(i))->GetName()));
  EXPECT_EQ(types, (std::vector<std::string>{"DirectoryObject", "Directory", "File", "FileRecord"}));

  EXPECT_EQ(Text(Type("Directory")->GetBaseType()->GetName()), "DirectoryObject");
  std::vector<std::string> props = MemberNames(Type("DirectoryObject")->GetProperties());
  EXPECT_EQ(props, (std::vector<std::string>{"Path", "SimpleName", "NamePrefix", "Extension", "DriveLetter",
                                             "NameMinusExtension"}));
  IArtifactTypePtr record = Type("FileRecord");
  EXPECT_EQ(record->GetProperties()->GetCount(), 34);
  EXPECT_EQ(Text(record->GetProperties()->GetItem(_variant_t("Field30"))->GetName()), "Field30");
  IRelationshipPtr contents = Type("Directory")->GetRelationships(0)->GetItem(_variant_t("Contents"));
  EXPECT_EQ(Text(contents->GetTargetType()->GetName()), "DirectoryObject");
  IPictureFormatCollectionPtr formats = Type("File")->GetPictureFormats();
  std::vector<std::string> formatNames;
  for (long i = 0; i < formats->GetCount(); ++i) formatNames.push_back(Text(formats->GetItem(_variant_t(i))->GetName()));
  EXPECT_EQ(formatNames, (std::vector<std::string>{"WMF", "JPG", "PNG", "BMP", "ASIS"}));
}

TEST_F(CoreRoadTest, EachLocatorFormFindsItsArtifact) {
  struct Case {
    std::string text;
    std::string type;
    const char* property;
    std::string value;
  };
  const std::string parts = kSample + "/data/parts.dat";
  const Case cases[] = {
      {"Folvan|Directory(DirectoryPath=" + Quoted(kSample) + ")", "Directory", "SimpleName", "files"},
      {"Folvan|File(FilePath=" + Quoted(kSample + "/notes.txt") + ")", "File", "Extension", "txt"},
      {"Folvan|DirectoryObject(Path=" + Quoted(kSample + "/data") + ")", "Directory", "Path", kSample + "/data"},
      {"Folvan|DirectoryObject(Path=" + Quoted(parts) + ")", "File", "NameMinusExtension", "parts"},
      {"Folvan|File(FilePath=" + Quoted(parts) + ")|FileRecord(UniqueKey='P-300')", "FileRecord", "Field02",
       "Cover plate"},
      {"Folvan|File(FilePath=" + Quoted(parts) + ")|FileRecord(Position=2)", "FileRecord", "UniqueKey", "P-200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IArtifactPtr artifact = Resolve(c.text);
    ASSERT_TRUE(artifact);
    EXPECT_EQ(Text(artifact->GetType()->GetName()), c.type);
    EXPECT_EQ(Value(artifact, c.property), c.value);
    // Its own locator text leads back to the same artifact.
    IArtifactPtr again = Resolve(Text(artifact->GetLocatorText(LocatorIdentity)));
    ASSERT_TRUE(again);
    EXPECT_EQ(Value(again, c.property), c.value);
  }
}

TEST_F(CoreRoadTest, EveryPropertyOfEachTypeReads) {
  IArtifactPtr file = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/report.final.txt") + ")");
  const std::map<std::string, std::string> fileValues = {
      {"Path", kSample + "/report.final.txt"}, {"FilePath", kSample + "/report.final.txt"},
      {"SimpleName", "report.final.txt"},     {"NamePrefix", "report"},
      {"Extension", "txt"},                   {"NameMinusExtension", "report.final"},
      {"DriveLetter", ""},                    {"Text", "Final report, second revision.\n"},
  };
  for (const auto& [name, value] : fileValues) EXPECT_EQ(Value(file, name.c_str()), value) << name;
  EXPECT_EQ(Value(file, "IsGraphic"), "0");

  IArtifactPtr notes = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/notes.txt") + ")");
  EXPECT_EQ(Value(notes, "Text").substr(0, 10), "Überblick");

  IArtifactPtr logo = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/pictures/logo.png") + ")");
  EXPECT_NE(Value(logo, "IsGraphic"), "0");

  IArtifactPtr hidden = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/.settings") + ")");
  EXPECT_EQ(Value(hidden, "NamePrefix"), "");
  IArtifactPtr readme = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/README") + ")");
  EXPECT_EQ(Value(readme, "NamePrefix"), "README");
  EXPECT_EQ(Value(readme, "Extension"), "");

  IArtifactPtr record =
      Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/data/parts.dat") + ")|FileRecord(Position=4)");
  EXPECT_EQ(Value(record, "UniqueKey"), "P-400");
  EXPECT_EQ(Value(record, "Position"), "4");
  EXPECT_EQ(Value(record, "Filename"), kSample + "/data/parts.dat");
  EXPECT_EQ(Value(record, "Text"), "P-400,\"Screw, M4\",steel,16");
  EXPECT_EQ(Value(record, "Field02"), "Screw, M4");
  EXPECT_EQ(Value(record, "Field05"), "<FIELD INDEX OUT OF RANGE>");
  EXPECT_EQ(Text(record->GetContainer()->GetType()->GetName()), "File");
}

// Every property of the sample folder's files, folders and records, read
// through the core, has the VARIANT type the registration gives it.
TEST_F(CoreRoadTest, EveryPropertyReadThroughTheCoreHasItsRegisteredType) {
  const adaptertest::PropertyTypeCheck check = adaptertest::CheckPropertyTypes(
      {Resolve("Folvan|Directory(DirectoryPath=" + Quoted(kSample) + ")"),
       Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/data/parts.dat") + ")|FileRecord(Position=4)")},
      {VORM_SOURCE_DIR "/adapters/files/tests/data/members.txt"}, 200);
  std::string mismatches;
  for (const std::string& line : check.mismatches) mismatches += line + "\n";
  EXPECT_TRUE(check.mismatches.empty()) << mismatches;
  EXPECT_TRUE(check.failures.empty()) << *check.failures.begin();
  EXPECT_TRUE(check.numbersRead.count("FileRecord.Position"));
}

TEST_F(CoreRoadTest, ContentsAndRecordsWalk) {
  IArtifactPtr sample = Resolve("Folvan|Directory(DirectoryPath=" + Quoted(kSample) + ")");
  IArtifactCollectionPtr contents = Related(sample, "Contents");
  // Folders first, then files, each sorted by name.
  EXPECT_EQ(Values(contents, "SimpleName"),
            (std::vector<std::string>{"data", "pictures", "projects", ".settings", "README", "archive.tar.gz",
                                      "notes.txt", "report.final.txt"}));
  EXPECT_EQ(Names(contents)[0], "Directory");
  EXPECT_EQ(Names(contents)[3], "File");

  IArtifactPtr drafts = Resolve("Folvan|Directory(DirectoryPath=" + Quoted(kSample + "/projects/alpha/drafts") + ")");
  IArtifactCollectionPtr parent = Related(drafts, "ParentDirectory");
  ASSERT_EQ(parent->GetCount(), 1);
  EXPECT_EQ(Value(parent->GetItem(_variant_t(0L)), "SimpleName"), "alpha");

  const std::pair<const char*, std::vector<std::string>> files[] = {
      {"/data/parts.dat", {"P-100", "P-200", "P-300", "P-400"}},
      {"/data/staff.txt", {"anna", "bruno", "chiara"}},
      {"/data/regions.tsv", {"Oslo\tnorth", "Napoli\tsouth", "Bergen\tnorth"}},
  };
  for (const auto& [name, keys] : files) {
    SCOPED_TRACE(name);
    IArtifactPtr file = Resolve("Folvan|File(FilePath=" + Quoted(kSample + name) + ")");
    IArtifactCollectionPtr records = Related(file, "Records");
    EXPECT_EQ(Values(records, "UniqueKey"), keys);
    EXPECT_EQ(Values(records, "Position").back(), std::to_string(keys.size()));
  }
}

TEST_F(CoreRoadTest, PicturesRenderInEachFormat) {
  const fs::path out = fs::temp_directory_path() / ("core-road-pictures-" + std::to_string(getpid()));
  fs::create_directories(out);
  IArtifactPtr logo = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/pictures/logo.png") + ")");
  IPictureFormatCollectionPtr formats = logo->GetType()->GetPictureFormats();
  using vorm::win::PictureFileType;
  struct Case {
    const char* format;
    PictureFileType written;
    const char* kind;
  };
  const Case cases[] = {{"WMF", PictureFileType::Wmf, "WMF"},
                        {"JPG", PictureFileType::Jpeg, "JPG"},
                        {"PNG", PictureFileType::Png, "PNG"},
                        {"BMP", PictureFileType::Bmp, "BMP"},
                        {"ASIS", PictureFileType::Png, "PNG"}};
  for (const auto& [format, written, kind] : cases) {
    SCOPED_TRACE(format);
    const fs::path target = out / (std::string("logo.") + format);
    const std::string request = "File(Path=" + Quoted(target.string()) + ")|Format(Width=128)";
    const std::string result = Text(logo->RenderPicture(formats->GetItem(_variant_t(format)), _bstr_t(request.c_str())));
    ASSERT_TRUE(fs::exists(target)) << result;
    EXPECT_GT(fs::file_size(target), 0u);
    EXPECT_EQ(vorm::win::PictureTypeOfFile(target.string()), written);
    EXPECT_NE(result.find(std::string("Type='") + kind + "'"), std::string::npos) << result;
    if (written != PictureFileType::Png || std::string(format) == "PNG") {
      EXPECT_NE(result.find("Width='128'"), std::string::npos) << result;
    }
  }
  // A file that is not a picture gives a message that names it, and the
  // session goes on.
  IArtifactPtr text = Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/pictures/not-a-picture.png") + ")");
  BSTR result = nullptr;
  const std::string request = "File(Path=" + Quoted((out / "text.png").string()) + ")";
  EXPECT_TRUE(FAILED(text->raw_RenderPicture(formats->GetItem(_variant_t("PNG")), _bstr_t(request.c_str()), &result)));
  EXPECT_EQ(vorm::testing::TakeErrorDescription().rfind("No picture can be made of " + kSample + "/pictures/not-a-picture.png: ", 0), 0u);
  EXPECT_FALSE(fs::exists(out / "text.png"));
  EXPECT_TRUE(Resolve("Folvan|File(FilePath=" + Quoted(kSample + "/pictures/photo.jpg") + ")"));
  fs::remove_all(out);
}

TEST_F(CoreRoadTest, BadRequestsGiveTheAdaptersMessageAndTheSessionGoesOn) {
  const std::string parts = Quoted(kSample + "/data/parts.dat");
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"Folvan|Directory(DirectoryPath='" + kSample + "/nothing-here')", "File or Directory does not exist"},
      {"Folvan|Directory(DirectoryPath=" + parts + ")", "Path is not a directory"},
      {"Folvan|File(FilePath=" + Quoted(kSample) + ")", "Path is not a file"},
      {"Folvan|File(FilePath=" + parts + ")|FileRecord(UniqueKey='P-999')", "not found in file"},
      {"Folvan|File(FilePath=" + parts + ")|FileRecord(Position=0)", "not found in file"},
      {"Folvan|Directory(DirectoryPath='unterminated", ""},
      {"Folvan|Volume(Label='x')", ""},
      {"Folvan|Directory(Colour='blue')", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string message;
    EXPECT_TRUE(FAILED(Refusal(c.text, message)));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_FALSE(message.empty());
    // The session stays usable.
    EXPECT_TRUE(Resolve("Folvan|Directory(DirectoryPath=" + Quoted(kSample) + ")"));
  }
}

// What identifies a file-system artifact never changes while it lives: a
// file keeps the path it was made with and a record its own copy of the
// record read. A file rewritten gives new record objects (with their own
// texts) where records changed; renamed, the file keeps its text.
TEST_F(CoreRoadTest, LocatorTextsStayWithTheObjectsTheAdapterMade) {
  const fs::path folder = fs::temp_directory_path() / ("core-road-identity-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "list.dat") << "a 1\nb 2\n";
  IArtifactPtr file = Resolve("Folvan|File(FilePath=" + Quoted((folder / "list.dat").string()) + ")");
  auto text = [](const IArtifactPtr& artifact) { return Text(artifact->GetLocatorText(LocatorIdentity)); };
  const std::string fileText = text(file);
  IArtifactCollectionPtr first = Related(file, "Records");
  ASSERT_EQ(first->GetCount(), 2);
  IArtifactPtr a = first->GetItem(_variant_t(0L));
  IArtifactPtr b = first->GetItem(_variant_t(1L));
  const std::string aText = text(a);
  EXPECT_EQ(aText.rfind(fileText + "|FileRecord(", 0), 0u) << aText;
  EXPECT_NE(aText.find("='a"), std::string::npos) << aText;

  std::ofstream(folder / "list.dat") << "c 1\nb 2\n";
  IArtifactCollectionPtr second = Related(file, "Records");
  ASSERT_EQ(second->GetCount(), 2);
  EXPECT_EQ(text(a), aText) << "the record read before keeps its own text";
  EXPECT_NE(text(second->GetItem(_variant_t(0L))).find("='c"), std::string::npos);
  EXPECT_EQ(second->GetItem(_variant_t(1L)).GetInterfacePtr(), b.GetInterfacePtr()) << "an unchanged record is shared";

  fs::rename(folder / "list.dat", folder / "renamed.dat");
  EXPECT_EQ(text(file), fileText);
  EXPECT_EQ(text(b).rfind(fileText + "|", 0), 0u);
  fs::remove_all(folder);
}

TEST_F(CoreRoadTest, AFileThatVanishesBetweenTwoCallsIsAClearError) {
  const fs::path folder = fs::temp_directory_path() / ("core-road-vanish-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "list.dat") << "a 1\nb 2\n";
  std::ofstream(folder / "long.dat") << std::string(9000, 'x') << "\n";
  IArtifactPtr file = Resolve("Folvan|File(FilePath=" + Quoted((folder / "list.dat").string()) + ")");
  IArtifactPtr longFile = Resolve("Folvan|File(FilePath=" + Quoted((folder / "long.dat").string()) + ")");
  fs::remove(folder / "list.dat");
  IRelationshipPtr records = file->GetType()->GetRelationships(0)->GetItem(_variant_t("Records"));
  IArtifactCollection* none = nullptr;
  EXPECT_TRUE(FAILED(file->raw_GetRelatedArtifacts(records, nullptr, 0, &none)));
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("Failure occurred retrieving records"), std::string::npos);
  EXPECT_TRUE(FAILED(longFile->raw_GetRelatedArtifacts(records, nullptr, 0, &none)));
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("Record longer than buffer size"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
namespace {

void SetTextLimit(DWORD limit) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Folvan", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            0);
  EXPECT_EQ(RegSetValueExA(key, "TextLimit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit), 0);
  RegCloseKey(key);
}

// A file nobody but its owner may read, for the scope of the object: the
// test reads it as the user "nobody" when it runs as root, whom no mode
// keeps out.
class Unreadable {
 public:
  explicit Unreadable(const fs::path& path) : path_(path) {
    fs::permissions(path_.parent_path(), fs::perms::all);
    fs::permissions(path_, fs::perms::none);
    if (::geteuid() == 0) asRoot_ = ::seteuid(kNobody) == 0;
  }
  ~Unreadable() {
    if (asRoot_) ::seteuid(0);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  }
  Unreadable(const Unreadable&) = delete;
  Unreadable& operator=(const Unreadable&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  fs::path path_;
  bool asRoot_ = false;
};

// Every failure says what went wrong and names the file. Deliberate: the
// messages of a wrong key value, of what is neither file nor folder, of a
// reason the system gives and of the text limit go beyond the numbered
// messages the adapter always had (README, Decisions).
TEST_F(CoreRoadTest, FailuresNameTheirReasonAndTheFile) {
  const fs::path folder = fs::temp_directory_path() / ("core-road-reasons-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "list.dat") << "a 1\nb 2\n";
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const std::string list = (folder / "list.dat").string(), pipe = (folder / "pipe").string();
  const std::string file = "Folvan|File(FilePath=" + Quoted(list) + ")";
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {file + "|FileRecord(Position='third')",
       "Wrong value for the Position of a record of file " + list + ": \"third\" is not a whole number"},
      {"Folvan|File(FilePath=" + Quoted(pipe) + ")", "Neither a file nor a directory: " + pipe + " is a named pipe"},
      {"Folvan|DirectoryObject(Path=" + Quoted(pipe) + ")",
       "Neither a file nor a directory: " + pipe + " is a named pipe"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_TRUE(FAILED(Refusal(c.text, message))) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }

  IArtifactPtr artifact = Resolve(file);
  IPropertyPtr text = artifact->GetType()->GetProperties()->GetItem(_variant_t("Text"));
  IRelationshipPtr records = artifact->GetType()->GetRelationships(0)->GetItem(_variant_t("Records"));
  {
    const Unreadable unreadable(list);
    _variant_t value;
    EXPECT_TRUE(FAILED(artifact->raw_GetPropertyValue(text, &value)));
    EXPECT_EQ(vorm::testing::TakeErrorDescription(), "Failed reading text from file: " + list + ": Permission denied");
    IArtifactCollection* none = nullptr;
    EXPECT_TRUE(FAILED(artifact->raw_GetRelatedArtifacts(records, nullptr, 0, &none)));
    EXPECT_EQ(vorm::testing::TakeErrorDescription(),
              "Failure occurred retrieving records from file " + list + ": Permission denied");
  }
  // The adapter's limit on a file's text, with the file's size.
  SetTextLimit(4);
  _variant_t value;
  EXPECT_TRUE(FAILED(artifact->raw_GetPropertyValue(text, &value)));
  EXPECT_EQ(vorm::testing::TakeErrorDescription(),
            "File too large to read as text: " + list + " (8 bytes; the limit is 4 bytes)");
  SetTextLimit(0);
  fs::remove_all(folder);
}

}  // namespace
