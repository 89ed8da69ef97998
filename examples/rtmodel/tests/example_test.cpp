// The real-time model domain as it ships: the installed domain description
// is what the library's writer writes and what the classes describe, offers
// the add-in what each class answers and nothing else, and is what the
// schema request over the example model starts from; the committed report
// template over the example model is what its maker writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/vormsetup/setup.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/relation.h"
#include "domains/value.h"
#include "examples/rtmodel/template/plantreport.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/registry_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/model/document.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/queryreply.h"
#include "remote/legacy/schemareader.h"
#include "rtdomain/classlist.h"
#include "rtdomain/classunit.h"
#include "rtdomain/description/classdescription.h"
#include "rtdomain/domainobject.h"
#include "rtdomain/files/domaindescription.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace {

namespace fs = std::filesystem;
using vorm::rt::DomainClass;
using vorm::rt::DomainDescription;

const std::string kSource = VORM_SOURCE_DIR;
const std::string kInstalled = kSource + "/home/domains/ZeltRT.dom";

DomainDescription Installed() {
  DomainDescription description;
  EXPECT_TRUE(description.Read(kInstalled).ok());
  return description;
}

TEST(ShippedRtDescription, IsWhatTheLibrarysWriterWrites) {
  const DomainDescription description = Installed();
  EXPECT_EQ(description.Text("ZeltRT.dom"), vorm::testing::ReadFile(kInstalled));
  EXPECT_FALSE(description.classes().empty());
}

// Every attribute a class answers, by name: its base's, then its own.
std::map<std::string, const vorm::rt::AttributeRow*> AllRows(const vorm::rt::AttributeMap& map) {
  std::map<std::string, const vorm::rt::AttributeRow*> rows;
  if (map.Base()) rows = AllRows(*map.Base());
  for (const vorm::rt::AttributeRow* row : map.OwnRows()) rows[row->name] = row;
  return rows;
}

// The first line where the two texts differ, or "" when they do not.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(a, x)), moreActual = static_cast<bool>(std::getline(b, y));
    if (!more && !moreActual) return "";
    if (x != y || more != moreActual)
      return "line " + std::to_string(line) + ": \"" + (more ? x : "(end)") + "\" against \"" +
             (moreActual ? y : "(end)") + "\"";
  }
}

TEST(ShippedRtDescription, IsWhatTheClassesDescribe) {
  EXPECT_EQ(FirstDifference(vorm::rt::DescribeDomainClasses().Text("ZeltRT.dom"), vorm::testing::ReadFile(kInstalled)),
            "")
      << "written again by: vormrtdescription home/domains/ZeltRT.dom";
}

// The shipped description as the add-in reads it, against each class's own
// attribute tables, in both directions: every class of the library is
// there with the base its attributes come from; every attribute it answers
// is offered as a value, or as a relation to one element or to a list of
// elements of the class its row names; and everything offered is answered.
class ShippedRtDescriptionReadBack : public ::testing::Test {
 protected:
  void TearDown() override { DestroyAllDomains(); }
  static VormClass Class(const std::string& name) {
    VormStatus status;
    VormDomainHandle domain(VormString("ZeltRT"), status);
    VormClass cls(domain, VormString(name.c_str()), status);
    EXPECT_TRUE(status.isOk()) << name << " is not described";
    return cls;
  }
};

// What the add-in's class offers under the name: a value ("text" or
// "picture") or a relation ("one" or "many") and the class it leads to.
std::pair<std::string, std::string> Offered(const VormClass& cls, const std::string& name) {
  VormStatus status;
  const VormAttribute attribute = cls.findAttribute(VormString(name.c_str()), status);
  if (status.isOk()) return {attribute.getType() == VormValue::Graphic ? "picture" : "text", ""};
  const VormRelation one = cls.findUnaryRelation(VormString(name.c_str()), status);
  if (status.isOk()) return {"one", one.getToClass().getName().str()};
  const auto& lists = cls.getNaryRelations();
  for (std::uint32_t i = 0; i < lists.Length(); ++i)
    if (lists.ItemAt(i)->getName().str() == name) return {"many", lists.ItemAt(i)->getToClass().getName().str()};
  return {"nothing", ""};
}

// What the row answers, in the same words.
std::pair<std::string, std::string> Answered(const vorm::rt::AttributeRow& row) {
  const vorm::rt::AttributeKind kind = vorm::rt::KindOfAttribute(row);
  if (!kind.known) return {"what the row does not say", ""};
  switch (kind.answers) {
    case vorm::rt::Described::Picture:
      return {"picture", ""};
    case vorm::rt::Described::One:
      return {"one", kind.related};
    case vorm::rt::Described::Many:
      return {"many", kind.related};
    default:
      return {"text", ""};
  }
}

