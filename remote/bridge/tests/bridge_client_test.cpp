// The bridge client over the bridge server and its test fixture: the
// session, the object cache, the OPEN of bridge objects with their log-in,
// values and pictures, and that no password leaves the process's memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/graphic.h"
#include "platform/bridge/fixture.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/processfiles.h"
#include "platform/win/registry.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/tests/bridgeserver.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/objectcache.h"
#include "remote/bridge/open.h"
#include "remote/bridge/session.h"
#include "remote/bridge/values.h"

namespace {

using namespace vorm::remote;

constexpr const char* kSecret = "s3cret-Pw";
const std::string kPlanId = "Modelling|Model(Path='/models/plan.mdl')|Server(Host='modelhost',UserName='ann',Password='****')";

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

class BridgeClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc")); }
  static void TearDownTestSuite() { vorm::base::ResetResourceStrings(); }

  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override {
    ResetBridgeSession();
    ForgetBridgeCredentials();
    UnregisterBridgeServer();
    CoUninitialize();
  }

  static void RegisterBridge() { RegisterBridgeServer(); }

  static IBridgeTypePtr Type(const std::string& domain, const std::string& name) {
    IBridgeDomainCollectionPtr domains = GetBridgeSession()->GetDomains();
    for (long d = 0; d < domains->GetCount(); ++d) {
      if (Text(domains->GetItem(_variant_t(d))->GetName()) != domain) continue;
      IBridgeTypeCollectionPtr types = domains->GetItem(_variant_t(d))->GetArtifactTypes();
      for (long i = 0; i < types->GetCount(); ++i)
        if (Text(types->GetItem(_variant_t(i))->GetName()) == name) return types->GetItem(_variant_t(i));
    }
    return nullptr;
  }

  static BridgeOpenRequest PlanRequest(bool needsLogin = true) {
    BridgeOpenRequest request;
    request.type = Type("Modelling", "Model");
    request.needsLogin = needsLogin;
    request.domainAlias = "Modelling";
    request.arguments.push_back({"Path", "Model", "/models/plan.mdl", true});
    return request;
  }

  static VormStatus Failure(const std::function<void()>& call) {
    try {
      call();
    } catch (const VormStatus& status) {
      return status;
    }
    return VormStatus();
  }

 private:
  LoginDialogInstalled loginDialog_;
};

std::string LoginEntry(const std::string& password) {
  return "dialog 487\n  set 1728 \"ann\"\n  set 1729 \"" + password + "\"\n  click ok\n";
}

// --- Session ---

TEST_F(BridgeClientTest, ABridgeThatIsNotRegisteredIsToldAtEachAttemptNotAtStartUp) {
  VormStatus started;
  auto quiet = vorm::testing::ScriptDialogs();
  StartBridgeDomains(started);
  EXPECT_TRUE(started.isOk());
  EXPECT_TRUE(quiet->Transcript().empty()) << "start-up shows nothing";
  EXPECT_TRUE(IsBridgeSessionLost()) << "no session was ever made";
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"remote data bridge is not available\"\n"
                                             "messagebox ok text \"remote data bridge is not available\"\n");
  EXPECT_FALSE(GetBridgeSession());
  EXPECT_EQ(GetBridgeSessionState(), BridgeSessionState::kNone);
  EXPECT_FALSE(GetBridgeSession()) << "the next call tries again";
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  // An OPEN then fails with the bridge's invalid-pointer error, not a crash.
  VormStatus status = Failure([] {
    BridgeOpenRequest request;
    ResolveBridgeArtifact(1, request);
  });
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  // The locator's template could not be made: the OPEN failed before any
  // locator was resolved.
  EXPECT_NE(status.getText().str().find(LoadResourceString(kMsgBridgeOpeningObject).str()), std::string::npos)
      << status.getText().c_str();
  EXPECT_EQ(status.getText().str().find(LoadResourceString(kMsgBridgeResolvingLocator).str()), std::string::npos);
}

