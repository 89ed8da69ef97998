// The classes a bridge domain reads from the bridge's types, over a fixture
// of its own: base types before the types derived from them (a base reached
// twice made once), members ordered, renamed and hidden by the domain's
// alias file, members of one name, a member that cannot be made shown and
// skipped; a clean; and the rooting of the four tools' domains at the artifact a
// stored OPEN's first argument names.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "domains/domain.h"
#include "domains/extensionfile.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "remote/alias/aliasfile.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/domain.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/roots.h"
#include "remote/bridge/session.h"
#include "remote/bridge/tests/bridgeserver.h"

namespace {

using namespace vorm::remote;

// Bottom derives from Left and Right, both from Top, and is listed first;
// its own properties name one member twice in two letter cases.
constexpr const char* kFixture = R"({"domains": [
  {"name": "Layers", "description": "Layered types",
   "types": [
     {"name": "Bottom", "bases": ["Left", "Right"], "properties": ["Zeta", "Alpha", "Mid", "MID"],
      "relationships": [
        {"name": "Up", "multiplicity": 0, "target": "Top"},
        {"name": "Many", "multiplicity": 3, "target": "Top"},
        {"name": "Broken", "multiplicity": 1, "target": "Top", "declaredBy": "Ghost"},
        {"name": "Below", "multiplicity": 1, "target": "Bottom"}]},
     {"name": "Top", "properties": ["Name"]},
     {"name": "Left", "bases": ["Top"], "properties": ["Width"]},
     {"name": "Right", "bases": ["Top"], "properties": ["Height"]}],
   "artifacts": []},
  {"name": "Zelt", "description": "Models",
   "types": [
     {"name": "Model", "properties": ["Name"],
      "connector": [{"name": "Model", "source": "Zelt", "arguments": [
        {"name": "Path", "type": "Model", "key": true, "kind": 3}]}]},
     {"name": "Part", "properties": ["Name"]}],
   "artifacts": [
     {"id": "a", "type": "Model", "keys": {"Path": "/models/a.mdl"}, "values": {"Name": "A"},
      "types": ["Model"]},
     {"id": "a1", "type": "Model", "container": "a", "keys": {"Path": "/models/a1.mdl"}, "values": {"Name": "A1"},
      "types": ["Model"]}]},
  {"name": "Murrel", "description": "Change requests",
   "types": [
     {"name": "MurqDatabase", "properties": ["Name"],
      "connector": [{"name": "MurqDatabase", "source": "Murrel", "arguments": [
        {"name": "Name", "type": "MurqDatabase", "key": true, "kind": 0}]}]},
     {"name": "Request", "properties": ["Title"]}],
   "artifacts": [
     {"id": "main", "type": "MurqDatabase", "keys": {"Name": "a.mdl"}, "values": {"Name": "Main"},
      "types": ["MurqDatabase"]}]},
  {"name": "Sealed", "description": "A type whose properties the bridge cannot list",
   "types": [{"name": "Bin", "properties": ["Label"], "unreadable": ["properties"],
              "relationships": [{"name": "Next", "multiplicity": 0, "target": "Bin"}]}],
   "artifacts": []},
  {"name": "Tangled", "description": "A type whose base the bridge does not know",
   "types": [{"name": "Knot", "bases": ["Ghost"], "properties": ["Label"]}], "artifacts": []},
  {"name": "Stray", "description": "A connector argument of a type the domain does not have",
   "types": [{"name": "Crate", "properties": ["Label"],
              "connector": [{"name": "Crate", "source": "Stray", "arguments": [
                {"name": "Name", "type": "Crate", "key": true, "kind": 0},
                {"name": "Hint", "type": "Nowhere", "kind": 0}]}]}],
   "artifacts": []},
  {"name": "Loose", "description": "A type whose relationships the bridge cannot list",
   "types": [{"name": "Loop", "properties": ["Label"], "unreadable": ["relationships"]}], "artifacts": []},
  {"name": "Gorvane", "description": "Test projects",
   "login": {"userName": "ann", "password": "pw"},
   "types": [
     {"name": "Project", "properties": ["Name"],
      "connector": [
        {"name": "Project", "source": "Gorvane", "arguments": [
          {"name": "Path", "type": "Project", "key": true, "kind": 3}]},
        {"name": "Server", "source": "Gorvane", "arguments": [
          {"name": "UserName", "type": "Project", "kind": 6},
          {"name": "Password", "type": "Project", "kind": 7}]}]}],
   "artifacts": [
     {"id": "p", "type": "Project", "keys": {"Path": "/models/p.prj"}, "values": {"Name": "P"},
      "types": ["Project"]}]}]})";

