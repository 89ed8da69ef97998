// Reports generated over each kind of remote domain, started in the test
// process as the add-in starts them: the file-system domain of the data
// services, the bridge's domains and a legacy domain, each opened by an OPEN
// and read by a DISPLAY, log-ins refused once and then answered from an
// answers file. The password of a log-in must show in nothing the run
// leaves behind: the saved report's parts, any other file written beside
// it, the log and the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "document/documentmap.h"
#include "domains/domainhandle.h"
#include "document/gendoc.h"
#include "generator/core/bridgereload.h"
#include "generator/core/generator.h"
#include "generator/core/remotetests/remotedomainstest.h"
#include "generator/core/tests/generatortest.h"
#include "platform/bridge/fixture.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_clipboard.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/application.h"
#include "platform/word/om/documents.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/session.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/startup.h"
#include "remote/kdvi/tests/kdvi_fixture.h"
#include "remote/legacy/domainstartup.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

namespace fs = std::filesystem;
using namespace vorm::generator;

// The passwords of the bridge fixture's Modelling and of the test adapter.
constexpr const char* kBridgeSecret = "s3cret-Pw";
constexpr const char* kShelfSecret = "secret";
const std::string kSample = VORM_SOURCE_DIR "/examples/files";

std::string Display(const std::string& field) { return "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">"; }

std::string LoginEntry(const std::string& user, const std::string& password) {
  return "dialog 487\n  set 1728 \"" + user + "\"\n  set 1729 \"" + password + "\"\n  click ok\n";
}

// The log-in refused once, then given again with the right password.
// The password typed first, which the domain refuses.
constexpr const char* kRefusedPassword = "Wr0ng-guess";

std::string RefusedThenAnswered(const std::string& user, const std::string& password, const std::string& refusal) {
  return LoginEntry(user, kRefusedPassword) + "messagebox ok" + refusal + "\n" + LoginEntry(user, password);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every part of a saved document; any other file as it is.
std::string Contents(const fs::path& file) {
  if (file.extension() != ".docx") return ReadAll(file.string());
  const auto package = vorm::word::docx::Package::Read(file.string());
  std::string text;
  for (const std::string& part : package.partNames()) text += "[" + part + "]\n" + package.data(part) + "\n";
  return text;
}

class RemoteReportTest : public RemoteDomainsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RemoteDomainsTest::SetUp());
    // The data services with the file-system adapter and the test adapter
    // "Shelf", whose libraries want the password "secret".
    for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN, VORM_KDVI_TEST_ADAPTER})
      ASSERT_EQ(vorm::kdvitest::RegisterLibrary(library), S_OK) << library;
    // The bridge, fed from its test fixture.
    ASSERT_EQ(vorm::kdvitest::RegisterLibrary(VORM_BRIDGE_SERVER), S_OK);
    vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kFixtureValue,
                                   BridgeFixture().c_str());
    // The legacy Orchard library and its description file.
    fs::create_symlink(VORM_ORCHARD_LIBRARY, home + "/domains/" + vorm::win::LinuxLibraryName("Orchard.DLL"));
    fs::copy_file(VORM_LEGACY_DATA "/orchard.dom", home + "/domains/orchard.dom");

    ASSERT_NO_FATAL_FAILURE(StartDataServices());
    VormStatus status;
    vorm::remote::StartBridgeDomains(status);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    KQ_TUnboundedCollection<VormStatus> statuses;
    vorm::remote::LoadRegisteredDomains(statuses);
    ASSERT_EQ(statuses.Length(), 0u) << statuses.ItemAt(0)->getText();
  }
  // The bridge's fixture file, read when its session starts.
  virtual std::string BridgeFixture() { return VORM_BRIDGE_FIXTURES "/bridge.json"; }
  void StopOtherServers() override {
    vorm::remote::StopBridgeDomains();
    vorm::remote::ForgetBridgeCredentials();
  }

  // Builds the template, saves it and generates its report with the log-in
  // answered from an answers file; the report's main text.
  std::string Generate(const std::string& layout, const std::string& login) {
    Build(layout);
    driver = vorm::testing::AnswerDialogsFromFile(login);
    const std::string path = GenerateSaved("Remote");
    if (path.empty()) return "<no report>";
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
    return MainText();
  }

  std::shared_ptr<vorm::win::ScriptedDriver> driver;
};