TEST_F(ShippedRtDescriptionReadBack, OffersWhatEachClassAnswersAndNothingElse) {
  vorm::legacy::LegacySchemaReader reader;
  VormStatus status;
  reader.parse(status, VormString(kInstalled.c_str()));
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  vorm::rt::StartDomainLibrary();
  std::map<const vorm::rt::AttributeMap*, std::string> classOfMap;
  for (const vorm::rt::ClassRegistration* registration : vorm::rt::RegisteredClasses()) {
    vorm::rt::QueryResult result;
    const auto element = vorm::rt::CreateObjectByClassName(registration->registeredName, result);
    ASSERT_TRUE(element) << registration->registeredName;
    classOfMap.emplace(&element->Attributes(), registration->registeredName);
  }
  for (const auto& [map, name] : classOfMap) {
    if (!vorm::rt::IsDescribedClass(name)) continue;
    SCOPED_TRACE(name);
    const VormClass cls = Class(name);
    const auto& bases = cls.getImmediateSuperclasses();
    EXPECT_EQ(bases.IsEmpty() ? std::string() : bases.ItemAt(0)->getToClass().getName().str(),
              map->Base() ? classOfMap[map->Base()] : std::string());
    const auto rows = AllRows(*map);
    for (const auto& [attribute, row] : rows) {
      const auto offered = Offered(cls, attribute);
      const auto answered = Answered(*row);
      EXPECT_EQ(offered.first, answered.first) << attribute;
      // The elements answered are of the class offered, or of one derived from it.
      if (!answered.second.empty() && offered.first == answered.first) {
        EXPECT_TRUE(Class(answered.second).isKindOf(Class(offered.second)))
            << attribute << " leads to " << offered.second << ", answers " << answered.second;
      }
    }
    const auto isAnswered = [&](const VormString& name) { EXPECT_TRUE(rows.count(name.str())) << name.str(); };
    for (std::uint32_t i = 0; i < cls.getAttributes().Length(); ++i)
      isAnswered(cls.getAttributes().ItemAt(i)->getName());
    for (std::uint32_t i = 0; i < cls.getUnaryRelations().Length(); ++i)
      isAnswered(cls.getUnaryRelations().ItemAt(i)->getName());
    for (std::uint32_t i = 0; i < cls.getNaryRelations().Length(); ++i)
      isAnswered(cls.getNaryRelations().ItemAt(i)->getName());
  }
}

// The reply of the domain library the add-in binds to a request; a
// failure is the test's.
std::string Send(const std::string& request) {
  vorm::legacy::QueryReply reply;
  VormStatus status;
  vorm::legacy::VormInformationQuery::makeQuery(VormString("ZeltRT"), VormString(request), reply, status);
  EXPECT_TRUE(status.isOk()) << request << ": " << status.getText().c_str();
  return reply.text();
}

// The library bound as the add-in binds it, in a home that holds the
// shipped domain files, with the modelling tool registered.
class RtSchemaRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
    home_ = vorm::testing::NewFolder("home");
    const std::string domains = home_ + "/domains";
    fs::copy(kSource + "/home/domains", domains);
    fs::create_symlink(VORM_ZELTRT_LIBRARY, domains + "/" + vorm::win::LinuxLibraryName("ZeltRT.DLL"));
    installed_ = std::make_unique<RegistryValueScope>(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord",
                                                      "VORM_HOME", home_);
    ASSERT_TRUE(installed_->written());
    BindSettingOverride("VORM_HOME", VormString(home_));
  }
  void TearDown() override {
    Send("#Clean#");
    vorm::legacy::ResetDomainLibraryCache();
    vorm::base::ResetSettingOverrides();
    CoUninitialize();
    installed_.reset();
  }
  std::string home_;
  std::unique_ptr<RegistryValueScope> installed_;  // the machine's VORM_HOME, as it was at the end
};

// The schema request over the example model writes the installed
// description with one attribute more per tool property of the model's
// defaults: "Generate Code" of the tool "Code-Gen" for use cases and
// classes.
TEST_F(RtSchemaRequest, OverTheExampleModelAddsItsToolPropertiesToTheInstalledDescription) {
  std::string path = Send("#GetSchema# CModel " + kSource + "/examples/rtmodel/plant.rtm");
  ASSERT_FALSE(path.empty());
  path.erase(path.find('\n'));
  EXPECT_EQ(path, home_ + "/Temp/ZeltRT.dom");
  DomainDescription written;
  ASSERT_TRUE(written.Read(path).ok());
  DomainDescription expected = Installed();
  DomainClass* useCase = expected.FindClass("CUseCase");
  ASSERT_TRUE(useCase);
  useCase->AddSelector("CodeGenGenerateCode", "CodeGenGenerateCode", vorm::rt::kKindString);
  DomainClass* cls = expected.FindClass("CClass");
  ASSERT_TRUE(cls);
  cls->AddSelector("CodeGenGenerateCode", "CodeGenGenerateCode", vorm::rt::kKindString);
  EXPECT_EQ(written.Text("ZeltRT.dom"), expected.Text("ZeltRT.dom"));
}

