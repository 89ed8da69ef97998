// The real-time model domain as it ships: the installed domain description
// is what the library's writer writes, names only classes and attributes
// the library answers, and is what the schema request over the example
// model starts from; the committed report template over the example model
// is what its maker writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/settingstore.h"
#include "base/status.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/model/document.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/queryreply.h"
#include "rtdomain/classlist.h"
#include "rtdomain/classunit.h"
#include "rtdomain/domainobject.h"
#include "rtdomain/files/domaindescription.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "examples/rtmodel/template/plantreport.h"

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

// The class and its bases, as the description names them.
std::vector<const DomainClass*> Lineage(const DomainDescription& description, const DomainClass& cls) {
  std::vector<const DomainClass*> lineage{&cls};
  for (std::string base = cls.base; !base.empty();) {
    const DomainClass* found = nullptr;
    for (const DomainClass& c : description.classes())
      if (c.name == base) found = &c;
    if (found == nullptr) break;
    lineage.push_back(found);
    base = found->base;
  }
  return lineage;
}

TEST(ShippedRtDescription, IsWhatTheLibrarysWriterWrites) {
  const DomainDescription description = Installed();
  EXPECT_EQ(description.Text("ZeltRT.dom"), vorm::testing::ReadFile(kInstalled));
  EXPECT_FALSE(description.classes().empty());
}

// Every class is one the library builds (a stand-in answers no attribute),
// every base is a class described before it (the add-in's reader takes
// only those), every selector, its own or a base's, is an attribute the
// class answers, and every reference leads to a described class.
TEST(ShippedRtDescription, NamesOnlyClassesAndAttributesTheLibraryAnswers) {
  vorm::rt::StartDomainLibrary();
  const DomainDescription description = Installed();
  std::map<std::string, bool> described;
  for (const DomainClass& cls : description.classes()) {
    SCOPED_TRACE(cls.name);
    EXPECT_TRUE(cls.base.empty() || described.count(cls.base)) << cls.base;
    described[cls.name] = true;
    EXPECT_FALSE(cls.constructors.empty());  // the reader refuses a class without arguments
    vorm::rt::QueryResult result;
    const std::unique_ptr<vorm::rt::CDomainObject> element = vorm::rt::CreateObjectByClassName(cls.name, result);
    ASSERT_TRUE(element);
    for (const DomainClass* level : Lineage(description, cls))
      for (const vorm::rt::DomainSelector& selector : level->selectors)
        EXPECT_TRUE(element->Attributes().Find(selector.name)) << level->name << "." << selector.name;
  }
  for (const DomainClass& cls : description.classes()) {
    for (const vorm::rt::DomainSelector& selector : cls.selectors) {
      if (selector.mode != vorm::rt::kSimpleValue) {
        EXPECT_TRUE(described.count(selector.type)) << selector.type;
      }
    }
  }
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
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord",
                                             "VORM_HOME", home_),
              ERROR_SUCCESS);
    BindSettingOverride("VORM_HOME", VormString(home_));
  }
  void TearDown() override {
    Send("#Clean#");
    vorm::legacy::ResetDomainLibraryCache();
    vorm::base::ResetSettingOverrides();
    CoUninitialize();
  }
  // The reply's text; a failure is the test's.
  static std::string Send(const std::string& request) {
    vorm::legacy::QueryReply reply;
    VormStatus status;
    vorm::legacy::VormInformationQuery::makeQuery(VormString("ZeltRT"), VormString(request), reply, status);
    EXPECT_TRUE(status.isOk()) << request << ": " << status.getText().c_str();
    return reply.text();
  }

  std::string home_;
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