// A registered bridge whose fixture cannot be read does not start: the
// message says why (the file, and where and what is wrong) and so does the
// log, for a fixture nested too deep and for one cut short.
TEST_F(BridgeClientTest, ABridgeWhoseFixtureCannotBeReadSaysWhyInTheMessageAndTheLog) {
  const std::string folder = vorm::testing::NewFolder("fixtures");
  const struct {
    const char* what;
    std::string text;
    std::string cause;
  } cases[] = {
      {"nested too deep", "{\"domains\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "more than 256 levels deep, at line 1"},
      {"cut short", "{\"domains\": [{\"name\": \"Archive\",\n \"types\": [", "parse error at line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fixture = vorm::testing::WriteFile(folder + "/" + c.what + ".json", c.text);
    RegisterBridgeServer(fixture);
    auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"remote data bridge is not available\"\n");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(GetBridgeSession());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    for (const std::string& told : {driver->TranscriptText(), log}) {
      EXPECT_NE(told.find("fixture file '" + fixture + "'"), std::string::npos) << told;
      EXPECT_NE(told.find(c.cause), std::string::npos) << told;
    }
  }
}

// At start-up the failed loading of the domains says why too, as the box
// before it did, rather than ending on the blank of its message.
TEST_F(BridgeClientTest, AStartUpWhoseBridgeDoesNotStartSaysWhyTheDomainsWereNotLoaded) {
  const std::string fixture = vorm::testing::WriteFile(vorm::testing::NewFolder("fixtures") + "/cut.json",
                                                       "{\"domains\": [{\"name\": \"Archive\",\n \"types\": [");
  RegisterBridgeServer(fixture);
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"remote data bridge is not available\"\n");
  VormStatus status;
  ::testing::internal::CaptureStderr();
  StartBridgeDomains(status);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  const std::string text = status.getText().str();
  const std::string said = LoadResourceString(kMsgDataServiceError).str() +
                           LoadResourceString(kMsgBridgeLoadingDomains).str() +
                           LoadResourceString(kMsgBridgeNotAvailable).str() + " ";
  EXPECT_EQ(text.rfind(said, 0), 0u) << text;
  EXPECT_NE(text.find("fixture file '" + fixture + "'"), std::string::npos) << text;
  EXPECT_NE(text.find("parse error at line 2"), std::string::npos) << text;
  EXPECT_NE(text.back(), ' ') << text;
}

// A moniker that cannot be bound (no bridge registered) says so in a
// message and in the status, and leaves no session.
TEST_F(BridgeClientTest, AMonikerThatCannotBeBoundLeavesNoSession) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"remote data bridge is not available\"\n");
  VormStatus status;
  ConnectBridgeByMoniker(status);
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText().str().rfind(LoadResourceString(kMsgBridgeMonikerFailed).str(), 0), 0u)
      << status.getText().c_str();
  EXPECT_EQ(GetBridgeSessionState(), BridgeSessionState::kNone);
  EXPECT_FALSE(IsMonikerBridgeSession());
  EXPECT_TRUE(IsBridgeSessionLost());
}

// While it lives, the bridge's server has gone away: its sessions no longer
// answer.
class BridgeServerGone {
 public:
  BridgeServerGone() { Set("1"); }
  ~BridgeServerGone() { Set(""); }
  BridgeServerGone(const BridgeServerGone&) = delete;
  BridgeServerGone& operator=(const BridgeServerGone&) = delete;

 private:
  static void Set(const char* value) {
    vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kGoneValue, value);
  }
};