const std::string kTemplate =
    "File<OPEN|C:f:Folvan:File:FilePath=^S" + kSample + "/notes.txt> " + Display("F:f:Folvan:File::SimpleName:SAAA:") +
    "\rBox<OPEN|C:b:Archive:Box:Name=^SBlue> " + Display("F:b:Archive:Box::Label:SAAA:") +
    "\rGarden<OPEN|C:g:Orchard:Garden:Name=^SNorth Field> " + Display("F:g:Orchard:Garden::Name:SAAA:") +
    "\rElement<OPEN|C:m:Modelling:Element:Id=^SE-1> " + Display("F:m:Modelling:Element::Name:SAAA:") +
    "\rEnd\r";

TEST_F(RemoteReportTest, AnOpenOverEachKindOfRemoteDomainFillsTheReport) {
  const std::string text = Generate(kTemplate, RefusedThenAnswered("ann", kBridgeSecret, " text \"refused the log-in\""));
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_EQ(text, "File{C} notes.txt/Box{C} Blue box/Garden{C} North Field/Element{C} Wall/End//");
}

// The bridge's fixture with the model's key naming a file that exists.
class BridgeModelFileTest : public RemoteReportTest {
 protected:
  std::string BridgeFixture() override {
    const std::string models = vorm::testing::NewFolder("models");
    model = vorm::testing::WriteFile(models + "/plan.mdl", "model");
    std::string fixture = ReadAll(VORM_BRIDGE_FIXTURES "/bridge.json");
    const std::string key = "/models/plan.mdl";
    fixture.replace(fixture.find(key), key.size(), model);
    fs::copy_file(VORM_BRIDGE_FIXTURES "/plan.png", models + "/plan.png");
    return vorm::testing::WriteFile(models + "/bridge.json", fixture);
  }

  std::string model;
};

std::string ModelReport(const std::string& path) {
  return "Model<OPEN|C:m:Modelling:Model:Path=^S" + path + "> " + Display("F:m:Modelling:Model::Size:SAAA:") +
         "\rEnd\r";
}

TEST_F(BridgeModelFileTest, ABridgeOpenWhoseKeyIsAFileNameLoadsItsSchemaAndFillsTheReport) {
  // The key as the OPEN editor writes it beside the template: relative to
  // the template's folder, a sibling of the model's.
  const std::string relative = "../" + fs::path(model).parent_path().filename().string() + "/plan.mdl";
  const std::string text =
      Generate(ModelReport(relative), RefusedThenAnswered("ann", kBridgeSecret, " text \"refused the log-in\""));
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
  EXPECT_EQ(text, "Model{C} 7/End//") << driver->TranscriptText();
  const std::string again = Generate(ModelReport(relative), "");
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  EXPECT_EQ(again, "Model{C} 7/End//") << driver->TranscriptText();
}

// The sample the set-up program gives a fresh installation's bridge.
class ShippedBridgeSampleTest : public RemoteReportTest {
 protected:
  std::string BridgeFixture() override { return VORM_SOURCE_DIR "/home/bridge/sample.json"; }
};

TEST_F(ShippedBridgeSampleTest, AnOpenByTheSamplesPlainKeysFillsTheReport) {
  // Its keys are names, not files: nothing on the disk is looked for.
  const std::string text =
      Generate("Box<OPEN|C:b:Archive:Box:Name=^SBlue> " + Display("F:b:Archive:Box::Label:SAAA:") + "\rEnd\r", "");
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
  EXPECT_EQ(text, "Box{C} Blue box/End//");
  // The report's copy of the bridge OPEN's mark stands for a bridge OPEN,
  // which the bridge binds again through its session.
  EXPECT_NE(Comments().find("=<DUMMY_WOA_OPEN>"), std::string::npos) << Comments();
}

