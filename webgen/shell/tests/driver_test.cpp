// The generation driver's passes before the body walk, over small pages
// whose command spans are written by hand: which OPEN arguments the object
// ids bind (and to which OPEN), what an unattended request reports when
// nothing binds, the page saved with the bound commands; and which external
// domains' schemas are loaded, once, and what their failures report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/connector.h"
#include "commands/remoteschema.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "webgen/page/tests/pagefixture.h"
#include "webgen/shell/errorreport.h"
#include "webgen/shell/pagegenerator.h"

namespace vorm::webgen::testing {
namespace {

constexpr const char* kEmptyStore = "C:shop:Shop:Store:StoreName=^S";
constexpr const char* kBoundStore = "C:shop:Shop:Store:StoreName=^SMain";

class DriverPassTest : public PageTest {
 protected:
  // A page with one paragraph holding a span per command.
  void LoadCommands(const std::vector<std::string>& commands) {
    std::string body;
    for (const std::string& command : commands) body += "<span VormQuery=\"" + command + "\">x</span>";
    LoadXml("<html><head></head><body><p>" + body + "</p></body></html>");
  }
  VormStatus Run(const std::string& objectIds, bool interactive) {
    report = std::make_unique<ErrorReport>(path_);
    PageGenerator generator(document_, *report, nullptr, interactive);
    generator.setPagePath(path_);
    if (!objectIds.empty()) {
      generator.SetObjectIds(objectIds);
      generator.SetDomainName("Shop");
    }
    const VormStatus status = generator.RunGeneration();
    // The passes leave the page in memory; the request saves it when they are done.
    document_->save(_variant_t(document_->Geturl()));
    return status;
  }
  // The commands of the page on disk, joined by "|".
  std::string SavedCommands() {
    Reload();
    std::string texts;
    for (const NodePtr& span : Nodes("//span[@VormQuery]")) texts += (texts.empty() ? "" : "|") + Query(span);
    return texts;
  }