// A held session whose server went away, made either way, is found lost
// by the probe and let go without a word; the next use makes a new one
// from the ProgID.
TEST_F(BridgeClientTest, ASessionWhoseServerWentAwayIsDroppedSilentlyAndMadeAgain) {
  RegisterBridge();
  for (const bool byMoniker : {false, true}) {
    SCOPED_TRACE(byMoniker ? "bound by moniker" : "made from the ProgID");
    IDaskinSessionPtr held = GetBridgeSession();
    ASSERT_TRUE(held);
    if (byMoniker) {
      VormStatus bound;
      ConnectBridgeByMoniker(bound);
      ASSERT_TRUE(bound.isOk()) << bound.getText().c_str();
      held = GetBridgeSession();
    }
    EXPECT_FALSE(IsBridgeSessionLost()) << "a session that answers is kept";
    auto quiet = vorm::testing::ScriptDialogs();
    {
      BridgeServerGone gone;
      EXPECT_TRUE(IsBridgeSessionLost());
      EXPECT_EQ(GetBridgeSessionState(), BridgeSessionState::kNone);
      EXPECT_FALSE(IsMonikerBridgeSession());
      EXPECT_TRUE(IsBridgeSessionLost()) << "nothing is held to ask again";
    }
    EXPECT_TRUE(quiet->Transcript().empty()) << quiet->TranscriptText();
    IDaskinSessionPtr again = GetBridgeSession();
    ASSERT_TRUE(again);
    EXPECT_NE(again, held);
    EXPECT_EQ(GetBridgeSessionState(), BridgeSessionState::kFromProgId);
    EXPECT_FALSE(IsBridgeSessionLost());
  }
}

