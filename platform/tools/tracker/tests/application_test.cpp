// The tracker's client application through its function tables, as the
// change-request adapter calls it: log-ons that join an open session or
// make one, refusals by their own codes, ended sessions, and a record's
// window shown through the dialog driver.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tests/fixture.h"
#include "platform/tools/tracker/tracker_interfaces.h"
#include "platform/win/registry.h"

namespace vorm::tracker {
namespace {

using ApplicationPtr = _com_ptr_t<Murrel::IMurrelApplication>;
using AppSessionPtr = _com_ptr_t<Murrel::IMurrelAppSession>;
using WindowPtr = _com_ptr_t<Murrel::IMurrelRecordWindow>;

constexpr const char* kPassword = "pa'ss; --";


_variant_t Flag(bool value) {
  _variant_t flag;
  flag.vt = VT_BOOL;
  flag.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return flag;
}

_variant_t Omitted() {
  _variant_t omitted;
  omitted.vt = VT_ERROR;
  omitted.scode = DISP_E_PARAMNOTFOUND;
  return omitted;
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMurrelTracker.so"));
    folder_ = vorm::testing::NewFolder("trackerdb");
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, Murrel::kTrackerKey, Murrel::kDatabaseFolderValue,
                                             folder_),
              ERROR_SUCCESS);
    for (const std::string& file : {folder_ + "/Defects.db", folder_ + "/Team/Defects.db"}) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      Store::Create(file, testing::FixtureSql());
      Store::Open(file)->SetPassword("ann", kPassword);
    }
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(application_.CreateInstance(Murrel::kApplicationProgId), S_OK);
  }
  void TearDown() override {
    application_ = nullptr;
    CoUninitialize();
  }

  HRESULT Logon(bool join, AppSessionPtr& session, const std::string& password = kPassword,
                const std::string& set = "") {
    Murrel::IMurrelAppSession* raw = nullptr;
    const _variant_t empty("");
    const HRESULT hr = application_->raw_Logon(empty, _variant_t("ann"), _variant_t(password.c_str()),
                                               _variant_t("Defects"), _variant_t(set.c_str()), empty, empty,
                                               Flag(join), &raw);
    session.Attach(raw);
    return hr;
  }

  // A session of the tracker logged on as ann, and the token of its log-on.
  static IDispatchPtr TrackerSession(const std::string& password, std::string& token) {
    IDispatchPtr session;
    EXPECT_EQ(session.CreateInstance(Murrel::kSessionProgId), S_OK);
    const _variant_t given[] = {_variant_t(""), _variant_t(2L), _variant_t("Defects"), _variant_t(password.c_str()),
                                _variant_t("ann")};  // in reverse
    std::vector<VARIANT> arguments(std::begin(given), std::end(given));
    DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    EXPECT_EQ(session->Invoke(Murrel::kSessionLogon, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    _variant_t answer;
    EXPECT_EQ(session->Invoke(Murrel::kSessionLogonToken, GUID_NULL, 0, DISPATCH_METHOD, &none, &answer, nullptr,
                              nullptr),
              S_OK);
    token = answer.vt == VT_BSTR ? std::string(static_cast<const char*>(_bstr_t(answer))) : std::string();
    return session;
  }
  static void LogOff(const IDispatchPtr& session) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(session->Invoke(Murrel::kSessionLogoff, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              S_OK);
  }

  static HRESULT Open(const AppSessionPtr& session, const char* type, long dbid, WindowPtr& window) {
    Murrel::IMurrelRecordWindow* raw = nullptr;
    const HRESULT hr = session->raw_OpenRecordWindow(_variant_t(type), _variant_t(dbid), Omitted(), Omitted(), &raw);
    window.Attach(raw);
    return hr;
  }

  std::string folder_;
  ApplicationPtr application_;
};

TEST_F(ApplicationTest, AJoinFindsOnlyASessionThatIsOpen) {
  AppSessionPtr session;
  EXPECT_EQ(Logon(true, session), Murrel::kNoOpenSession);
  EXPECT_FALSE(session);
  ASSERT_EQ(Logon(false, session), S_OK);
  AppSessionPtr joined;
  ASSERT_EQ(Logon(true, joined), S_OK);
  EXPECT_EQ(joined.GetInterfacePtr(), session.GetInterfacePtr());
  // Another database set is another session.
  AppSessionPtr other;
  EXPECT_EQ(Logon(true, other, kPassword, "Team"), Murrel::kNoOpenSession);
  // A join checks the password as a log-on does.
  EXPECT_EQ(Logon(true, other, "wrong"), Murrel::kLogonRefused);
  EXPECT_EQ(Logon(false, other, "wrong"), Murrel::kLogonRefused);

  EXPECT_EQ(session->raw_EndSession(), S_OK);
  EXPECT_EQ(session->raw_EndSession(), E_UNEXPECTED);
  EXPECT_EQ(Logon(true, joined), Murrel::kNoOpenSession);
  WindowPtr window;
  EXPECT_EQ(Open(session, "defect", 1, window), E_UNEXPECTED);
}

// A client keeps the token of its session's log-on, not the password: the
// application takes it in place of the password while the session stays
// logged on and the user keeps a log-in, for that database and user only.
TEST_F(ApplicationTest, ASessionsTokenStandsForItsLogOnWhileItLasts) {
  std::string token;
  IDispatchPtr tracker = TrackerSession(kPassword, token);
  ASSERT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find(kPassword), std::string::npos);
  // The password changes after the log-on: the token still stands for it.
  Store::Open(folder_ + "/Defects.db")->SetPassword("ann", "changed");
  AppSessionPtr session;
  EXPECT_EQ(Logon(false, session, token), S_OK);
  EXPECT_EQ(Logon(false, session, token, "Team"), Murrel::kLogonRefused) << "another database";
  EXPECT_EQ(Logon(false, session, token.substr(1) + "0"), Murrel::kLogonRefused);

  // Without a log-in the user's token no longer holds.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ + "/Defects.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DELETE FROM logins", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(Logon(false, session, token), Murrel::kLogonRefused);
  Store::Open(folder_ + "/Defects.db")->SetPassword("ann", "changed");
  EXPECT_EQ(Logon(false, session, token), S_OK);

  // Another session of the same user and database shares the token; once
  // the last logs off, the token is an ordinary wrong password.
  std::string second;
  IDispatchPtr other = TrackerSession("changed", second);
  EXPECT_EQ(second, token);
  LogOff(tracker);
  EXPECT_EQ(Logon(false, session, token), S_OK);
  LogOff(other);
  EXPECT_EQ(Logon(false, session, token), Murrel::kLogonRefused);
  EXPECT_EQ(Logon(false, session, "changed"), S_OK);
  std::string later;
  TrackerSession("changed", later);
  EXPECT_NE(later, token) << "a new log-on after the last gets a new token";
}

TEST_F(ApplicationTest, ARecordWindowShowsTheRecordAndItsFields) {
  AppSessionPtr session;
  ASSERT_EQ(Logon(false, session), S_OK);
  WindowPtr window;
  ASSERT_EQ(Open(session, "defect", 1, window), S_OK);
  auto driver = vorm::testing::ScriptDialogs("messagebox ok title Murrel text \"defect 1: DEF00001\"\n");
  EXPECT_EQ(window->raw_Show(Omitted()), S_OK);
  const auto shown = driver->Transcript();
  ASSERT_EQ(shown.size(), 1u);
  for (const char* line : {"\nheadline: Crash on save\n", "\nowner: ann\n", "\nattachments: trace.log\n"})
    EXPECT_NE(shown[0].text.find(line), std::string::npos) << line << "\n---\n" << shown[0].text;

  struct Case {
    const char* type;
    long dbid;
    HRESULT hr;
  };
  const Case refused[] = {{"defect", 99, Murrel::kNotFound}, {"nothing", 1, Murrel::kNotFound}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Open(session, c.type, c.dbid, window), c.hr);
    EXPECT_FALSE(window);
  }
}

}  // namespace
}  // namespace vorm::tracker