TEST_F(RemoteReportTest, ABridgeOpenWhoseKeyNamesNoFileIsRefusedBeforeTheBridgeIsAsked) {
  // No log-in is asked for: the run says only that no report was made, and why.
  Generate(ModelReport("/models/plan.mdl"), "messagebox ok\n");
  EXPECT_EQ(result.getCode(), kStatusUnusableArgument);
  EXPECT_EQ(result.getText(),
            VormStatus(kStatusUnusableArgument, kMsgArgumentPathMissing, "/models/plan.mdl").getText());
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
}

// Before a command that needs the bridge's data, its domains are loaded
// again when none is registered, and left as they are while they are and
// the bridge's session holds.
TEST_F(RemoteReportTest, ARefreshLoadsTheBridgeDomainsWhenNoneIsRegistered) {
  using namespace vorm::generator;
  ASSERT_TRUE(HasFlaggedDomains());
  const std::uint32_t loaded = GetDomainRegistry().getMainList().Length();
  VormStatus status;
  RefreshBridgeDomains(status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), loaded);
  ReloadFlaggedDomains();
  ASSERT_FALSE(HasFlaggedDomains());
  RefreshBridgeDomains(status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_TRUE(HasFlaggedDomains());
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), loaded);
}

// A refresh the bridge fails (its server went away) keeps the bridge's
// failure for the caller and leaves no bridge domain registered: both of
// the two registered, or none when they were dropped before; the other
// domains stay.
TEST_F(RemoteReportTest, AFailedBridgeRefreshLeavesNoBridgeDomain) {
  using namespace vorm::generator;
  const auto bridgeDomains = [] {
    int count = 0;
    auto& domains = GetDomainRegistry().getMainList();
    for (std::uint32_t i = 0; i < domains.Length(); ++i) count += domains[i].isDaskinDomain() ? 1 : 0;
    return count;
  };
  ASSERT_EQ(bridgeDomains(), 2);
  const std::uint32_t others = GetDomainRegistry().getMainList().Length() - 2;
  const auto gone = [](const char* value) {
    vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kGoneValue, value);
  };
  for (const bool droppedBefore : {false, true}) {
    SCOPED_TRACE(droppedBefore ? "none registered" : "both registered");
    if (droppedBefore) ReloadFlaggedDomains();
    gone("1");
    VormStatus status;
    ReloadAllRemoteDomains(status);
    gone("");
    EXPECT_FALSE(status.isOk());
    EXPECT_NE(status.getText().str().find(LoadResourceString(kMsgBridgeLoadingDomains).str()), std::string::npos)
        << status.getText().c_str();
    EXPECT_FALSE(HasFlaggedDomains());
    EXPECT_EQ(GetDomainRegistry().getMainList().Length(), others);
  }
  // The bridge back, a refresh registers its domains again.
  VormStatus status;
  ReloadAllRemoteDomains(status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(bridgeDomains(), 2);
}