TEST_F(BridgeClientTest, SessionsByProgIdAndByMoniker) {
  RegisterBridge();
  IDaskinSessionPtr first = GetBridgeSession();
  ASSERT_TRUE(first);
  EXPECT_EQ(GetBridgeSessionState(), BridgeSessionState::kFromProgId);
  EXPECT_EQ(GetBridgeSession(), first) << "the held session is handed out";
  EXPECT_FALSE(IsBridgeSessionLost());

  VormStatus status;
  ConnectBridgeByMoniker(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_TRUE(IsMonikerBridgeSession());
  EXPECT_NE(GetBridgeSession(), first) << "the bound session replaces the first";

  ReleaseBridgeSession();
  EXPECT_TRUE(IsMonikerBridgeSession()) << "the release keeps the state";
  EXPECT_FALSE(IsBridgeSessionLost()) << "answered by the state alone";
  // The tests' reset leaves the process as if no session had been made.
  ResetBridgeSession();
  EXPECT_EQ(GetBridgeSessionState(), BridgeSessionState::kNone);
  EXPECT_TRUE(IsBridgeSessionLost());
}

// --- Object cache ---

// Deliberately by the domain's name and "|", not by the bare name.
TEST_F(BridgeClientTest, TheCacheKeepsDomainsApartAndRefusesWhatItMust) {
  RegisterBridge();
  BridgeObjectCache& cache = BridgeObjectCache::instance();
  IBridgeArtifactPtr blue = GetBridgeSession()->ResolveLocator(_bstr_t("Archive|Box(Name='Blue')"));
  IBridgeArtifactPtr red = GetBridgeSession()->ResolveLocator(_bstr_t("Archive|Box(Name='Red')"));
  cache.insert("Model|Thing(Id='1')", blue, false);
  cache.insert("Modelling|Thing(Id='1')", red, false);
  cache.insert("Modelling|Thing(Id='1')", blue, false);
  EXPECT_EQ(cache.find("Modelling|Thing(Id='1')"), IUnknownPtr(red)) << "the first object stays";
  struct Case {
    const char* key;
    bool cached;
  } cases[] = {{"Gorvane|Project(Path='p')|LogEvent(Id='1')", false},
               {"Gorvane|Project(Path='p')|Run(Id='1')", true},
               {"Zelt|Project(Path='p')|LogEvent(Id='1')", true}};
  for (const Case& each : cases) {
    cache.insert(each.key, blue, true);
    EXPECT_EQ(static_cast<bool>(cache.find(each.key)), each.cached) << each.key;
  }
  // A domain's purge takes its own entries, not those of a domain whose name
  // it begins.
  cache.purge("Model");
  EXPECT_FALSE(cache.find("Model|Thing(Id='1')"));
  EXPECT_TRUE(cache.find("Modelling|Thing(Id='1')"));
  cache.clear();
  EXPECT_EQ(cache.size(false) + cache.size(true), 0u);
}

TEST_F(BridgeClientTest, TheCacheIsFullAtItsLimitAndItsKeysHoldNoPassword) {
  RegisterBridge();
  BridgeObjectCache& cache = BridgeObjectCache::instance();
  IBridgeArtifactPtr blue = GetBridgeSession()->ResolveLocator(_bstr_t("Archive|Box(Name='Blue')"));
  for (std::size_t i = 0; i <= BridgeObjectCache::kMaxEntries; ++i)
    cache.insert(("Archive|Box(Name='" + std::to_string(i) + "')").c_str(), blue, false);
  EXPECT_EQ(cache.size(false), BridgeObjectCache::kMaxEntries);
  cache.clear();
  cache.insert("Modelling|Model(Path='a')|Server(UserName='ann',PASSWORD='s3cret-Pw')", blue, true);
  EXPECT_TRUE(cache.find("Modelling|Model(Path='a')|Server(UserName='ann',PASSWORD='****')"));
  cache.clear();
}

TEST_F(BridgeClientTest, ARefreshAcknowledgesChangesAndThinsTheObjectMap) {
  RegisterBridge();
  BridgeObjectCache& cache = BridgeObjectCache::instance();
  IBridgeArtifactPtr blue = GetBridgeSession()->ResolveLocator(_bstr_t("Archive|Box(Name='Blue')"));
  IBridgeArtifactPtr red = GetBridgeSession()->ResolveLocator(_bstr_t("Archive|Box(Name='Red')"));
  cache.insert("Archive|Box(Name='Blue')", blue, true);
  cache.insert("Archive|Box(Name='Red')", red, false);
  EXPECT_FALSE(cache.processChanges("Archive"));
  EXPECT_EQ(blue->GetChangeState()->GetIsChanged(), 0) << "the report was acknowledged";
  EXPECT_EQ(cache.size(true), 0u) << "the changed top artifact leaves the watched map";
  EXPECT_EQ(cache.size(false), 0u) << "an acknowledged change empties the domain's objects";
}

// --- OPEN and log-in ---

TEST_F(BridgeClientTest, AnOpenRefusedOnceLogsInFromTheAnswersFileAndKeepsNoPassword) {
  RegisterBridge();
  auto driver = vorm::testing::AnswerDialogsFromFile(
      LoginEntry("wrong") + "messagebox ok text \"refused the log-in\"\n" + LoginEntry(kSecret));

  BridgeOpenResult opened = ResolveBridgeArtifact(1, PlanRequest());
  ASSERT_TRUE(opened.artifact);
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  EXPECT_EQ(opened.id, kPlanId);

  // The same OPEN again, and the related objects found by their identifiers
  // once the cache has forgotten them, ask neither the user nor for a dialog.
  EXPECT_EQ(ResolveBridgeArtifact(1, PlanRequest()).artifact, opened.artifact);
  IBridgeArtifactPtr wall = opened.artifact->GetRelatedArtifacts(
      opened.artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(0L)), nullptr, 0)->GetItem(_variant_t(0L));
  VormStatus status;
  const std::string wallId = GetArtifactId(wall, status);
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(wallId, "Modelling|Element(Id='E-1')|Server(Host='modelhost',UserName='ann',Password='****')");
  BridgeObjectCache::instance().clear();
  EXPECT_EQ(FindArtifactById(wallId), wall);
  EXPECT_EQ(FindArtifactById(opened.id), opened.artifact);

  // Nothing that is written or shown holds the password.
  std::string shown = driver->TranscriptText() + opened.id + wallId;
  for (const auto& entry : driver->Transcript()) shown += entry.text + entry.title;
  shown += BridgeErrorStatus(_com_error(E_ACCESSDENIED), kMsgBridgeResolvingLocator).getText().c_str();
  EXPECT_EQ(shown.find(kSecret), std::string::npos);
}

