// The schemas that depend on an OPEN's arguments, loaded before a run: once
// per external domain and call, again only for other arguments, and what
// ends the walk over the OPENs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messageids.h"
#include "commands/remoteschema.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "generator/core/dynamicschemas.h"
#include "generator/core/tests/generatortest.h"
#include "platform/testsupport/test_folders.h"

namespace gentest {
namespace {

using vorm::generator::LoadDynamicSchemas;

// The schema loads asked for, by domain. A domain named "Broken" fails to
// load; one named "Unbound" finds an argument without a value.
std::vector<std::string>& Loads() {
  static std::vector<std::string> loads;
  return loads;
}

void CountingLoader(const VormClass& cls, const KQ_TCollection<VormAttributeValue>&, int, VormStatus& status) {
  const std::string name = cls.getDomain().getName().str();
  Loads().push_back(name);
  status = name == "Broken"    ? VormStatus(kStatusNotAvailable, "schema")
           : name == "Unbound" ? VormStatus(kStatusValueNotBound, "value")
                               : OkStatus();
}

class SchemaTest : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    RemoteSchemaServices services;
    services.loadLegacySchema = CountingLoader;
    SetRemoteSchemaServices(services);
    Loads().clear();
    folder = vorm::testing::NewFolder("data");
  }
  void TearDown() override {
    SetRemoteSchemaServices(RemoteSchemaServices());
    GeneratorTest::TearDown();
  }
  static void AddDomain(const std::string& name, bool external = true) {
    VormStatus status;
    new vorm::testing::FlaggedDomain(status, VormString(name.c_str()), external, false, false);
    ASSERT_TRUE(status.isOk()) << status.getText();
  }
  static std::string Open(const std::string& domain, const std::string& path) {
    return "C:r:" + domain + ":Root:Filename=^S" + path;
  }
  // Loads the schemas of the OPENs; the status's code, 0 when it is OK.
  static int Load(const std::vector<std::string>& opens, bool reportErrors, bool* loaded = nullptr) {
    auto list = ListOf(opens);
    VormStatus status;
    const bool any = LoadDynamicSchemas(*list, status, reportErrors);
    if (loaded) *loaded = any;
    EXPECT_FALSE(list->hasCurrent()) << "a list without a current entry stays so";
    return status.isOk() ? 0 : status.getCode();
  }
  std::string folder;
};

TEST_F(SchemaTest, EachExternalDomainLoadsOnceAndAgainOnlyForOtherArguments) {
  AddDomain("Ext");
  AddDomain("Other");
  AddDomain("Inner", false);
  const std::string elsewhere = vorm::testing::NewFolder("elsewhere");
  bool loaded = false;
  EXPECT_EQ(Load({Open("Ext", folder), Open("Other", folder), Open("Ext", elsewhere), Open("Inner", folder)}, true,
                 &loaded),
            0);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"Ext", "Other"}));

  // The domains remember what they loaded for: the same OPENs load nothing.
  Loads().clear();
  EXPECT_EQ(Load({Open("Ext", folder), Open("Other", folder)}, true, &loaded), 0);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(Loads().empty());

  // An OPEN with another argument loads its domain's schema again.
  EXPECT_EQ(Load({Open("Ext", elsewhere), Open("Other", folder)}, true, &loaded), 0);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Loads(), std::vector<std::string>{"Ext"});
}

// An OPEN of the same text with a relative file name names the file of its
// template's folder: from a template of another folder it loads the
// domain's schema again, and from the same folder it does not.
TEST_F(SchemaTest, ARelativeFileFromAnotherFolderLoadsAgain) {
  AddDomain("Ext");
  const std::string first = vorm::testing::NewFolder("first"), second = vorm::testing::NewFolder("second");
  for (const std::string& each : {first, second}) vorm::testing::WriteFile(each + "/data.dat", "");
  const struct {
    const std::string& folder;
    std::vector<std::string> loads;
  } cases[] = {{first, {"Ext"}}, {first, {}}, {second, {"Ext"}}, {second, {}}, {first, {"Ext"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    SetCurrentDocumentPath(VormString((c.folder + "/template.docx").c_str()));
    Loads().clear();
    EXPECT_EQ(Load({Open("Ext", "data.dat")}, true), 0);
    EXPECT_EQ(Loads(), c.loads);
  }
  SetCurrentDocumentPath(VormString());
}

TEST_F(SchemaTest, AFailureEndsTheWalkOrIsPassedOverWhenErrorsAreNotReported) {
  const struct {
    const char* what;
    std::vector<std::string> opens;
    bool reportErrors;
    int code;
    std::vector<std::string> loads;
    const char* remembered = nullptr;  // what the domain "Ext" remembers it loaded for
  } cases[] = {
      {"a missing folder", {Open("Ext", "/nowhere/at/all"), Open("Other", folder)}, true, kStatusUnusableArgument, {}},
      {"a missing folder, not reported", {Open("Ext", "/nowhere/at/all"), Open("Other", folder)}, false, 0, {"Other"}},
      {"an OPEN that does not read", {Open("Ext", folder), Open("Nowhere", folder), Open("Other", folder)}, false,
       kStatusInvalidDomainEntry, {"Ext"}},
      {"a failed load", {Open("Broken", folder), Open("Ext", folder)}, false, kStatusNotAvailable, {"Broken"}},
      {"an argument without a value", {Open("Unbound", folder), Open("Ext", folder)}, true, kStatusValueNotBound,
       {"Unbound"}},
      {"an argument without a value, not reported", {Open("Unbound", folder), Open("Ext", folder)}, false, 0,
       {"Unbound", "Ext"}},
      {"a remembered OPEN that does not read", {Open("Ext", folder), Open("Other", folder)}, true,
       kStatusInvalidDomainEntry, {}, "C:r:Nowhere:Root"},
      {"a remembered OPEN that does not read, not reported", {Open("Ext", folder), Open("Other", folder)}, false, 0,
       {"Other"}, "C:r:Nowhere:Root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vorm::testing::ResetDomains();
    for (const char* name : {"Ext", "Other", "Broken", "Unbound"}) AddDomain(name);
    if (c.remembered) {
      VormStatus known;
      VormDomainHandle("Ext", known).setSchemaConnector(c.remembered);
      ASSERT_TRUE(known.isOk());
    }
    Loads().clear();
    EXPECT_EQ(Load(c.opens, c.reportErrors), c.code);
    EXPECT_EQ(Loads(), c.loads);
  }
}

TEST_F(SchemaTest, DomainsBeyondTheBoundAreNotLoaded) {
  constexpr size_t kBound = 32;
  std::vector<std::string> opens;
  for (size_t i = 0; i <= kBound; ++i) {
    AddDomain("Ext" + std::to_string(i));
    opens.push_back(Open("Ext" + std::to_string(i), folder));
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(opens, true), 0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Loads().size(), kBound);
  // The log says which domain's schema, and the ones after it, are not loaded.
  EXPECT_NE(log.find("Ext32"), std::string::npos) << log;
  EXPECT_EQ(log.find("Ext31"), std::string::npos) << log;
}

}  // namespace
}  // namespace gentest