constexpr const char* kLayersAliases =
    "[Right]\n"
    "[Bottom]\n"
    "Zeta\n"
    "HIDE.Alpha\n"
    "Up=Upward\n";

class BridgeSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const std::string home = vorm::testing::NewFolder("home");
    home_ = home;
    // Deliberately in the bridge's own folder, which its domains read for
    // their names and order as their registration reads it for HIDE.
    std::filesystem::create_directories(home + "/domains/daskin");
    vorm::testing::WriteFile(home + "/domains/daskin/Layers.als", kLayersAliases);
    BindSettingOverride("VORM_HOME", home.c_str());
    ResetAliasHome();
    RegisterBridgeServer(vorm::testing::WriteFile(vorm::testing::NewFolder("fixture") + "/layers.json", FixtureText()));
    saved_ = std::cerr.rdbuf(log_.rdbuf());
    StartBridgeForTest();
  }
  void TearDown() override {
    std::cerr.rdbuf(saved_);
    StopBridgeForTest();
    UnregisterBridgeServer();
    SetCurrentDocumentPath(VormString());
    vorm::base::ResetSettingOverrides();
    ResetAliasHome();
    CoUninitialize();
    vorm::base::ResetResourceStrings();
  }

  // The bridge's data for the test.
  virtual const char* FixtureText() const { return kFixture; }

  static VormDomainHandle Domain(const char* name) { return RegisteredDomain(name); }
  template <class Item>
  static std::vector<std::string> Names(const KQ_TCollection<Item>& items) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < items.Length(); ++i) names.push_back(items.ItemAt(i)->getName().c_str());
    return names;
  }
  int Count(const std::string& line) const {
    int count = 0;
    const std::string text = log_.str();
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
  }

  std::string home_;
  std::ostringstream log_;
  std::streambuf* saved_ = nullptr;
  LoginDialogInstalled loginDialog_;
};

TEST_F(BridgeSchemaTest, TypesBecomeClassesOrderedAndNamedByTheAliasFile) {
  // The one member that cannot be made is shown once and skipped.
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"Layers.Bottom.Broken\"\n");
  VormDomainHandle layers = Domain("Layers");
  KQ_TUnboundedCollection<VormClass>& classes = layers.getDomain()->getClasses();
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  EXPECT_FALSE(driver->Failed());
  // Sections of the alias file first, in its order; the rest by name. Top,
  // reached directly and through two bases, is made once.
  EXPECT_EQ(Names(classes), (std::vector<std::string>{"Right", "Bottom", "Left", "Top"}));

  VormStatus status;
  VormClass bottom(layers, "Bottom", status);
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(bottom.getImmediateSuperclasses().Length(), 2u);
  // Zeta named first, Alpha hidden, the rest by lower-cased name; of Mid
  // and MID the later wins, and Name, inherited along two roads, is one.
  EXPECT_EQ(Names(bottom.getAttributes()), (std::vector<std::string>{"Zeta", "Height", "MID", "Name", "Width"}));
  // A multiplicity of 3 defines nothing, silently; the broken relation is
  // left out and the next one made.
  EXPECT_EQ(Names(bottom.getUnaryRelations()), (std::vector<std::string>{"Up"}));
  EXPECT_EQ(Names(bottom.getNaryRelations()), (std::vector<std::string>{"Below"}));
  EXPECT_EQ(std::string(bottom.findOwnUnaryRelation("Up", status).getAlias().c_str()), "Upward");
}