// A stored log-in the bridge refuses: the dialog asks again, and says why
// with its first question (deliberately: the dialog alone would say nothing).
TEST_F(BridgeClientTest, ARefusedStoredLoginIsSaidWithTheFirstQuestion) {
  RegisterBridge();
  StoreLogin("Modelling|Server(Host='modelhost')", "ann", "stale");
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"The user name or password was not accepted.\"\n" +
                                             LoginEntry(kSecret));
  EXPECT_TRUE(ResolveBridgeArtifact(1, PlanRequest()).artifact);
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
}

TEST_F(BridgeClientTest, ACancelledLoginAndAClassWithoutLogin) {
  RegisterBridge();
  auto driver = vorm::testing::ScriptDialogs("dialog 487\n  click cancel\n");
  VormStatus cancelled = Failure([] { ResolveBridgeArtifact(1, PlanRequest()); });
  EXPECT_EQ(cancelled.getCode(), kStatusRemoteReportNotPrepared);
  EXPECT_EQ(BridgeObjectCache::instance().size(true), 0u);

  // Without the login flag a refusal shows no dialog: nothing answers.
  VormStatus refused = Failure([] { ResolveBridgeArtifact(3, PlanRequest(false)); });
  EXPECT_EQ(refused.getCode(), kStatusValueNotBound);
  EXPECT_NE(std::string(refused.getText().c_str()).find("Model(Path='/models/plan.mdl')"), std::string::npos);
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
}

// Deliberately every password, also in an identifier made after a log-in.
TEST_F(BridgeClientTest, MaskingCoversEveryPasswordInEverySegment) {
  const struct {
    const char* text;
    const char* masked;
  } cases[] = {
      {"D|A(password='x')|B(PassWord='y',User='u')", "D|A(password='****')|B(PassWord='****',User='u')"},
      {"D|A(Key='Password')", "D|A(Key='Password')"},
      {"not a locator Password='x", "not a locator Password=****"},
      // Every name that holds the word, in any case, is a password's.
      {"D|A(OldPassword='x',newpassword='y')|B(UserPassword2='z',PASSWORD='w',Note='my password')",
       "D|A(OldPassword='****',newpassword='****')|B(UserPassword2='****',PASSWORD='****',Note='my password')"},
  };
  for (const auto& each : cases) EXPECT_EQ(MaskPasswordsInText(each.text), each.masked) << each.text;
}

// The identifier an artifact gives (what a LINK stores and the log shows)
// masks its locator's arguments by the same rule as a text.
TEST_F(BridgeClientTest, AnIdentifierMasksEveryArgumentWhoseNameHoldsTheWord) {
  const std::string secrets[] = {"Password", "PASSWORD", "OldPassword", "newpassword", "UserPassword2"};
  std::string arguments = R"({"name": "Name", "type": "Safe", "key": true, "kind": 0},
      {"name": "Note", "type": "Safe", "kind": 0, "default": "my password"})";
  for (const std::string& name : secrets)
    arguments += R"(, {"name": ")" + name + R"(", "type": "Safe", "kind": 0, "default": "s3cret-)" + name + "\"}";
  const std::string fixture = vorm::testing::WriteFile(vorm::testing::NewFolder("vault") + "/bridge.json", R"({
    "domains": [{"name": "Vault", "types": [{"name": "Safe", "properties": [],
      "connector": [{"name": "Safe", "source": "Shelf", "arguments": [)" + arguments + R"(]}]}],
      "artifacts": [{"id": "v1", "type": "Safe", "keys": {"Name": "V1"}}]}]})");
  RegisterBridgeServer(fixture);
  IBridgeArtifactPtr safe = GetBridgeSession()->ResolveLocator(_bstr_t("Vault|Safe(Name='V1')"));
  VormStatus status;
  const std::string id = GetArtifactId(safe, status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(id.find("s3cret"), std::string::npos) << id;
  for (const std::string& name : secrets)
    EXPECT_NE(id.find(name + "='****'"), std::string::npos) << name << ": " << id;
  EXPECT_NE(id.find("Note='my password'"), std::string::npos) << id;
}