// A value the file-system domain refuses to read is marked with the
// domain's own reason after the message that it could not be read: for a
// file too large to read as text, its size and the limit. A file within
// the limit gives its text, and a failure of another kind keeps its text.
TEST_F(RemoteReportTest, AValueTheDomainRefusesIsMarkedWithTheDomainsReason) {
  vorm::kdvitest::SetFolvanTextLimit(40);
  const auto open = [](const char* alias, const std::string& file) {
    return std::string("<OPEN|C:") + alias + ":Folvan:File:FilePath=^S" + kSample + "/" + file + ">";
  };
  const std::string text = Generate("Notes" + open("n", "notes.txt") + " " + Display("F:n:Folvan:File::Text:SAAA:") +
                                        "\rFinal" + open("r", "report.final.txt") + " " +
                                        Display("F:r:Folvan:File::Text:SAAA:") + "\rLogo" + open("l", "notes.txt") +
                                        " " + Display("F:l:Folvan:File::Image:GAA:") + "\rEnd\r",
                                    "messagebox no\n");
  ASSERT_EQ(report.statusTexts.size(), 2u) << text;
  const auto notRead = [](const char* attribute) {
    return VormStatus(kStatusNotAvailable, kMsgAttributeNotRead, "Folvan", attribute).getText().str() + " ";
  };
  EXPECT_EQ(report.statusTexts[0], notRead("Text") + "File too large to read as text: " + kSample +
                                       "/notes.txt (67 bytes; the limit is 40 bytes)");
  EXPECT_EQ(report.statusTexts[1].rfind(notRead("Image") + "No picture can be made of " + kSample + "/notes.txt: ", 0),
            0u)
      << report.statusTexts[1];
  EXPECT_EQ(text, "Notes{C} /Final{C} Final report, second revision.//Logo{C} /End//");
  // The file made for the picture that could not be drawn goes with it.
  const fs::path drawn = fs::path(std::getenv("USER_DATA")) / "temp/Folvan/Remote.images";
  EXPECT_FALSE(fs::exists(drawn)) << drawn;
  vorm::kdvitest::SetFolvanTextLimit(0);
}

// The bridge's fixture with notes of the boxes as formatted text, which a
// report pastes from the clipboard: the bridge answers their texts and puts
// nothing there.
class FormattedNotesTest : public RemoteReportTest {
 protected:
  std::string BridgeFixture() override {
    std::string fixture = ReadAll(VORM_BRIDGE_FIXTURES "/bridge.json");
    const auto replace = [&](const std::string& from, const std::string& to) {
      const size_t at = fixture.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      fixture.replace(at, from.size(), to);
    };
    replace("\"properties\": [\"Label\"]", "\"properties\": [\"Label\", \"NotesFormattedText\"]");
    replace("{\"Label\": \"Blue box\"}", "{\"Label\": \"Blue box\", \"NotesFormattedText\": \"\"}");
    replace("{\"Label\": \"Red box\"}", "{\"Label\": \"Red box\", \"NotesFormattedText\": \"Some notes\"}");
    return vorm::testing::WriteFile(vorm::testing::NewFolder("notes") + "/bridge.json", fixture);
  }
};

// A formatted-text DISPLAY whose domain put nothing on the clipboard writes
// nothing: neither the template text the generator itself last moved
// through the clipboard nor the user's clipboard, which is given back at
// the end.
TEST_F(FormattedNotesTest, AFormattedTextThatPutNothingOnTheClipboardWritesNothing) {
  vorm::testing::SetClipboardText("the user's");
  std::string layout;
  for (const char* box : {"Blue", "Red"}) {
    const std::string notes = std::string("F:") + box + ":Archive:Box::NotesFormattedText:SAAA:";
    layout += std::string("Box<OPEN|C:") + box + ":Archive:Box:Name=^S" + box + "> Note: <DISPLAY|" + notes +
              ">text<ENDDISP|" + notes + "> (end)\r";
  }
  const std::string text = Generate(layout + "End\r", "");
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
  EXPECT_EQ(text, "Box{C} Note:  (end)/Box{C} Note:  (end)/End//");
  EXPECT_EQ(vorm::testing::ClipboardText(), "the user's");
  // No question came (a marked error would have asked for a summary).
  EXPECT_TRUE(driver->Transcript().empty()) << driver->TranscriptText();
}