TEST_F(BridgeSchemaTest, ListsTheBridgeCannotGiveAreReportedAsWhatWasBeingDone) {
  const std::string collecting = LoadResourceString(kMsgBridgeCollectingMembers).c_str();
  const std::string walking = LoadResourceString(kMsgBridgeWalkingTypes).c_str();
  struct Case {
    const char* domain;
    const char* cls;
    std::string shown;  // the one warning, by its opening words
    bool loads;
  };
  const Case cases[] = {
      // Properties that cannot be listed are left out; the class stays.
      {"Sealed", "Bin", collecting + "Bin", true},
      // A walk of the types or a relationship list that fails ends the load.
      {"Tangled", "Knot", walking + "Tangled", false},
      {"Loose", "Loop", collecting + "Loop", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain);
    auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"" + c.shown + "\"\n");
    VormStatus status;
    VormClass cls(Domain(c.domain), c.cls, status);
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
    EXPECT_EQ(status.isOk(), c.loads) << status.getText().c_str();
    if (!c.loads) continue;
    EXPECT_TRUE(cls.getAttributes().IsEmpty());
    EXPECT_EQ(Names(cls.getUnaryRelations()), (std::vector<std::string>{"Next"}));
  }
}

// Every argument of a connector template must name a type of the domain,
// the ones not kept included: one that names none fails the class's
// arguments, which is shown; the class itself loads.
TEST_F(BridgeSchemaTest, AConnectorArgumentOfATypeWithoutAClassFailsTheArguments) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"Stray.Crate Arguments\"\n");
  VormStatus status;
  VormClass crate(Domain("Stray"), "Crate", status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
}

// A domain's alias file with a line that does not parse: the start-up
// names the file and the line, in a message and in the log, and the HIDE
// of the file still holds, so the domain is not registered; the other
// domains are.
TEST_F(BridgeSchemaTest, AnAliasFileLineThatDoesNotParseIsNamedAtStartUpAndItsHideHolds) {
  StopBridgeForTest();
  const std::string file = home_ + "/domains/daskin/Sealed.als";
  vorm::testing::WriteFile(file, "[Sealed]\nHIDE\n[broken\n");
  ResetAliasHome();
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"" + file + ", line 3\"\n");
  StartBridgeForTest();
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  EXPECT_EQ(Count("*** Warning: The alias file " + file + ", line 3"), 1) << log_.str();
  VormStatus status;
  VormDomainHandle sealed("Sealed", status);
  EXPECT_FALSE(status.isOk()) << "a hidden domain is not registered";
  EXPECT_TRUE(Domain("Zelt").getDomain());
}

// Domains whose bridge answers no type collection, or an empty one.
class TypelessBridgeTest : public BridgeSchemaTest {
 protected:
  const char* FixtureText() const override {
    return R"({"domains": [{"name": "Void", "description": "No type collection", "types": null},
                           {"name": "Bare", "description": "An empty type collection", "types": []}]})";
  }
};

// A domain without types loads no class: why is shown once, when its
// classes are first asked for, and the domain stays registered, empty.
TEST_F(TypelessBridgeTest, ADomainWithoutTypesLoadsNoClassAndSaysWhy) {
  struct Case {
    const char* domain;
    const char* shown;
  } cases[] = {
      {"Void", "theArtifactTypes is NULL, domain: Void"},
      {"Bare", "theArtifactTypes is empty, domain Bare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain);
    auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"" + std::string(c.shown) + "\"\n");
    VormDomainHandle domain = Domain(c.domain);
    EXPECT_TRUE(domain.getDomain()->getClasses().IsEmpty());
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
    EXPECT_TRUE(domain.getDomain()->getClasses().IsEmpty()) << "asked again, nothing more is shown";
  }
}

TEST_F(BridgeSchemaTest, ACleanForgetsTheLoadedOpenAndTheClasses) {
  VormDomainHandle zelt = Domain("Zelt");
  VormStatus status;
  VormClass(zelt, "Model", status);
  ASSERT_TRUE(status.isOk());
  zelt.setSchemaConnector("Zelt:Model:/models/a.mdl");
  zelt.getDomain()->clean();
  EXPECT_TRUE(zelt.getSchemaConnector().isEmpty()) << "a later OPEN would skip loading the schema again";
  EXPECT_FALSE(zelt.getDomain()->isSchemaLoaded());
  VormClass(zelt, "Model", status);
  EXPECT_TRUE(status.isOk()) << "the next use loads the classes again";
}