// A locator is a chain of segments, and the schema offers the key arguments
// of every segment (a folder's, then its box's): the OPEN puts each value
// into the segment whose argument it is. Left at its default, the box's name
// would open the folder of that code in another box.
TEST_F(BridgeClientTest, AnOpenFillsTheKeyArgumentsOfEverySegmentOfItsLocator) {
  const std::string fixture = vorm::testing::WriteFile(vorm::testing::NewFolder("store") + "/bridge.json", R"({
    "domains": [{"name": "Store", "types": [
      {"name": "Box", "properties": []},
      {"name": "Folder", "properties": [],
       "connector": [
         {"name": "Folder", "source": "Store", "arguments": [{"name": "Code", "type": "Folder", "key": true, "kind": 0}]},
         {"name": "Box", "source": "Store", "arguments": [
           {"name": "Name", "type": "Box", "key": true, "kind": 0, "default": "Red"}]}]}],
      "artifacts": [
        {"id": "blue", "type": "Box", "keys": {"Name": "Blue"}},
        {"id": "red", "type": "Box", "keys": {"Name": "Red"}},
        {"id": "f-blue", "type": "Folder", "container": "blue", "keys": {"Code": "F-1", "Name": "Blue"}},
        {"id": "f-red", "type": "Folder", "container": "red", "keys": {"Code": "F-1", "Name": "Red"}}]}]})");
  RegisterBridgeServer(fixture);
  BridgeOpenRequest request;
  request.type = Type("Store", "Folder");
  request.domainAlias = "Store";
  request.arguments.push_back({"Code", "Folder", "F-1", false});
  request.arguments.push_back({"Name", "Box", "Blue", false});
  BridgeOpenResult opened;
  const VormStatus failed = Failure([&] { opened = ResolveBridgeArtifact(1, request); });
  ASSERT_TRUE(failed.isOk()) << failed.getText().c_str();
  ASSERT_TRUE(opened.artifact);
  EXPECT_EQ(opened.id, "Store|Folder(Code='F-1')|Box(Name='Blue')");
  VormStatus status;
  EXPECT_EQ(GetArtifactId(opened.artifact, status), "Store|Folder(Code='F-1')|Box(Name='Blue')");
}

// --- Values and pictures ---

TEST_F(BridgeClientTest, ValuesBecomeTextByFixedRules) {
  RegisterBridge();
  IBridgeArtifactPtr plan = ResolveBridgeArtifact(1, [] {
                              StoreLogin("Modelling|Server(Host='modelhost')", "ann", kSecret);
                              return PlanRequest();
                            }()).artifact;
  ASSERT_TRUE(plan);
  IBridgePropertyCollectionPtr properties = plan->GetType()->GetProperties();
  std::map<std::string, std::string> texts;
  std::string dateText;
  for (long i = 0; i < properties->GetCount(); ++i) {
    IBridgePropertyPtr property = properties->GetItem(_variant_t(i));
    bool isDate = false;
    std::string date;
    texts[Text(property->GetName())] = VariantToText(plan->GetPropertyValue(property), isDate, date);
    if (isDate) dateText = date;
  }
  EXPECT_EQ(texts["Approved"], "True");
  EXPECT_EQ(texts["Size"], "7");
  EXPECT_EQ(texts["Ratio"], "2.500000");
  EXPECT_EQ(texts["Notes"], "");
  EXPECT_EQ(texts["Tags"], "");
  EXPECT_EQ(texts["Grade"], "A'1");
  EXPECT_EQ(texts["Created"], "2003-07-14 09:05:00");
  EXPECT_EQ(dateText, "2003-07-14 09:05:00 Monday");
}

