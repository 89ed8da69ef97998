// Showing records in the tracker's window: the adapter instance's one
// log-on to the tracker's client, kept for records of the same log-on,
// ended when another replaces it and when the core disconnects; the
// window itself as the tracker shows it; and which records have one.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapters/changerequest/adapterinstance.h"
#include "adapters/changerequest/tests/trackerfixture.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_errors.h"
#include "platform/tools/tracker/store.h"

namespace murrel::testing {
namespace {

using AppSessionPtr = _com_ptr_t<Murrel::IMurrelAppSession>;

// Whether the session still opens a record's window (an ended one does not).
bool IsOpen(const AppSessionPtr& session) {
  Murrel::IMurrelRecordWindow* window = nullptr;
  const HRESULT hr = session->raw_OpenRecordWindow(_variant_t("defect"), _variant_t(1L), vtMissing, vtMissing, &window);
  if (window) window->Release();
  return hr == S_OK;
}

class SessionTest : public TrackerTest {
 protected:
  // Takes ann's log-in out of a database, so that only a log-on made before
  // still stands.
  void ForgetLogin(const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/" + file).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM logins", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  static HRESULT Show(const IArtifactPtr& record, std::string& message) {
    const HRESULT hr = record->GetState()->raw_ShowDetails();
    message = vorm::testing::TakeErrorDescription();
    return hr;
  }
};

TEST_F(SessionTest, RecordsOfTheTrackersOwnKindsSayWhetherTheyHaveAWindow) {
  struct Case {
    std::string path;
    long can;
  };
  const Case cases[] = {
      {"", 0},
      {"|Record(Record_type='Defect', Dbid='1')", 1},
      {"|Users(Login_name='bob')", 1},
      {"|Groups(Name='testers')", 0},
      {"|History(Dbid='103')", 0},
      {"|Record(Record_type='Defect', Dbid='1')|Attachments(Dbid='502')", 0},
  };
  Database()->GetArtifactTypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    IArtifactPtr artifact = Resolve(DatabaseLocator() + c.path);
    ASSERT_TRUE(artifact);
    long can = -1;
    EXPECT_EQ(artifact->GetState()->raw_CanShowDetails(&can), S_OK);
    EXPECT_EQ(can, c.can);
  }
}

// One log-on serves every record of the database; another database's
// record replaces it, and a refused log-on is a failure the core reports,
// with the tracker's reason in its log and no box (deliberate: README,
// Decisions).
TEST_F(SessionTest, ShowingRecordsLogsTheClientOnOnceAndReportsARefusal) {
  auto driver = vorm::testing::ScriptDialogs(
      "messagebox ok title Murrel text \"defect 1: DEF00001\"\n"
      "messagebox ok title Murrel text \"defect 2: DEF00002\"\n"
      "messagebox ok title Murrel text \"users 2: bob\"\n"
      "messagebox ok title Murrel text \"defect 3: DEF00003\"\n");
  Database()->GetArtifactTypes();
  Resolve(DatabaseLocator("Team:Defects"))->GetArtifactTypes();
  const std::string defects = DatabaseLocator();
  IArtifactPtr records[] = {Resolve(defects + "|Record(Record_type='Defect', Dbid='1')"),
                            Resolve(defects + "|Record(Record_type='Defect', Dbid='2')"),
                            Resolve(defects + "|Users(Login_name='bob')"),
                            Resolve(DatabaseLocator("Team:Defects") + "|Record(Record_type='Defect', Dbid='3')")};
  for (const IArtifactPtr& record : records) ASSERT_TRUE(record);
  std::string message;
  ASSERT_EQ(Show(records[0], message), S_OK) << message;
  EXPECT_EQ(message, "") << "a log-on that succeeds leaves no error behind";
  // The log-on made stands for the next records although the tracker would
  // no longer take it.
  ForgetLogin("Defects.db");
  EXPECT_EQ(Show(records[1], message), S_OK) << message;
  EXPECT_EQ(Show(records[2], message), S_OK) << message;
  EXPECT_EQ(Show(records[3], message), S_OK) << message;

  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(FAILED(Show(records[0], message)));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(message, "Logon failed.");
  EXPECT_NE(log.find("The tracker refused the log-on of ann to the database Defects"), std::string::npos) << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  EXPECT_EQ(driver->Transcript().size(), 4u) << driver->TranscriptText();
}

// The database keeps the token of its log-on, not the password, and the
// tracker's window logs on with it: a password changed since the database
// was opened does not matter to it. Deliberate: README, Decisions.
TEST_F(SessionTest, TheWindowLogsOnWithTheDatabasesTokenNotItsPassword) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok title Murrel text \"defect 1: DEF00001\"\n");
  Database()->GetArtifactTypes();
  IArtifactPtr record = Resolve(DatabaseLocator() + "|Record(Record_type='Defect', Dbid='1')");
  ASSERT_TRUE(record);
  vorm::tracker::Store::Open(folder_ + "/Defects.db")->SetPassword(kUser, "changed since");
  std::string message;
  EXPECT_EQ(Show(record, message), S_OK) << message;
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
}

