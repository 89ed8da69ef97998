// Loading the registered domains at start-up: the order of the three kinds
// of domains, the statuses it reports, and the description files it reads
// or refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/registry.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/domainstartup.h"
#include "remote/legacy/queryreply.h"
#include "remote/legacy/tests/legacyfixture.h"

namespace vorm::legacy {
namespace {

using testing::LegacyTest;
using testing::Message;

std::vector<std::string> g_events;

// A domain standing for one a data-services or bridge loader registers.
class StandInDomain : public VormAbstractDomain {
 public:
  StandInDomain(VormStatus& status, const char* name, bool kdvi, bool daskin)
      : VormAbstractDomain(status, VormString(name), true, kdvi, daskin) {}
  void makeSchema(VormStatus&) override {}
  void clean() override { g_events.push_back("clean " + getName().str()); }
  VormObjectSet getSelectedObject(VormStatus&) override { return VormObjectSet(); }
  VormObject makeObjectFromId(const VormClass&, const VormString&, VormStatus&) override { return VormObject(); }
  VormObject makeObject(const VormClass&, const KQ_TCollection<VormAttributeValue>&, VormStatus&, int) override {
    return VormObject();
  }
  VormAttributeValue getGraphicAttributeValue(const VormAttribute&, VormAbstractObject&, const VormGraphic&,
                                              VormStatus&) override {
    return VormAttributeValue();
  }
  VormAttributeValue getAttributeValue(const VormAttribute&, VormAbstractObject&, VormStatus&) override {
    return VormAttributeValue();
  }
  VormObject getUnaryRelatedObject(const VormRelation&, VormAbstractObject&, VormStatus&) override {
    return VormObject();
  }
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation&, VormAbstractObject&, VormStatus&,
                                       const VormString&, const VormString&) override {
    return result;
  }
};

void LoadServices(VormStatus& status) {
  g_events.push_back("data services");
  new StandInDomain(status, "Services", true, false);  // the registry owns it
}

void LoadServicesAsOrchard(VormStatus& status) {
  g_events.push_back("data services");
  new StandInDomain(status, "ORCHARD", true, false);
}

void FailServices(VormStatus& status) {
  g_events.push_back("data services");
  status = VormStatus(kStatusNotAvailable, VormString("no data-services core"));
}

void LoadBridge(VormStatus& status) {
  g_events.push_back("bridge");
  new StandInDomain(status, "Bridge1", false, true);
}

void FailBridge(VormStatus& status) {
  g_events.push_back("bridge");
  VormStatus made;
  new StandInDomain(made, "Bridge1", false, true);
  new StandInDomain(made, "Bridge2", false, true);
  status = VormStatus(kStatusServerError, VormString("the bridge is down"));
}

class Startup : public LegacyTest {
 protected:
  void SetUp() override {
    LegacyTest::SetUp();
    g_events.clear();
  }
  static void RegisterBridge() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Daskin_COM.Session", &key), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void UseLoaders(void (*services)(VormStatus&), void (*bridge)(VormStatus&)) {
    vorm::remote::RemoteDomainLoaders loaders;
    loaders.loadDataServiceDomains = services;
    loaders.loadBridgeDomains = bridge;
    vorm::remote::SetRemoteDomainLoaders(loaders);
  }
  static std::vector<std::string> Registered() {
    std::vector<std::string> names;
    KQ_TUnboundedCollection<VormDomainHandle>& list = GetDomainRegistry().getMainList();
    for (std::uint32_t i = 0; i < list.Length(); ++i) names.push_back(list.ItemAt(i)->getName().str());
    return names;
  }
  static std::vector<std::string> Load() {
    KQ_TUnboundedCollection<VormStatus> statuses;
    vorm::remote::LoadRegisteredDomains(statuses);
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < statuses.Length(); ++i) texts.push_back(statuses.ItemAt(i)->getText().str());
    return texts;
  }
  void TearDown() override {
    HKEY root = HKEY_CLASSES_ROOT;
    RegDeleteKeyA(root, "Daskin_COM.Session");
    LegacyTest::TearDown();
  }
};

TEST_F(Startup, DataServicesThenTheBridgeThenTheDescriptionFiles) {
  RegisterBridge();
  UseLoaders(&LoadServices, &LoadBridge);
  AddLibrary("Orchard");
  AddOrchardDescription();
  EXPECT_TRUE(Load().empty());
  EXPECT_EQ(g_events, (std::vector<std::string>{"data services", "bridge"}));
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Services", "Bridge1", "Orchard"}));
}