// The text depends on the whole type word: an array, or a reference to a
// value of any type, is no value of a type with a text.
TEST_F(BridgeClientTest, ArraysReferencesAndOtherTypesGiveEmptyText) {
  VARIANT_BOOL no = VARIANT_FALSE;
  LONG seven = 7;
  double half = 0.5;
  BSTR word = SysAllocString(u"word");
  DATE day = 37816.37847222222;  // 2003-07-14 09:05
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_NE(numbers, nullptr);
  const auto make = [](VARTYPE type, auto fill) {
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    fill(value);
    return value;
  };
  const struct {
    const char* what;
    VARIANT value;
  } cases[] = {
      {"a reference to FALSE", make(VT_BOOL | VT_BYREF, [&](VARIANT& v) { v.pboolVal = &no; })},
      {"a reference to 7", make(VT_I4 | VT_BYREF, [&](VARIANT& v) { v.plVal = &seven; })},
      {"a reference to 0.5", make(VT_R8 | VT_BYREF, [&](VARIANT& v) { v.pdblVal = &half; })},
      {"a reference to a text", make(VT_BSTR | VT_BYREF, [&](VARIANT& v) { v.pbstrVal = &word; })},
      {"a reference to a date", make(VT_DATE | VT_BYREF, [&](VARIANT& v) { v.pdate = &day; })},
      {"an array of I4", make(VT_I4 | VT_ARRAY, [&](VARIANT& v) { v.parray = numbers; })},
      {"an array of dates", make(VT_DATE | VT_ARRAY, [&](VARIANT& v) { v.parray = numbers; })},
      {"null", make(VT_NULL, [](VARIANT&) {})},
      {"an 8-byte integer", make(VT_I8, [](VARIANT& v) { v.llVal = 12; })},
      {"an error code", make(VT_ERROR, [](VARIANT& v) { v.scode = E_FAIL; })},
  };
  for (const auto& each : cases) {
    bool isDate = true;
    std::string dateText = "untouched";
    EXPECT_EQ(VariantToText(each.value, isDate, dateText), "") << each.what;
    EXPECT_FALSE(isDate) << each.what;
    EXPECT_EQ(dateText, "untouched") << each.what;
  }
  SafeArrayDestroy(numbers);
  SysFreeString(word);
}

// The file made by us, the names made safe and the answer checked are ours,
// deliberately; so is a refused or failed picture taking its file away.
TEST_F(BridgeClientTest, PicturesAreWrittenInsideOurFolderAndAnswersAreChecked) {
  RegisterBridge();
  const std::string userData = vorm::testing::NewFolder("userdata");
  StoreLogin("Modelling|Server(Host='modelhost')", "ann", kSecret);
  IBridgeArtifactPtr plan = ResolveBridgeArtifact(1, PlanRequest()).artifact;
  VormGraphic requested;
  requested.setFormat(VormGraphic::Png);
  VormGraphic picture = RenderBridgePicture(plan, requested, userData.c_str(), "/docs/plan.doc");
  EXPECT_EQ(picture.getFormat(), VormGraphic::Png);
  EXPECT_FLOAT_EQ(picture.getSize().getWidth(), 2.0f);
  EXPECT_FLOAT_EQ(picture.getSize().getHeight(), 1.5f);
  EXPECT_EQ(std::string(picture.getFilename().c_str()).rfind(userData + "/temp/Modelling/plan.images/", 0), 0u);
  // Named after this process: a later run removes it should this one be killed.
  EXPECT_EQ(vorm::win::TaggingProcess(std::filesystem::path(picture.getFilename().str()).filename().string(),
                                      kDrawnPicturePrefix),
            ::getpid());
  EXPECT_GT(std::filesystem::file_size(picture.getFilename().c_str()), 0u);

  // Deliberately refused: answers that name a file elsewhere, or give no or a
  // zero units-per-inch; the file made for them is gone, with the domain's
  // folder that held nothing else.
  const std::string folder = userData + "/temp/Archive/plan.images";
  const struct {
    const char* box;
    const char* says;
  } refused[] = {{"Green", "outside the picture folder"}, {"Red", "no units per inch"}, {"Blue", "Format(UnitsPerInch)"}};
  for (const auto& each : refused) {
    IBridgeArtifactPtr box =
        GetBridgeSession()->ResolveLocator(_bstr_t((std::string("Archive|Box(Name='") + each.box + "')").c_str()));
    VormStatus status = Failure([&] { RenderBridgePicture(box, requested, userData.c_str(), "/docs/plan.doc"); });
    EXPECT_EQ(status.getCode(), kStatusNotAvailable) << each.box;
    EXPECT_NE(std::string(status.getText().c_str()).find(each.says), std::string::npos) << status.getText().c_str();
    EXPECT_FALSE(std::filesystem::exists(folder)) << each.box;
  }
  // In a folder the request names, the folder stays; the file goes.
  const std::string named = vorm::testing::NewFolder("named");
  VormGraphic inNamed = requested;
  inNamed.setFilename(named.c_str());
  IBridgeArtifactPtr red = GetBridgeSession()->ResolveLocator(_bstr_t("Archive|Box(Name='Red')"));
  EXPECT_EQ(Failure([&] { RenderBridgePicture(red, inNamed, userData.c_str(), "/docs/plan.doc"); }).getCode(),
            kStatusNotAvailable);
  EXPECT_TRUE(std::filesystem::is_empty(named));
}

