// Log-in on OPEN through the test adapter "Shelf", whose libraries want a
// user name and the password "secret": the log-in dialog answered from an
// answers file, cancelled, refused, silent log-in from the settings file,
// and no password in any text that leaves the locate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_scripted.h"
#include "commands/remoteschema.h"
#include "domains/loginprompt.h"
#include "remote/kdvi/kdvidomain.h"
#include "platform/kdvicore/tests/adapter/testadapter.h"
#include "platform/win/modules.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/related.h"
#include "remote/kdvi/session.h"
#include "remote/kdvi/startup.h"
#include "remote/kdvi/tests/kdvi_fixture.h"

namespace vorm::kdvitest {
namespace {

using vorm::win::ScriptedDriver;

constexpr const char* kSecret = "secret";
constexpr const char* kWrong = "guess";

std::string Login(const std::string& user, const std::string& password) {
  return "dialog 487\n  set 1728 \"" + user + "\"\n  set 1729 \"" + password + "\"\n  click ok\n";
}

std::shared_ptr<ScriptedDriver> AnswersFile(const std::string& script) {
  auto driver = ScriptedDriver::FromFile(vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/login.answers",
                                                                  script));
  vorm::win::SetDialogDriver(driver);
  return driver;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TranscriptText(const ScriptedDriver& driver) {
  std::string text;
  for (const auto& entry : driver.Transcript()) {
    text += entry.title + "\n" + entry.text + "\n" + entry.answer + "\n";
    for (const auto& step : entry.steps) text += step + "\n";
    for (const auto& control : entry.controls) text += control.text + "\n";
  }
  for (const auto& failure : driver.Failures()) text += failure + "\n";
  return text;
}

std::string CacheKeys() {
  std::string keys;
  for (bool byRequest : {true, false})
    for (const std::string& key : vorm::kdvi::KDVIObjectCache::instance().keys(byRequest)) keys += key + "\n";
  return keys;
}

struct KDVIObjectCacheCounts {
  std::size_t shelfRequests = 0;
  std::size_t shelfIdentifiers = 0;
  std::size_t others = 0;
};

KDVIObjectCacheCounts Counts() {
  KDVIObjectCacheCounts counts;
  for (bool byRequest : {true, false}) {
    for (const std::string& key : vorm::kdvi::KDVIObjectCache::instance().keys(byRequest)) {
      if (key.rfind("Shelf|", 0) != 0) {
        ++counts.others;
      } else {
        ++(byRequest ? counts.shelfRequests : counts.shelfIdentifiers);
      }
    }
  }
  return counts;
}

class LoginTest : public KdviDomainsTest {
 protected:
  // The library City, logged in, and its three books.
  static void OpenCityBooks(VormObject& city, VormObjectSet& books) {
    vorm::kdvi::RememberLogin("Shelf|Library(Name='City')", "reader", kSecret);
    VormStatus status;
    city = Open(Class("Shelf", "Library"), "City", status);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    city.getNaryRelatedObjects(books, Class("Shelf", "Library").findOwnNaryRelation("Books", status), status, "", "");
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    ASSERT_EQ(books.Length(), 3u);
  }
  void SetUp() override {
    KdviDomainsTest::SetUp();
    vorm::kdvi::ClearArtifactCache();
  }
  void TearDown() override {
    unsetenv("SarvSilentLogin");
    std::filesystem::remove(SettingsDirectory().str() + "/vorm.ini");
    KdviDomainsTest::TearDown();
  }
};

TEST_F(LoginTest, ARefusedLogInIsAskedAgainFromTheAnswersFileAndNoPasswordLeaves) {
  auto driver = AnswersFile(Login("reader", kWrong) + "messagebox ok\n" + Login("reader", kSecret));
  CapturedLog log;
  VormStatus status;
  VormObject city = Open(Class("Shelf", "Library"), "City", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
  EXPECT_EQ(driver->Transcript().size(), 3u);
  EXPECT_EQ(Value(city, "Name", status), "City");

  // The same log-in serves a later OPEN without asking.
  vorm::kdvi::ClearArtifactCache();
  vorm::testing::ScriptDialogs();
  VormObject again = Open(Class("Shelf", "Library"), "City", status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();

  VormStatus imageStatus;
  const std::string everything = log.text() + TranscriptText(*driver) + city.getObjectId().str() + "\n" +
                                 city.writeImage(imageStatus).str() + "\n" + again.writeImage(imageStatus).str() +
                                 "\n" + CacheKeys() + ReadAll(SettingsDirectory().str() + "/vorm.ini");
  EXPECT_EQ(everything.find(kSecret), std::string::npos) << everything;
  EXPECT_EQ(everything.find(kWrong), std::string::npos) << everything;
  EXPECT_NE(city.writeImage(imageStatus).str().find("Password='****'"), std::string::npos) << city.writeImage(imageStatus).c_str();

  // An object re-made from its masked identifier is the same artifact.
  vorm::kdvi::ClearArtifactCache();
  VormObject remade = Class("Shelf", "Library").getDomain().makeObjectFromId(Class("Shelf", "Library"),
                                                                             city.getObjectId(), status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(remade, "Name", status), "City");
}

TEST_F(LoginTest, AnObjectsConstructorArgumentsAreItsLocatorsKeysOnly) {
  vorm::kdvi::RememberLogin("Shelf|Library(Name='City')", "reader", kSecret);
  VormStatus status;
  VormObject city = Open(Class("Shelf", "Library"), "City", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  city.getConstructorArguments(status, arguments);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  ASSERT_EQ(arguments.Length(), 1u);
  EXPECT_EQ(arguments.ItemAt(0)->attribute().getName(), "Name");
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "City");
}

TEST_F(LoginTest, APendingLogInServesTheFirstRequestOfItsDomainOnly) {
  vorm::kdvi::SetPendingLoginDomain("Shelf");
  vorm::kdvi::SetPendingLoginUser("reader");
  vorm::kdvi::SetPendingLoginPassword(kSecret);
  VormStatus status;
  Open(Class("Shelf", "Library"), "City", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  // Kept once accepted, so a later request needs no dialog either.
  VormString user, password;
  ASSERT_TRUE(vorm::kdvi::RecallLogin("Shelf|Library(Name='City')", user, password));
  EXPECT_EQ(user, "reader");
  vorm::kdvi::ForgetLogin("Shelf|Library(Name='City')");
  vorm::kdvi::ClearArtifactCache();
  auto driver = AnswersFile("dialog 487\n  click cancel\n");
  Open(Class("Shelf", "Library"), "City", status);
  EXPECT_EQ(status.getCode(), kStatusRemoteReportNotPrepared);
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
}

// A program that installs no log-in prompt shows no dialog: the request
// ends as a cancelled log-in, and standard error says why.
TEST_F(LoginTest, WithoutAnInstalledPromptALogInEndsAsCancelledAndSaysWhy) {
  vorm::domains::SetLoginPromptFactory(nullptr);
  auto driver = vorm::testing::ScriptDialogs();
  CapturedLog log;
  VormStatus status;
  VormObject city = Open(Class("Shelf", "Library"), "City", status);
  EXPECT_TRUE(city.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusRemoteReportNotPrepared);
  EXPECT_TRUE(driver->Transcript().empty());
  EXPECT_NE(log.text().find("The log-in dialog is not available"), std::string::npos) << log.text();
}

// A prompt that could not be shown is no cancel: the attempts end without
// an object, and the OPEN fails as one that found none, naming its locator.
TEST_F(LoginTest, APromptThatCannotBeShownEndsTheLogInWithoutAnObject) {
  struct Unshown : vorm::domains::LoginPrompt {
    vorm::domains::LoginAnswer ask(VormString&, VormString&) override { return vorm::domains::LoginAnswer::kFailed; }
  };
  vorm::domains::SetLoginPromptFactory([](const VormString&) { return std::make_unique<Unshown>(); });
  VormStatus status;
  VormObject city = Open(Class("Shelf", "Library"), "City", status);
  EXPECT_TRUE(city.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusValueNotBound) << status.getText().c_str();
  EXPECT_EQ(status.getText().str().rfind(LoadResourceString(kMsgArtifactNotFound).str(), 0), 0u)
      << status.getText().c_str();
  EXPECT_NE(status.getText().str().find("Library(Name='City'"), std::string::npos) << status.getText().c_str();
}

// The question after a refused log-in offers the user name tried.
TEST_F(LoginTest, CancelEndsWithItsStatusAndARefusedPendingLogInIsNotKept) {
  vorm::kdvi::SetPendingLoginDomain("Shelf");
  vorm::kdvi::SetPendingLoginUser("reader");
  vorm::kdvi::SetPendingLoginPassword(kWrong);
  auto driver = AnswersFile("messagebox ok text \"The user name or password was not accepted.\"\ndialog 487\n  click cancel\n");
  VormStatus status;
  VormObject city = Open(Class("Shelf", "Library"), "City", status);
  EXPECT_TRUE(city.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusRemoteReportNotPrepared);
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
  const std::vector<vorm::win::TranscriptEntry> shown = driver->Transcript();
  ASSERT_EQ(shown.size(), 2u) << TranscriptText(*driver);
  std::string offered = "(no box 1728)";
  for (const vorm::win::ControlState& control : shown[1].controls)
    if (control.id == 1728) offered = control.text;
  EXPECT_EQ(offered, "reader");
  VormString user, password;
  EXPECT_FALSE(vorm::kdvi::RecallLogin("Shelf|Library(Name='City')", user, password));
}

// A log-in that was not typed (one handed over by the remote report, or
// remembered) and is refused: the first question again comes with why,
// and the one typed then serves.
TEST_F(LoginTest, ARefusedLogInNotTypedIsSaidWithTheFirstQuestionAgain) {
  const std::string wrongSaid = "messagebox ok text \"The user name or password was not accepted.\"\n";
  for (bool handedOver : {true, false}) {
    SCOPED_TRACE(handedOver ? "handed over" : "remembered");
    vorm::kdvi::ResetLogins();
    vorm::kdvi::ClearArtifactCache();
    if (handedOver) {
      vorm::kdvi::SetPendingLoginDomain("Shelf");
      vorm::kdvi::SetPendingLoginUser("reader");
      vorm::kdvi::SetPendingLoginPassword(kWrong);
    } else {
      vorm::kdvi::RememberLogin("Shelf|Library(Name='City')", "reader", kWrong);
    }
    auto driver = AnswersFile(wrongSaid + Login("reader", kSecret));
    VormStatus status;
    VormObject city = Open(Class("Shelf", "Library"), "City", status);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
    EXPECT_EQ(driver->Transcript().size(), 2u) << TranscriptText(*driver);
    EXPECT_EQ(TranscriptText(*driver).find(kWrong), std::string::npos);
  }
  // A log-in asked for the first time comes without a word.
  vorm::kdvi::ResetLogins();
  vorm::kdvi::ClearArtifactCache();
  auto driver = AnswersFile(Login("reader", kWrong) + wrongSaid + Login("reader", kSecret));
  VormStatus status;
  Open(Class("Shelf", "Library"), "City", status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
}

TEST_F(LoginTest, ASilentLogInReadsTheSettingsFile) {
  setenv("SarvSilentLogin", "true", 1);
  ASSERT_TRUE(WriteIniSetting("City", "UserName", "reader"));
  ASSERT_TRUE(WriteIniSetting("City", "Password", kSecret));
  VormStatus status;
  VormObject city = Open(Class("Sarv", "Library"), "City", status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(city.isUndefined());
}

TEST_F(LoginTest, ARefusedSilentLogInFallsBackToTheDialogOnceThenFails) {
  setenv("SarvSilentLogin", "TRUE", 1);
  ASSERT_TRUE(WriteIniSetting("City", "UserName", "reader"));
  ASSERT_TRUE(WriteIniSetting("City", "Password", "stale"));
  auto driver = AnswersFile("messagebox ok\n" + Login("reader", kWrong) + "messagebox ok\n");
  VormStatus status;
  VormObject city = Open(Class("Sarv", "Library"), "City", status);
  EXPECT_TRUE(city.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusValueNotBound) << status.getText().c_str();
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
  EXPECT_EQ(driver->Transcript().size(), 3u);
  EXPECT_EQ(status.getText().str().find(kWrong), std::string::npos);
}

TEST_F(LoginTest, AnOpenInsideAContainerBindsTheDomainToItOnce) {
  vorm::kdvi::RememberLogin("Shelf|Library(Name='City')", "reader", kSecret);
  auto load = [](const char* code, VormStatus& status) {
    VormClass book = Class("Shelf", "Book");
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(Argument(Class("Shelf", "Library"), "Name", "City", VormValue::String));
    arguments.Append(Argument(book, "Code", code, VormValue::String));
    GetRemoteSchemaServices().loadKdviClassSchema(book, arguments, VormObject::ConnectorMode, status);
    return book;
  };
  VormStatus status;
  load("B1", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormDomainHandle shelf("Shelf", status);
  auto* domain = dynamic_cast<vorm::kdvi::VormKDVIDomain*>(shelf.getDomain());
  ASSERT_NE(domain, nullptr);
  IArtifactPtr root = domain->getRootArtifact();
  ASSERT_TRUE(root);
  EXPECT_EQ(std::string(static_cast<const char*>(root->GetType()->GetName())), "Library");
  // A second book of the same library keeps the classes made.
  VormClass book = load("B2", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(book.isNull());
  RestartDomains();
}

// Refresh Domains cleans every domain: a domain rooted in a library
// forgets the library's classes, and the next OPEN of the library roots it
// there again, its own classes (Room) with it.
TEST_F(LoginTest, AnOpenAfterACleanRootsTheDomainInItsLibraryAgain) {
  vorm::kdvi::RememberLogin("Shelf|Library(Name='City')", "reader", kSecret);
  const auto open = [](VormStatus& status) {
    VormClass library = Class("Shelf", "Library");
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(Argument(library, "Name", "City", VormValue::String));
    GetRemoteSchemaServices().loadKdviClassSchema(library, arguments, VormObject::ConnectorMode, status);
  };
  VormStatus status;
  VormDomainHandle shelf("Shelf", status);
  for (const char* round : {"first OPEN", "OPEN after the clean"}) {
    open(status);
    ASSERT_TRUE(status.isOk()) << round << ": " << status.getText().c_str();
    VormClass room(shelf, "Room", status);
    EXPECT_TRUE(status.isOk()) << round << ": " << status.getText().c_str();
    Class("Shelf", "Library").findOwnNaryRelation("Rooms", status);
    EXPECT_TRUE(status.isOk()) << round << ": " << status.getText().c_str();
    CleanAllDomains();
    // The domain's classes come from the core's domain again: the library's
    // Rooms, which the core now lists with them, are no failure.
    VormClass(shelf, "Library", status);
    EXPECT_TRUE(status.isOk()) << round << ": " << status.getText().c_str();
  }
  RestartDomains();
}

TEST_F(LoginTest, ChangeReportsRefreshTheCachedArtifactsOfTheirDomainOnly) {
  auto state = reinterpret_cast<vorm::kdvitest::AdapterStateFunction>(
      GetProcAddress(LoadLibraryA(VORM_KDVI_TEST_ADAPTER), vorm::kdvitest::kAdapterStateExport))();
  ASSERT_NE(state, nullptr);
  vorm::kdvi::RememberLogin("Shelf|Library(Name='City')", "reader", kSecret);
  VormStatus status;
  Open(Class("Shelf", "Library"), "City", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  Open(Class("Folvan", "File"), kSample + "/notes.txt", status);
  KDVIObjectCacheCounts before = Counts();
  ASSERT_EQ(before.shelfRequests, 1u);

  // A change of the library: acknowledged, the library's own request and
  // the domain's identifiers dropped.
  state->resourceState = 5;
  vorm::kdvi::RefreshDomain("Shelf", status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Counts().shelfRequests, 0u);
  EXPECT_EQ(Counts().shelfIdentifiers, 0u);
  EXPECT_EQ(Counts().others, before.others);

  // The whole domain out of date: the domain is cleaned while its entries
  // are walked.
  Open(Class("Shelf", "Library"), "City", status);
  state->resourceState = 3;
  vorm::kdvi::RefreshDomain("Shelf", status);
  state->resourceState = 0;
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Counts().shelfRequests + Counts().shelfIdentifiers, 0u);
  EXPECT_EQ(Counts().others, before.others);
}

TEST_F(LoginTest, ACoreThatIsNotRegisteredIsNamedInsteadOfCrashing) {
  VormString id = Open(Class("Folvan", "File"), kSample + "/notes.txt", *std::make_unique<VormStatus>()).getObjectId();
  CleanAllDomains();
  vorm::kdvi::ReleaseDataServicesSession();
  DestroyAllDomains();
  ASSERT_EQ(CallServerEntry(VORM_KDVI_CORE, "DllUnregisterServer"), S_OK);
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"KDVICore.Session\"\n");
  // At start-up: a core that is not installed means no data-service
  // domains, quietly (on purpose: it is no failure of the start-up).
  VormStatus status;
  vorm::kdvi::StartDataServiceDomains(status);
  EXPECT_TRUE(status.isOk());
  // An object re-made from its identifier: the message, then a failed object.
  EXPECT_THROW(vorm::kdvi::LocateArtifactByID(id), VormStatus);
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
  EXPECT_EQ(driver->Transcript().size(), 1u);

  ASSERT_EQ(RegisterLibrary(VORM_KDVI_CORE), S_OK);
  vorm::testing::ScriptDialogs();
  vorm::kdvi::StartDataServiceDomains(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
}

TEST_F(LoginTest, AnObjectReachedThroughARelationIsMadeAgainFromItsIdentifier) {
  VormStatus status;
  VormObject city;
  VormObjectSet books;
  ASSERT_NO_FATAL_FAILURE(OpenCityBooks(city, books));
  const VormString dune = books.ItemAt(0)->getObjectId();
  const VormString emma = books.ItemAt(1)->getObjectId();
  ASSERT_NE(dune.str().find("Password='****'"), std::string::npos) << dune.c_str();
  const VormClass book = Class("Shelf", "Book");
  auto remake = [&](const VormString& id, VormStatus& result) {
    vorm::kdvi::ClearArtifactCache();
    return book.getDomain().makeObjectFromId(book, id, result);
  };

  // In this process the OPEN's log-in serves the library's books.
  VormObject again = remake(dune, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(Value(again, "Title", status), "Dune");

  // In a new process (a stored write image) the log-in is asked for, a
  // refused one again; the accepted one then serves the next book.
  vorm::kdvi::ResetLogins();
  CapturedLog log;
  auto driver = AnswersFile(Login("reader", kWrong) + "messagebox ok\n" + Login("reader", kSecret));
  VormObject remade = remake(dune, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_FALSE(driver->Failed()) << TranscriptText(*driver);
  EXPECT_EQ(driver->Transcript().size(), 3u);
  EXPECT_EQ(Value(remade, "Title", status), "Dune");
  vorm::testing::ScriptDialogs();
  EXPECT_EQ(Value(remake(emma, status), "Title", status), "Emma");
  const std::string everything = log.text() + TranscriptText(*driver) + CacheKeys() + remade.getObjectId().str();
  EXPECT_EQ(everything.find(kSecret), std::string::npos) << everything;
  EXPECT_EQ(everything.find(kWrong), std::string::npos) << everything;

  // Cancelled: the object is not made, with the cancel's status.
  vorm::kdvi::ResetLogins();
  auto cancelled = AnswersFile("dialog 487\n  click cancel\n");
  remake(dune, status);
  EXPECT_EQ(status.getCode(), kStatusRemoteReportNotPrepared);
  EXPECT_FALSE(cancelled->Failed()) << TranscriptText(*cancelled);
}

// An identifier follows what identifies the artifact now: a key the tool
// changes shows in the next one, still without the password.
TEST_F(LoginTest, AnIdentifierFollowsAKeyTheToolChanged) {
  auto state = reinterpret_cast<vorm::kdvitest::AdapterStateFunction>(
      GetProcAddress(LoadLibraryA(VORM_KDVI_TEST_ADAPTER), vorm::kdvitest::kAdapterStateExport))();
  VormObject city;
  VormObjectSet books;
  ASSERT_NO_FATAL_FAILURE(OpenCityBooks(city, books));
  const std::string emma = books.ItemAt(1)->getObjectId().str();
  ASSERT_NE(emma.find("Book(Code='B2')"), std::string::npos) << emma;
  state->recoded["B2"] = "B7";
  const std::string recoded = books.ItemAt(1)->getObjectId().str();
  state->recoded.clear();
  EXPECT_NE(recoded.find("Book(Code='B7')"), std::string::npos) << recoded;
  EXPECT_EQ(recoded.find(kSecret), std::string::npos) << recoded;
  EXPECT_EQ(books.ItemAt(1)->getObjectId().str(), emma);
}

TEST_F(LoginTest, AnObjectIsShownInItsToolWhenTheToolCanShowIt) {
  auto state = reinterpret_cast<vorm::kdvitest::AdapterStateFunction>(
      GetProcAddress(LoadLibraryA(VORM_KDVI_TEST_ADAPTER), vorm::kdvitest::kAdapterStateExport))();
  ASSERT_NE(state, nullptr);
  VormStatus status;
  VormObject city;
  VormObjectSet books;
  ASSERT_NO_FATAL_FAILURE(OpenCityBooks(city, books));
  // The adapter's calls of the process, earlier tests' among them.
  auto shown = [&](const std::string& title) {
    return std::count(state->calls.begin(), state->calls.end(), "ShowDetails(" + title + ")");
  };
  const auto before = shown("Dune");
  books.ItemAt(0)->display(status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(shown("Dune"), before + 1);
  // A tool that declines says so.
  books.ItemAt(2)->display(status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText().str(),
            LoadResourceString(kMsgWhileShowingArtifact).str() + LoadResourceString(kMsgArtifactNotShown).str());
  // An artifact its tool cannot show: nothing happens, and nothing fails.
  const std::size_t calls = state->calls.size();
  city.display(status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(state->calls.size(), calls);
}

}  // namespace
}  // namespace vorm::kdvitest