TEST_F(Startup, TheBridgeIsAskedOnlyWhenRegistered) {
  UseLoaders(&LoadServices, &LoadBridge);
  EXPECT_TRUE(Load().empty());
  EXPECT_EQ(g_events, (std::vector<std::string>{"data services"}));
}

TEST_F(Startup, AFailedBridgeLoadUnloadsItsDomainsAndSaysWhy) {
  RegisterBridge();
  UseLoaders(&LoadServices, &FailBridge);
  AddOrchardDescription();
  auto dialogs = vorm::testing::ScriptDialogs("messagebox ok text \"the bridge is down\"\n");
  EXPECT_TRUE(Load().empty());
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
  EXPECT_EQ(g_events, (std::vector<std::string>{"data services", "bridge", "clean Bridge1", "clean Bridge2"}));
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Services", "Orchard"}));
}

TEST_F(Startup, AFailedDataServicesLoadIsReportedAndSparesTheBridge) {
  RegisterBridge();
  UseLoaders(&FailServices, &LoadBridge);
  EXPECT_EQ(Load(), (std::vector<std::string>{"no data-services core"}));
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Bridge1"}));
}

TEST_F(Startup, EachDescriptionFileIsReadOrReportedAndTheOthersGoOn) {
  AddLibrary("Orchard");
  AddOrchardDescription("b-orchard.dom");
  const std::string bad = AddDescription("a-bad.dom", "domain Bad 1\n\nclass Broken.Name end_class\n");
  const std::string twice = AddDescription("c-twice.dom", "domain Orchard 9\n");
  AddDescription("d-ghost.DOM", "domain Ghost 1\nclass Spirit connector string Name end_class\n");
  AddDescription("notes.txt", "domain Notes 1\n");
  const std::vector<std::string> statuses = Load();
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0].rfind(Message(kMsgDomainFileNotRead, bad, Message(kMsgSchemaSyntaxError, bad, "3")), 0), 0u)
      << statuses[0];
  EXPECT_EQ(statuses[1], Message(kMsgDomainFileNotRead, twice, Message(kMsgDomainExists, "Orchard")));
  EXPECT_EQ(Registered(), (std::vector<std::string>{"Bad", "Orchard", "Ghost"}));

  // A domain without a library is registered; only its requests fail.
  QueryReply reply;
  VormStatus status;
  VormInformationQuery::makeQuery(VormString("Ghost"), VormString("#Refresh#"), reply, status);
  EXPECT_EQ(status.getText(), Message(kMsgDomainLibraryNotFound, "GHOST.DLL", domains_, "libGHOST.so"));
  // It names the file it looked for and the set-up that links it.
  for (const char* part : {"libGHOST.so", "vormsetup"})
    EXPECT_NE(status.getText().str().find(part), std::string::npos) << status.getText().str();
  status = VormStatus();
  VormInformationQuery::makeQuery(VormString("Orchard"), VormString("#Refresh#"), reply, status);
  EXPECT_TRUE(status.isOk());
}

TEST_F(Startup, AFileOfARegisteredDomainIsNotRead) {
  UseLoaders(&LoadServicesAsOrchard, nullptr);
  AddOrchardDescription("Orchard.dom");
  EXPECT_TRUE(Load().empty());
  EXPECT_EQ(Registered(), (std::vector<std::string>{"ORCHARD"}));
}

TEST_F(Startup, WithoutAHomeFolderNothingIsReadAndThatIsSaid) {
  vorm::base::ResetSettingOverrides();
  EXPECT_EQ(Load(), (std::vector<std::string>{Message(kMsgHomeFolderNotSet)}));
  EXPECT_TRUE(Registered().empty());
}

TEST_F(Startup, DomainsBeyondTheLibraryLimitAreNamed) {
  for (int i = 0; i <= kDomainLibraryLimit; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "D%02d", i);
    AddDescription(std::string(name) + ".dom", "domain " + std::string(name) + " 1\n");
  }
  EXPECT_EQ(Load(), (std::vector<std::string>{Message(kMsgTooManyDomainLibraries, "D32")}));
  EXPECT_EQ(Registered().size(), static_cast<std::size_t>(kDomainLibraryLimit + 1));
}

}  // namespace
}  // namespace vorm::legacy