// An enterprise session's database offers no stored queries: its schema
// holds the record types alone.
TEST_F(SessionTest, AnEnterpriseSessionLeavesTheStoredQueriesOut) {
  struct Case {
    const char* sessionType;
    bool queries;
  };
  const Case cases[] = {{"Private", true}, {"ENTERPRISE", false}, {"enterprise", false}, {"Shared", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sessionType);
    session_ = nullptr;
    ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
    IArtifactPtr database = Database(std::string(", SessionType='") + c.sessionType + "'");
    ASSERT_TRUE(database);
    EXPECT_EQ(Value(database, "SessionType"), c.sessionType);
    IArtifactTypePtr type = database->GetArtifactTypes()->GetItem(_variant_t(0L));
    IRelationshipCollectionPtr relationships = type->GetRelationships(0);
    std::vector<std::string> names;
    for (long k = 0; k < relationships->GetCount(); ++k)
      names.push_back(static_cast<const char*>(relationships->GetItem(_variant_t(k))->GetName()));
    auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("Defect"));
    EXPECT_EQ(has("Allopen"), c.queries);
    EXPECT_EQ(has("Apolloreport"), c.queries);
    EXPECT_EQ(Related(database, "Defect")->GetCount(), 4);
  }
}

// The instance's session by its log-on texts, straight from the instance.
// Deliberate: a held session is ended, not only released, when another
// replaces it (README, Decisions).
TEST_F(SessionTest, TheHeldSessionIsEndedBeforeAnotherAndAtDisconnect) {
  IUnknown* unknown = nullptr;
  ASSERT_EQ(CMurrelAdapterInstance::CreateInstance(nullptr, IUnknown::iid, reinterpret_cast<void**>(&unknown)), S_OK);
  IUnknownPtr holder(unknown, false);
  auto* instance = dynamic_cast<CMurrelAdapterInstance*>(FRWAdapterInstance::GetInstance());
  ASSERT_TRUE(instance);

  AppSessionPtr first = instance->GetApplicationSession("Defects", "", kUser, kPassword);
  ASSERT_TRUE(first);
  EXPECT_EQ(instance->GetApplicationSession("Defects", "", kUser, kPassword).GetInterfacePtr(),
            first.GetInterfacePtr());
  // Only the password differs: the held session ends, the new log-on is refused.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(instance->GetApplicationSession("Defects", "", kUser, "wrong"));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(IsOpen(first));

  AppSessionPtr second = instance->GetApplicationSession("Defects", "", kUser, kPassword);
  ASSERT_TRUE(second);
  EXPECT_NE(second.GetInterfacePtr(), first.GetInterfacePtr());
  AppSessionPtr team = instance->GetApplicationSession("Defects", "Team", kUser, kPassword);
  ASSERT_TRUE(team);
  EXPECT_FALSE(IsOpen(second));
  EXPECT_TRUE(IsOpen(team));

  IAdapterInstance3Ptr three;
  ASSERT_EQ(holder->QueryInterface(IAdapterInstance3::iid, reinterpret_cast<void**>(&three)), S_OK);
  EXPECT_EQ(three->Disconnect(), S_OK);
  EXPECT_FALSE(IsOpen(team));
  EXPECT_EQ(three->Disconnect(), S_OK);
  // A later request logs on again.
  AppSessionPtr again = instance->GetApplicationSession("Defects", "", kUser, kPassword);
  EXPECT_TRUE(again && IsOpen(again));
}

}  // namespace
}  // namespace murrel::testing