TEST_F(BridgeSchemaTest, AStoredOpenRootsTheFourToolsDomainsAtTheArtifactItNames) {
  SetCurrentDocumentPath("/models/plan.docx");
  struct Case {
    const char* domain;
    const char* value;
    bool rooted;
    const char* unrootedClass;  // a type the domain offers and the root does not
  };
  const Case cases[] = {
      {"Zelt", "missing.mdl", false, nullptr},
      // A file name is made absolute from the document's folder.
      {"Zelt", "a.mdl", true, "Part"},
      // The tracker's database name goes as it is typed.
      {"Murrel", "a.mdl", true, "Request"},
      // Not one of the four tools.
      {"Layers", "a.mdl", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domain) + " " + c.value);
    const int cleansBefore = Count(std::string("--- Domain clean: remote domain ") + c.domain);
    EXPECT_EQ(SelectBridgeDomainRoot(Domain(c.domain), c.value), c.rooted);
    VormDaskinDomain* domain = BridgeDomainLoader::instance().findDomain(c.domain);
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(bool(domain->getRootArtifact()), c.rooted);
    if (!c.rooted) continue;
    EXPECT_EQ(Count(std::string("--- Domain clean: remote domain ") + c.domain), cleansBefore + 1);
    VormStatus status;
    VormClass(Domain(c.domain), c.unrootedClass, status);
    EXPECT_FALSE(status.isOk()) << "the classes come from the root";
    // The same root again roots again.
    EXPECT_TRUE(SelectBridgeDomainRoot(Domain(c.domain), c.value));
    EXPECT_EQ(Count(std::string("--- Domain clean: remote domain ") + c.domain), cleansBefore + 2);
  }
}

// Extension files that do not read leave one log line after the rooting:
// the status's code as its message says it, then its text.
TEST_F(BridgeSchemaTest, AnExtensionFileThatDoesNotReadIsLoggedByItsCodesMessage) {
  SetCurrentDocumentPath("/models/plan.docx");
  const std::string home = EnvironmentVariable("VORM_HOME").getValue().str();
  vorm::testing::WriteFile(home + "/domains/DOMAIN.EXT", "CLASS\n");
  VormStatus expected;
  LoadDomainExtensions(expected, "Zelt");
  ASSERT_FALSE(expected.isOk());
  EXPECT_TRUE(SelectBridgeDomainRoot(Domain("Zelt"), "a.mdl"));
  const std::string line = expected.getCodeMessage().str() + ": " + expected.getText().str();
  EXPECT_NE(log_.str().find(line), std::string::npos) << log_.str();
}

TEST_F(BridgeSchemaTest, AnOpenInsideAModelRootsItsDomainAtTheTopContainer) {
  VormStatus status;
  VormClass model(Domain("Zelt"), "Model", status);
  ASSERT_TRUE(status.isOk());
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(*model.getConnectorArguments().ItemAt(0), VormString("/models/a1.mdl")));
  LoadBridgeDynamicSchema(model, arguments, VormObject::ConnectorMode, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  IBridgeArtifactPtr root = BridgeDomainLoader::instance().findDomain("Zelt")->getRootArtifact();
  ASSERT_TRUE(root);
  EXPECT_EQ(std::string(static_cast<const char*>(root->GetDisplayName())), "a");
}

TEST_F(BridgeSchemaTest, ALogInCancelledWhileRootingAnswersFalseQuietly) {
  auto driver = vorm::testing::ScriptDialogs("dialog 487\n  click cancel\n");
  EXPECT_FALSE(SelectBridgeDomainRoot(Domain("Gorvane"), "/models/p.prj"));
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  EXPECT_FALSE(driver->Failed()) << "no status is shown";
  EXPECT_FALSE(BridgeDomainLoader::instance().findDomain("Gorvane")->getRootArtifact());
}

}  // namespace