// The installation as set-up makes it: the domain library and the
// modelling tool of a library folder registered, the home and the
// user-data folder written to the registry and the folder made. A user
// then writes a setting into the settings file of that folder.
class RtSettingAfterSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    const std::string libraries = vorm::testing::NewFolder("lib");
    for (const char* library : {"libZeltRTModeller.so", "libZeltRT.so"})
      fs::create_symlink(vorm::testing::BuildLibraryFolder() + "/" + library, libraries + "/" + library);
    options_.libraryFolder = libraries;
    options_.homeFolder = vorm::testing::NewFolder("home");
    fs::copy(kSource + "/home/domains", options_.homeFolder + "/domains");
    options_.userDataFolder = vorm::testing::ScratchFolder() + "/userdata";
    std::ostringstream out;
    ASSERT_TRUE(vorm::setup::RunSetup(options_, out).ok) << out.str();
  }
  void TearDown() override {
    Send("#Clean#");
    vorm::legacy::ResetDomainLibraryCache();
    CoUninitialize();
    // The set-up undone, with the user's settings file, as the later tests
    // of the process expect no installation (its user-data folder moves
    // the domain library's temporary files).
    std::filesystem::remove(options_.userDataFolder + "/vorm.ini");
    options_.unregister = true;
    std::ostringstream out;
    EXPECT_TRUE(vorm::setup::RunSetup(options_, out).ok) << out.str();
  }
  // Whether the class diagrams of the example's use-case package hold its
  // one diagram, a use-case diagram.
  static bool UseCaseDiagramIsAClassDiagram() {
    std::string package =
        Send("#Connect# CLogicalPackage " + kSource + "/examples/rtmodel/plant.rtm Use\\x20Case\\x20View");
    package.erase(package.find('\n'));
    return Send("ClassDiagrams " + package).find("D-0002") != std::string::npos;
  }

  vorm::setup::SetupOptions options_;
};

TEST_F(RtSettingAfterSetUp, TakesTheSettingFromTheUserDataFoldersSettingsFile) {
  EXPECT_FALSE(UseCaseDiagramIsAClassDiagram());
  vorm::testing::WriteFile(options_.userDataFolder + "/vorm.ini",
                           vorm::testing::ReadFile(kSource + "/home/vorm.ini") +
                               "[Halvern Vorm]\nZeltRTDomainUseCaseDiagramsAreClassDiagrams=TRUE\n");
  Send("#Refresh#");
  EXPECT_TRUE(UseCaseDiagramIsAClassDiagram());
}

TEST(PlantTemplate, IsWhatItsMakerWrites) {
  using vorm::word::Story;
  auto committed = vorm::word::Document::Open(kSource + "/examples/rtmodel/plant.docx");
  EXPECT_EQ(committed->attachedTemplate(), "../../home/vorm.dot");
  const std::string path = vorm::testing::NewFolder("plant") + "/plant.docx";
  const std::string placeholder = kSource + "/examples/files/pictures/diagram.bmp";
  vorm::examples::rtmodel::WritePlantTemplate(path, "../../home/vorm.dot", placeholder);
  auto written = vorm::word::Document::Open(path);
  EXPECT_EQ(committed->text(Story::Main, 0, committed->length(Story::Main)),
            written->text(Story::Main, 0, written->length(Story::Main)));
  const auto pictures = committed->picturesIn(Story::Main, 0, committed->length(Story::Main));
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(committed->pictureData(pictures[0]).bytes, vorm::testing::ReadFile(placeholder));
  ASSERT_EQ(committed->commentCount(), written->commentCount());
  for (int32_t i = 1; i <= committed->commentCount(); ++i) {
    const auto mine = committed->comment(committed->commentAt(i));
    const auto theirs = written->comment(written->commentAt(i));
    EXPECT_EQ(committed->text(Story::Comments, mine.textStart, mine.textEnd),
              written->text(Story::Comments, theirs.textStart, theirs.textEnd))
        << i;
    EXPECT_EQ(mine.initials, theirs.initials) << i;
    EXPECT_EQ(mine.reference, theirs.reference) << i;
  }
}

}  // namespace