  std::unique_ptr<ErrorReport> report;
};

TEST_F(DriverPassTest, ObjectIdsBindTheOpenOfTheirDomainAndClassOnly) {
  struct Case {
    const char* open;
    const char* ids;
    int code;  // 0: the run succeeds
    const char* saved;
  } cases[] = {
      // Filled arguments are left alone, whatever the ids say.
      {kBoundStore, "", 0, kBoundStore},
      {kBoundStore, "Shop:Store:StoreName=Other", 0, kBoundStore},
      // Items that name every argument (in any case) are bound by name,
      // other items left out; else they are bound by place (on purpose:
      // named items say which value is which).
      {kEmptyStore, "Shop:Store:StoreName=Main", 0, kBoundStore},
      {kEmptyStore, "Shop:Store:Code=S1,StoreName=Main", 0, kBoundStore},
      {kEmptyStore, "Shop:Store:code=S1,storename=Main", 0, kBoundStore},
      {kEmptyStore, "Shop:Store:key=Main", 0, kBoundStore},
      {kEmptyStore, "Shop:Store:key=Main,Code=S1", 0, kBoundStore},
      // Of several objects, the OPEN takes the one of its class.
      {kEmptyStore, "Shop:Person:Name=Ann|Store:key=Main", 0, kBoundStore},
      {kEmptyStore, "Shop:Store:key=Main|Person:Name=Ann", 0, kBoundStore},
      // Another domain's or another class's object binds nothing, and
      // nobody is there to ask: on purpose, the run ends with a record
      // instead of showing the editor.
      {kEmptyStore, "", kStatusNotAvailable, kEmptyStore},
      {kEmptyStore, "Folvan:Store:key=Main", kStatusNotAvailable, kEmptyStore},
      {kEmptyStore, "Shop:Person:Name=Ann", kStatusNotAvailable, kEmptyStore},
      // The class name inside another object's values or class names is
      // no object of that class (on purpose: the class is matched whole).
      {kEmptyStore, "Shop:Person:Name=Store", kStatusNotAvailable, kEmptyStore},
      {kEmptyStore, "Shop:Storehouse:key=Main", kStatusNotAvailable, kEmptyStore},
      {kEmptyStore, "Shop:Person:Name=Store|Store:key=Main", 0, kBoundStore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.open) + " with " + c.ids);
    LoadCommands({c.open});
    const VormStatus status = Run(c.ids, false);
    EXPECT_EQ(status.isOk() ? 0 : status.getCode(), c.code) << status.getText();
    EXPECT_EQ(report->records().size(), c.code ? 1u : 0u);
    EXPECT_EQ(SavedCommands(), c.saved);
  }
}

TEST_F(DriverPassTest, EachOpenTakesItsOwnObject) {
  const std::string person = "C:p:Shop:Person:Name=^S";
  LoadCommands({kEmptyStore, person});
  const VormStatus status = Run("Shop:Person:Name=Ann|Store:key=Main", false);
  EXPECT_TRUE(status.isOk()) << status.getText() << (report->hasRecords() ? report->records()[0].str() : "");
  EXPECT_EQ(SavedCommands(), std::string(kBoundStore) + "|C:p:Shop:Person:Name=^SAnn");
}

TEST_F(DriverPassTest, AClassWithConstructorArgumentsOnlyIsBoundToThem) {
  VormStatus status;
  new vorm::testing::FlaggedDomain(status, "Files", false, false, false);
  LoadCommands({"C:r:Files:Root:Filename="});
  EXPECT_TRUE(Run("Files:Root:path=/data/a.txt", false).isOk());
  EXPECT_TRUE(report->records().empty());
  VormStatus read;
  Connector saved(read, VormString(SavedCommands().c_str()));
  ASSERT_TRUE(read.isOk()) << read.getText();
  EXPECT_EQ(saved.getArgumentPath().str(), "/data/a.txt");
}

TEST_F(DriverPassTest, AnUnreadableOpenEndsTheRunWithARecord) {
  LoadCommands({"C:x:Shop:Nothing:Name=^S", "F:r:Shop:Thing::Title:SAAA:"});
  const VormStatus status = Run("", false);
  EXPECT_FALSE(status.isOk());
  ASSERT_EQ(report->records().size(), 1u);
  EXPECT_NE(report->records()[0].str().find(status.getText().str()), std::string::npos) << report->records()[0];
}

// An interactive request asks for an argument left empty in the OPEN
// editor, without a word-processor document behind it; the page is
// generated with the answer, and a cancelled question ends the run
// quietly with the page as it was.
TEST_F(DriverPassTest, AnInteractiveRequestAsksForAnEmptyOpenArgumentInTheOpenEditor) {
  struct Case {
    const char* answers;
    bool answered;
  } cases[] = {
      {"dialog 408\n  cell 1030 0 2 Main\n  click ok\n", true},
      {"dialog 408\n  click cancel\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    LoadTemplate(std::string("{OPEN|") + kEmptyStore + "}Stock\r" +
                 RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>") + "\rEnd");
    BuildSpans();
    auto dialogs = vorm::testing::ScriptDialogs(c.answers);
    const VormStatus status = Run("", true);
    EXPECT_FALSE(dialogs->Failed()) << dialogs->TranscriptText();
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    EXPECT_TRUE(report->records().empty()) << report->records()[0].str();
    // The instances of the store the answer named, with their titles.
    const std::string titles = Texts("//span[@VormQuery][starts-with(@VormQuery,'Shop:')]//span[@VormQuery]");
    // The page on disk, as the question left it.
    const std::string saved = SavedCommands();
    const std::string open = saved.substr(0, saved.find('|'));
    if (c.answered) {
      EXPECT_TRUE(status.isOk()) << status.getText();
      EXPECT_EQ(open, kBoundStore);
      EXPECT_EQ(titles, "Lamp|alpha|Beta|Gamma");
    } else {
      EXPECT_EQ(status.getCode(), kStatusUserCancelled);
      EXPECT_EQ(open, kEmptyStore);
    }
  }
}

// ------------------------------------------------------ the prompted values

constexpr const char* kPromptedLimit = "S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::Title:S\\x06";
constexpr const char* kFixedLimit = "S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::Title:SLamp";

TEST_F(DriverPassTest, AnsweredConditionValuesAreWrittenIntoThePage) {
  LoadCommands({kBoundStore, kPromptedLimit, kFixedLimit});
  auto dialogs = vorm::testing::ScriptDialogs("dialog 1508\n  select 1735 #0\n  set 1701 \"Lamp\"\n  click ok\n");
  Run("", true);
  EXPECT_FALSE(dialogs->Failed()) << dialogs->TranscriptText();
  EXPECT_EQ(dialogs->Transcript().size(), 1u);
  EXPECT_EQ(SavedCommands(), std::string(kBoundStore) + "|" + kFixedLimit + "|" + kFixedLimit);
}

TEST_F(DriverPassTest, AnUnattendedRequestReportsTheValuesItCannotAsk) {
  LoadCommands({kBoundStore, kPromptedLimit, kFixedLimit});
  // The body walk reports these loose LIMITs too; the prompt is reported once.
  Run("", false);
  const std::string notAsked = FormatResourceString(kMsgConditionNotAsked, VormString("l")).str();
  EXPECT_EQ(std::count_if(report->records().begin(), report->records().end(),
                          [&](const VormString& record) { return record.str().find(notAsked) != std::string::npos; }),
            1);
  EXPECT_EQ(SavedCommands(), std::string(kBoundStore) + "|" + kPromptedLimit + "|" + kFixedLimit);
}

// ------------------------------------------------- a root the ids open

// The roots asked for by value; "root" makes the class Folder (argument
// Path) known in the domain, as a data-services domain rooted at a
// database or project gets its classes from it.
std::vector<std::string>& RootsAsked() {
  static std::vector<std::string> asked;
  return asked;
}

bool OpenFolderRoot(const VormDomainHandle& domain, const VormString& value) {
  RootsAsked().push_back(value.str());
  if (value.str() != "root") return false;
  VormStatus known;
  VormClass(domain, "Folder", known);
  if (known.isOk()) return true;
  KQ_TUnboundedCollection<VormAttribute> arguments;
  arguments.Append(VormAttribute("Path", VormValue::String, VormClass::undefinedClass()));
  KQ_TUnboundedCollection<VormClass> none;
  domain.getDomain()->addRemoteClass("Folder", arguments, arguments, arguments, true, none, "", "", nullptr, nullptr);
  return true;
}

TEST_F(DriverPassTest, AnOpenOfAClassTheRootMakesKnownReadsOnceTheIdsRootIsOpen) {
  VormStatus status;
  new vorm::testing::FlaggedDomain(status, "Data", true, true, false);
  ASSERT_TRUE(status.isOk());
  RemoteSchemaServices services;
  services.resolveKdviOpenClass = OpenFolderRoot;
  services.loadKdviClassSchema = [](const VormClass&, const KQ_TCollection<VormAttributeValue>&, int,
                                    VormStatus& loaded) { loaded = OkStatus(); };
  SetRemoteSchemaServices(services);
  constexpr const char* kEmptyFolder = "C:d:Data:Folder:Path=^S";
  struct Case {
    const char* ids;
    std::vector<std::string> asked;
    const char* saved;  // nullptr: the run fails with the OPEN's own status
  } cases[] = {
      // Ids that do not name a root of a registered domain open none.
      {"", {}, nullptr},
      {"Data:Folder:Path=", {}, nullptr},
      {"Data:Folder", {}, nullptr},
      {"Nowhere:Folder:Path=root", {}, nullptr},
      {"Data:Folder:Path=elsewhere", {"elsewhere"}, nullptr},
      // The first item's value names the root; the OPEN then reads and binds.
      {"Data:Folder:Path=root,Mode=r", {"root"}, "C:d:Data:Folder:Path=^Sroot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    RootsAsked().clear();
    LoadCommands({kEmptyFolder});
    const VormStatus run = Run(c.ids, false);
    EXPECT_EQ(RootsAsked(), c.asked);
    EXPECT_EQ(SavedCommands(), c.saved ? c.saved : kEmptyFolder);
    if (c.saved) continue;
    EXPECT_FALSE(run.isOk());
    EXPECT_EQ(report->records().size(), 1u);
  }
  SetRemoteSchemaServices(RemoteSchemaServices());
}

// ------------------------------------------------------- the schema loads

// The schema loads of external domains, counted by domain; a domain named
// "Broken" fails to load, one named "Refused" has its log-in cancelled.
std::vector<std::string>& Loads() {
  static std::vector<std::string> loads;
  return loads;
}

void CountingLoader(const VormClass& cls, const KQ_TCollection<VormAttributeValue>&, int, VormStatus& status) {
  Loads().push_back(cls.getDomain().getName().str());
  const std::string name = cls.getDomain().getName().str();
  status = name == "Broken"    ? VormStatus(kStatusNotAvailable, "schema")
           : name == "Refused" ? VormStatus(kStatusUserCancelled, kMsgLoginCancelled)
                               : OkStatus();
}

class SchemaLoadTest : public DriverPassTest {
 protected:
  void SetUp() override {
    DriverPassTest::SetUp();
    RemoteSchemaServices services;
    services.loadLegacySchema = CountingLoader;
    SetRemoteSchemaServices(services);
    Loads().clear();
    ForgetLoadedSchemas();
    folder = vorm::testing::NewFolder("data");
  }
  void TearDown() override {
    SetRemoteSchemaServices(RemoteSchemaServices());
    ForgetLoadedSchemas();
    DriverPassTest::TearDown();
  }
  static void AddExternalDomain(const std::string& name) {
    VormStatus status;
    new vorm::testing::FlaggedDomain(status, VormString(name.c_str()), true, false, false);
    ASSERT_TRUE(status.isOk()) << status.getText();
  }
  static std::string Open(const std::string& domain, const std::string& path) {
    return "C:r:" + domain + ":Root:Filename=" + path;
  }
  std::string folder;
};

TEST_F(SchemaLoadTest, EachExternalDomainLoadsOnceAndAgainOnlyWithOtherArguments) {
  AddExternalDomain("Ext");
  AddExternalDomain("Other");
  LoadCommands({Open("Ext", folder), Open("Other", folder), Open("Ext", folder), kBoundStore});
  EXPECT_TRUE(Run("", false).isOk());
  EXPECT_TRUE(report->records().empty());
  EXPECT_EQ(Loads(), (std::vector<std::string>{"Ext", "Other"}));

  // A later request with the same arguments loads nothing; changed ones load again.
  Loads().clear();
  EXPECT_TRUE(Run("", false).isOk());
  EXPECT_TRUE(Loads().empty());
  const std::string elsewhere = vorm::testing::NewFolder("elsewhere");
  LoadCommands({Open("Ext", elsewhere), Open("Other", folder)});
  EXPECT_TRUE(Run("", false).isOk());
  EXPECT_EQ(Loads(), std::vector<std::string>{"Ext"});
}

// A domain that lets go of its schema when it is cleaned, as the remote
// domains do: its clean forgets the OPEN the schema was loaded with.
class CleanedDomain : public vorm::testing::FlaggedDomain {
 public:
  using FlaggedDomain::FlaggedDomain;
  void clean() override { setSchemaConnector(VormString()); }
};

// The schema loaded for an OPEN is taken for current only while the domain
// still holds it and the OPEN names the same file: a clean since (Refresh
// Domains, or a refresh that found the whole domain changed) or a relative
// file name read from another page's folder loads it again.
TEST_F(SchemaLoadTest, AnEqualOpenLoadsAgainAfterACleanOrFromAnotherFolder) {
  VormStatus status;
  new CleanedDomain(status, "Ext", true, false, false);
  ASSERT_TRUE(status.isOk());
  const auto page = [&](const std::string& file) {
    LoadCommands({Open("Ext", file), kBoundStore});
    vorm::testing::WriteFile(std::filesystem::path(path_).parent_path().string() + "/data.dat", "");
  };
  page("data.dat");
  EXPECT_TRUE(Run("", false).isOk());
  EXPECT_EQ(Loads(), std::vector<std::string>{"Ext"});
  EXPECT_EQ(VormDomainHandle("Ext", status).getSchemaConnector(), VormString(Open("Ext", "data.dat").c_str()));

  const struct {
    const char* what;
    std::function<void()> between;
    std::vector<std::string> loads;
  } cases[] = {
      {"the same page again", [] {}, {}},
      {"after a clean", [] { CleanAllDomains(); }, {"Ext"}},
      {"a page in another folder", [&] { page("data.dat"); }, {"Ext"}},
      {"the other page again", [] {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loads().clear();
    c.between();
    EXPECT_TRUE(Run("", false).isOk());
    EXPECT_EQ(Loads(), c.loads);
  }
}

// What a schema load that fails does to the run: a failed load is
// recorded, the pass goes on to the other domains and the run ends after
// it with the load's failure; a file argument that names nothing ends the
// run (code 38, its record naming the file); a cancelled log-in ends the
// pass and the run (code 64) without a record. A run that ends in the pass
// walks nothing: the DISPLAY after the OPENs keeps its placeholder.
TEST_F(SchemaLoadTest, AFailedLoadAMissingFileOrACancelledLogInEndsTheRunUnwalked) {
  for (const char* name : {"Ext", "Broken", "Refused"}) AddExternalDomain(name);
  const struct {
    const char* what;
    std::vector<std::string> opens;
    int code;
    const char* record;  // what the one record holds; nullptr: no record
    std::vector<std::string> loads;
    const char* shown;  // the DISPLAY's text afterwards
  } cases[] = {
      {"a load that succeeds", {Open("Ext", folder)}, 0, nullptr, {"Ext"}, "Main"},
      {"a failed load", {Open("Broken", folder), Open("Ext", folder)}, kStatusNotAvailable, "schema",
       {"Broken", "Ext"}, "x"},
      {"a missing file", {Open("Ext", folder + "/missing.dat"), Open("Broken", folder)}, kStatusUnusableArgument,
       "missing.dat", {}, "x"},
      {"a cancelled log-in", {Open("Refused", folder), Open("Ext", folder)}, kStatusUserCancelled, nullptr,
       {"Refused"}, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loads().clear();
    ForgetLoadedSchemas();
    std::vector<std::string> commands = c.opens;
    commands.push_back(kBoundStore);
    commands.push_back("F:shop:Shop:Store::StoreName:SAAA:");
    LoadCommands(commands);
    EXPECT_EQ(Run("", false).getCode(), c.code);
    EXPECT_EQ(Loads(), c.loads);
    EXPECT_EQ(Texts("//span[starts-with(@VormQuery,'F:')]"), c.shown);
    if (!c.record) {
      EXPECT_TRUE(report->records().empty()) << report->records()[0];
      continue;
    }
    ASSERT_EQ(report->records().size(), 1u);
    EXPECT_NE(report->records()[0].str().find(c.record), std::string::npos) << report->records()[0];
  }
}

// The 33rd external domain of a page, and the OPENs after it, load no
// schema, and that fails nothing.
TEST_F(SchemaLoadTest, DomainsBeyondTheLimitAreNotLoadedAndFailNothing) {
  std::vector<std::string> opens;
  for (size_t i = 0; i <= kMaxSchemaDomains; ++i) {
    AddExternalDomain("Ext" + std::to_string(i));
    opens.push_back(Open("Ext" + std::to_string(i), folder));
  }
  opens.push_back(Open("Ext0", vorm::testing::NewFolder("later")));
  LoadCommands(opens);
  EXPECT_TRUE(Run("", false).isOk());
  EXPECT_EQ(Loads().size(), kMaxSchemaDomains);
  EXPECT_TRUE(report->records().empty()) << report->records()[0];
}

}  // namespace
}  // namespace vorm::webgen::testing