// A drawn picture may land in a page's picture folder, which another user
// (a web server) reads: its file has the mode the umask gives a new file,
// in the domain's folder and in one the request names alike.
TEST_F(BridgeClientTest, ADrawnPictureHasTheModeTheUmaskGives) {
  RegisterBridge();
  const std::string userData = vorm::testing::NewFolder("userdata");
  StoreLogin("Modelling|Server(Host='modelhost')", "ann", kSecret);
  IBridgeArtifactPtr plan = ResolveBridgeArtifact(1, PlanRequest()).artifact;
  const std::string pageFiles = vorm::testing::NewFolder("page") + "/page_files";
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
    for (const std::string& folder : {std::string(), pageFiles}) {
      SCOPED_TRACE(std::to_string(mask) + " " + folder);
      VormGraphic requested;
      requested.setFormat(VormGraphic::Png);
      if (!folder.empty()) requested.setFilename(folder.c_str());
      const mode_t old = ::umask(mask);
      const VormGraphic picture = RenderBridgePicture(plan, requested, userData.c_str(), "/docs/page.htm");
      ::umask(old);
      EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(picture.getFilename().str()).permissions()),
                0666u & ~mask)
          << picture.getFilename().str();
    }
  }
}

// Deliberately an error, not a picture folder under /temp at the root of
// the file system; a request that names its folder needs no USER_DATA.
TEST_F(BridgeClientTest, AnEmptyUserDataIsAClearErrorForTheDomainsFolder) {
  RegisterBridge();
  StoreLogin("Modelling|Server(Host='modelhost')", "ann", kSecret);
  IBridgeArtifactPtr plan = ResolveBridgeArtifact(1, PlanRequest()).artifact;
  VormGraphic requested;
  requested.setFormat(VormGraphic::Png);
  const VormStatus status = Failure([&] { RenderBridgePicture(plan, requested, "", "/docs/plan.doc"); });
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), LoadResourceString(kMsgUserDataNotSet));
  EXPECT_FALSE(std::filesystem::exists("/temp/Modelling"));

  const std::string named = vorm::testing::NewFolder("named");
  requested.setFilename(named.c_str());
  const VormGraphic picture = RenderBridgePicture(plan, requested, "", "/docs/plan.doc");
  EXPECT_EQ(std::string(picture.getFilename().c_str()).rfind(named + "/", 0), 0u);
}

}  // namespace