// The bridge's fixture with its box domain named "WOA": a template that
// opens it has the bridge checked, bound again through its moniker and its
// domains loaded again before the run when its session is not usable.
class WoaBridgeTest : public RemoteReportTest {
 protected:
  std::string BridgeFixture() override {
    std::string fixture = ReadAll(VORM_BRIDGE_FIXTURES "/bridge.json");
    const std::string from = "\"name\": \"Archive\"";
    const size_t at = fixture.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) fixture.replace(at, from.size(), "\"name\": \"WOA\"");
    return vorm::testing::WriteFile(vorm::testing::NewFolder("woa") + "/bridge.json", fixture);
  }
  static void ServerGone(bool gone) {
    vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kGoneValue,
                                   gone ? "1" : "");
  }
};

// A run whose bridge session went away: found lost by the run's check and
// let go without a word; while the server stays away the run ends with the
// bridge's failure to load its domains, told once, and leaves none of them;
// once it is back a run binds a new session and fills the report. An edit
// command's quiet refresh that found the session lost in between leaves the
// next run the same road; when no session can be made at all (the server's
// library is gone), the run's binding says the bridge is not available and
// the run ends with the binding's failure.
TEST_F(WoaBridgeTest, ARunOverASessionWhoseServerWentAwayFailsCleanlyOrBindsAgain) {
  const std::string layout = "Box<OPEN|C:b:WOA:Box:Name=^SBlue> " + Display("F:b:WOA:Box::Label:SAAA:") + "\rEnd\r";
  const std::string libraryKey = "CLSID\\{AB27C3F9-46F8-487E-ACBD-75CA841EA8B2}\\InprocServer32";
  std::string library;
  ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, libraryKey, "", library));
  enum class Outcome { kFilled, kNotLoaded, kNotBound };
  struct Row {
    const char* what;
    bool refreshedWhileGone;  // an edit command's refresh ran while the server was away
    bool goneAtRun;
    bool libraryGone;
    Outcome outcome;
  } rows[] = {
      {"the server away at the run", false, true, false, Outcome::kNotLoaded},
      {"the server back before the run", false, false, false, Outcome::kFilled},
      {"lost at an edit command, the server back for the run", true, false, false, Outcome::kFilled},
      {"lost at an edit command, the server still away", true, true, false, Outcome::kNotLoaded},
      {"lost at an edit command, no session can be made", true, false, true, Outcome::kNotBound},
  };
  const std::string notAvailable = LoadResourceString(kMsgBridgeNotAvailable).str();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A working session and the domains, from the ProgID as at start-up.
    ReloadFlaggedDomains();
    vorm::remote::ReleaseBridgeSession();
    VormStatus loaded;
    ReloadAllRemoteDomains(loaded);
    ASSERT_TRUE(loaded.isOk()) << loaded.getText().c_str();
    ASSERT_TRUE(HasFlaggedDomains());
    auto quiet = vorm::testing::ScriptDialogs();
    ServerGone(true);
    if (row.refreshedWhileGone) {
      VormStatus refreshed;
      RefreshBridgeDomains(refreshed);
      EXPECT_FALSE(refreshed.isOk());
      EXPECT_FALSE(HasFlaggedDomains());
    }
    ServerGone(row.goneAtRun);
    EXPECT_TRUE(quiet->Transcript().empty()) << "a lost session is let go without a word: " << quiet->TranscriptText();
    if (row.libraryGone)
      vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, libraryKey, "", folder + "/no-such-bridge.so");
    // A run that fails tells the user why, once; a binding that fails says
    // first that the bridge is not available.
    std::string dialogs;
    if (row.outcome == Outcome::kNotBound) dialogs = "messagebox ok text " + vorm::win::Quote(notAvailable) + "\n";
    if (row.outcome != Outcome::kFilled) dialogs += "messagebox ok text \"remote data bridge\"\n";
    const std::string text = Generate(layout, dialogs);
    ServerGone(false);
    vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, libraryKey, "", library);
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
    switch (row.outcome) {
      case Outcome::kFilled:
        EXPECT_TRUE(result.isOk()) << result.getText().str();
        EXPECT_EQ(text, "Box{C} Blue box/End//");
        EXPECT_TRUE(HasFlaggedDomains());
        EXPECT_TRUE(vorm::remote::IsMonikerBridgeSession());
        break;
      case Outcome::kNotLoaded:
        EXPECT_EQ(result.getCode(), kStatusNotAvailable) << result.getText().str();
        EXPECT_NE(result.getText().str().find(LoadResourceString(kMsgBridgeLoadingDomains).str()), std::string::npos)
            << result.getText().str();
        break;
      case Outcome::kNotBound:
        EXPECT_EQ(result.getCode(), kStatusNotAvailable) << result.getText().str();
        EXPECT_EQ(result.getText().str().rfind(LoadResourceString(kMsgBridgeMonikerFailed).str(), 0), 0u)
            << result.getText().str();
        EXPECT_EQ(vorm::remote::GetBridgeSessionState(), vorm::remote::BridgeSessionState::kNone);
        break;
    }
    if (row.outcome != Outcome::kFilled) {
      EXPECT_EQ(text, "<no report>");
      EXPECT_FALSE(HasFlaggedDomains());
    }
    for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
    report.markers.clear();
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

