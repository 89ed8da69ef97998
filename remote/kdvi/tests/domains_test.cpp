// Data-service domains beyond the common set-up: the core serving two
// domains of one name, a clean, and a domain of one of the tools whose classes come
// from the container a stored OPEN names (the test adapter under the
// tracker's name, its libraries renamed to the tracker's databases).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/status.h"
#include "commands/remoteschema.h"
#include "domains/domain.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"
#include "remote/kdvi/kdvidomain.h"
#include "remote/kdvi/loader.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/tests/kdvi_fixture.h"

namespace vorm::kdvitest {
namespace {

constexpr const char* kShelfAdapter = "{CE6B8290-B463-4689-A2F8-8BD768A53263}";

void RegisterAdapter(const std::string& key, const std::string& name) {
  const std::string path = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\" + key;
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, path.c_str(), "Name", name);
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, path.c_str(), "ConnectData", kShelfAdapter);
}

class MoreDomainsTest : public KdviDomainsTest {
 protected:
  static void SetUpTestSuite() {
    SetUpDomains([](const std::string& home) {
      RegisterAdapter("Shelf2", "Shelf");
      RegisterAdapter("Murrel", "Murrel");
      vorm::testing::WriteFile(home + "/domains/kdvi/Murrel.als", "[Library]\nALIAS=MurqDatabase\n");
    });
  }

  static std::vector<VormAbstractDomain*> Registered(const char* name) {
    std::vector<VormAbstractDomain*> found;
    KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
    for (std::uint32_t i = 0; i < domains.Length(); ++i)
      if (domains.ItemAt(i)->getName() == name) found.push_back(domains.ItemAt(i)->getDomain());
    return found;
  }
};

TEST_F(MoreDomainsTest, TwoDomainsOfOneNameAreBothRegisteredAndTheLoaderKeepsTheLater) {
  std::vector<VormAbstractDomain*> shelves = Registered("Shelf");
  ASSERT_EQ(shelves.size(), 2u);
  EXPECT_EQ(vorm::kdvi::VormKDVIDomainLoader::instance().findDomain("Shelf"), shelves.back());
  // Each serves its classes.
  for (VormAbstractDomain* shelf : shelves) {
    VormStatus status;
    VormClass(VormDomainHandle(shelf), "Library", status);
    EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  }
}

TEST_F(MoreDomainsTest, AStoredOpenBindsATrackerDomainToTheDatabaseItNames) {
  const RemoteSchemaServices& services = GetRemoteSchemaServices();
  ASSERT_NE(services.resolveKdviOpenClass, nullptr);
  VormStatus status;
  VormDomainHandle murrel("Murrel", status);
  ASSERT_TRUE(status.isOk());
  auto* domain = dynamic_cast<vorm::kdvi::VormKDVIDomain*>(murrel.getDomain());
  ASSERT_NE(domain, nullptr);

  // A log-in cancelled on the way answers false, and nothing is shown.
  auto cancelled = vorm::testing::ScriptDialogs("dialog 487\n  click cancel\n");
  EXPECT_FALSE(services.resolveKdviOpenClass(murrel, "City"));
  EXPECT_FALSE(cancelled->Failed());
  EXPECT_FALSE(domain->getRootArtifact());

  vorm::testing::ScriptDialogs();
  vorm::kdvi::RememberLogin("Murrel|Library(Name='City')", "reader", "secret");
  EXPECT_TRUE(services.resolveKdviOpenClass(murrel, "City"));
  IArtifactPtr root = domain->getRootArtifact();
  ASSERT_TRUE(root);
  EXPECT_EQ(std::string(static_cast<const char*>(root->GetType()->GetName())), "Library");
  VormClass(murrel, "Book", status);
  EXPECT_TRUE(status.isOk()) << "the classes come from the database: " << status.getText().c_str();

  // A domain of no tool of the table is left alone.
  VormDomainHandle shelf("Shelf", status);
  EXPECT_FALSE(services.resolveKdviOpenClass(shelf, "City"));
  EXPECT_FALSE(dynamic_cast<vorm::kdvi::VormKDVIDomain*>(shelf.getDomain())->getRootArtifact());
}

TEST_F(MoreDomainsTest, ACleanForgetsTheOpenWhoseSchemaWasLoaded) {
  VormStatus status;
  VormDomainHandle murrel("Murrel", status);
  ASSERT_TRUE(status.isOk());
  auto* domain = dynamic_cast<vorm::kdvi::VormKDVIDomain*>(murrel.getDomain());
  ASSERT_NE(domain, nullptr);
  vorm::kdvi::RememberLogin("Murrel|Library(Name='City')", "reader", "secret");
  ASSERT_TRUE(GetRemoteSchemaServices().resolveKdviOpenClass(murrel, "City"));
  ASSERT_TRUE(domain->getRootArtifact());
  murrel.setSchemaConnector("Murrel:MurqDatabase:City");
  CapturedLog log;
  murrel.getDomain()->refresh();
  murrel.getDomain()->clean();
  EXPECT_TRUE(murrel.getSchemaConnector().isEmpty()) << "a later OPEN would skip loading the schema again";
  // Its classes come from the core's domain again, not the database opened.
  EXPECT_FALSE(domain->getRootArtifact());
  const std::string said = log.text();
  EXPECT_NE(said.find("--- Domain refresh: remote domain Murrel\n"), std::string::npos) << said;
  EXPECT_NE(said.find("--- Domain clean: remote domain Murrel\n"), std::string::npos) << said;
}

// A domain that goes cleans first, as the bridge's does, and selects
// nothing without failing.
TEST_F(MoreDomainsTest, ADomainCleansAsItGoesAndSelectsNothing) {
  VormStatus status;
  auto* domain = new vorm::kdvi::VormKDVIDomain(status, nullptr, "Scratch", "a domain of this test");
  status = VormStatus(kStatusCommandFailed, "before");
  EXPECT_EQ(domain->getSelectedObject(status).Length(), 0u);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  CapturedLog log;
  GetDomainRegistry().removeDomain(VormDomainHandle(domain));
  const std::string said = log.text();
  EXPECT_NE(said.find("--- Domain clean: remote domain Scratch\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace vorm::kdvitest