std::string Section(const std::string& repeat, const std::string& body) {
  return "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">" + body + "<ENDREP|R:" + repeat + "><ENDMAST|M:" + repeat +
         ">";
}

// The file-system domain draws a picture into the user-data folder's temp
// folder; the report links to its own copy beside it, so the drawn file
// goes when the run ends, run after run.
TEST_F(RemoteReportTest, APictureDrawnForTheReportLeavesNothingInTheTempFolder) {
  const std::string image = "F:logo:Folvan:File::Image:GAA:";
  const std::string layout = "Logo<OPEN|C:logo:Folvan:File:FilePath=^S" + kSample + "/pictures/logo.png> <DISPLAY|" +
                             image + ">x<ENDDISP|" + image + ">\rEnd\r";
  const fs::path drawn = fs::path(std::getenv("USER_DATA")) / "temp/Folvan/Remote.images";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Generate(layout, "");
    ASSERT_TRUE(result.isOk()) << result.getText().str();
    for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
    report.markers.clear();
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(folder + "/RemoteRpt.docx.pictures")) copies += entry.is_regular_file();
    EXPECT_EQ(copies, 1u);
    EXPECT_FALSE(fs::exists(drawn)) << drawn;
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(RemoteReportTest, ThePasswordShowsInNothingTheRunLeaves) {
  // A block per book of the logged-in library: each block's LINK names its
  // object, whose image carries the log-in masked.
  const std::string text =
      Generate("Library<OPEN|C:l:Shelf:Library:Name=^SCity>\r" +
                   Section("r:Shelf:Book:l:Shelf:Library:N=Books:", Display("F:r:Shelf:Book::Title:SAAA:") + "\r") +
                   "End\r",
               RefusedThenAnswered("reader", kShelfSecret, ""));
  ASSERT_TRUE(result.isOk()) << result.getText().str();
  for (const std::string& marker : report.markers) ADD_FAILURE() << marker;
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_EQ(text, "Library{C}/{C}Dune/{C}Emma/{C}Ulysses/End//");
  std::string everything = log->str() + driver->TranscriptText();
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) everything += Contents(entry.path());
  const std::string ini = SettingsDirectory().str() + "/vorm.ini";
  if (fs::exists(ini)) everything += ReadAll(ini);
  // The report's own parts were read, and its LINKs name the books.
  for (const char* part : {"[word/document.xml]", "[word/comments.xml]", "[docProps/core.xml]", "[docProps/custom.xml]"})
    EXPECT_NE(everything.find(part), std::string::npos) << part;
  EXPECT_NE(everything.find("Password='****'"), std::string::npos) << everything;
  EXPECT_EQ(everything.find(kShelfSecret), std::string::npos) << everything;
  EXPECT_EQ(everything.find(kRefusedPassword), std::string::npos) << everything;
}

}  // namespace
}  // namespace gentest
