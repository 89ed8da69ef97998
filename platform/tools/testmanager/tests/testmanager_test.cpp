// The test manager as the adapter meets it: created by ProgID after
// registration, opening a project database made from a fixture's SQL text
// with a log-in, and answering by DISPID from the rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/oleauto.h"
#include "platform/com/runtime.h"
#include "platform/secrets/secrets.h"
#include "platform/sql/connection.h"
#include "platform/sql/statement.h"
#include "platform/sql/tests/heaplimit.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/testmanager/objects.h"
#include "platform/tools/testmanager/store.h"
#include "platform/win/modules.h"

namespace {

using vorm::testmanager::Store;
using vorm::testmanager::StoreError;

constexpr HRESULT kFacilityItf = 4;

std::string DemoFixture() {
  std::ifstream file(std::string(VORM_TESTMANAGER_FIXTURES) + "/demo.sql");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One late-bound call; the arguments in the member's order.
struct Answer {
  HRESULT hr = S_OK;
  _variant_t value;
  HRESULT scode = S_OK;
  std::string description;
};

Answer Call(IDispatch* object, DISPID id, WORD kind, std::vector<VARIANT> args = {}) {
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), kind == DISPATCH_PROPERTYPUT ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  Answer answer;
  EXCEPINFO exception{};
  answer.hr = object->Invoke(id, GUID_NULL, 0, kind, &params, &answer.value.GetVARIANT(), &exception, nullptr);
  if (answer.hr == DISP_E_EXCEPTION) {
    answer.scode = exception.scode;
    answer.description = vorm::com::BstrToNarrow(exception.bstrDescription);
  }
  for (VARIANT& arg : reversed)
    if (!(arg.vt & VT_BYREF)) VariantClear(&arg);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return answer;
}

VARIANT Text(const char* text) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = vorm::com::NarrowToBstr(text);
  return v;
}
VARIANT Number(long number) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = number;
  return v;
}

IDispatchPtr Object(const Answer& answer) {
  EXPECT_EQ(answer.hr, S_OK);
  return answer.value.vt == VT_DISPATCH ? IDispatchPtr(answer.value.pdispVal) : IDispatchPtr();
}

std::string TextOf(const Answer& answer) {
  EXPECT_EQ(answer.hr, S_OK) << answer.description;
  return answer.value.vt == VT_BSTR ? vorm::com::BstrToNarrow(answer.value.bstrVal) : std::string("<not a text>");
}

class TestManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libGorvane.so"));
    path = vorm::testing::NewFolder("testmanager") + "/demo.db";
    Store::Create(path, DemoFixture());
  }
  void TearDown() override { CoUninitialize(); }

  IDispatchPtr NewApplication() {
    IDispatchPtr application;
    EXPECT_EQ(application.CreateInstance(vorm::testmanager::kApplicationProgId), S_OK);
    return application;
  }
  Answer Open(IDispatch* application, const char* user, const char* password, const std::string& project = "") {
    return Call(application, 1, DISPATCH_METHOD,
                {Number(0), Text((project.empty() ? path : project).c_str()), Text(user), Text(password), Number(0)});
  }
  IDispatchPtr OpenDemo() {
    IDispatchPtr application = NewApplication();
    EXPECT_EQ(Open(application, "user1", "pw1").hr, S_OK);
    return application;
  }

  // The stored form of a user's password in the file: read, or replaced.
  std::string StoredDigest(const char* user, const char* replacement = nullptr) {
    vorm::sql::Connection db(path, SQLITE_OPEN_READWRITE);
    vorm::sql::Statement statement(db, replacement ? "UPDATE login SET password_digest = ?2 WHERE user = ?1"
                                                   : "SELECT password_digest FROM login WHERE user = ?1");
    statement.Bind(user);
    if (replacement) statement.Bind(replacement);
    return statement.Step() ? statement.Text(0) : std::string();
  }

  std::string path;
};

TEST_F(TestManagerTest, AFixtureMakesAFreshDatabaseAndRefusesAnExistingOne) {
  EXPECT_THROW(Store::Create(path, DemoFixture()), StoreError);
  EXPECT_THROW(Store::Create(path + ".bad", "INSERT INTO nowhere VALUES(1);"), StoreError);
  // The file holds the password hashes: its owner alone reads it.
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A project another program holds locked for a moment is waited for, not
// failed at once.
TEST_F(TestManagerTest, ALockOfAnotherProgramIsWaitedOut) {
  Store store(path);
  vorm::sql::Connection other(path, SQLITE_OPEN_READWRITE);
  other.Execute("BEGIN EXCLUSIVE;");
  std::thread release([&other] {
    // What is tested: the lock goes while the store waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Execute("COMMIT;");
  });
  EXPECT_NO_THROW(store.SetProperty(20, "Note", {"BSTR", std::string("after the lock")}));
  release.join();
  EXPECT_EQ(store.Property(20, "Note")->text, std::optional<std::string>("after the lock"));
}

// A value SQLite cannot take (here it has no room for its copy) fails the
// write, and the value kept before stays instead of becoming NULL.
TEST_F(TestManagerTest, AValueThatCannotBeBoundFailsItsWriteAndKeepsTheOldValue) {
  Store store(path);
  store.SetProperty(20, "Note", {"BSTR", std::string("kept")});
  const std::string large(8 << 20, 'x');
  {
    const vorm::sql::testing::HeapLimit limit(1 << 20);
    EXPECT_THROW(store.SetProperty(20, "Note", {"BSTR", large}), StoreError);
  }
  const std::optional<vorm::testmanager::StoredValue> kept = store.Property(20, "Note");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->text, std::optional<std::string>("kept"));
}

// What the project keeps of a log-in: a salted, stretched hash of the
// password, never the password and never its plain digest; a project with
// an older test manager's plain digest is refused until the password is set
// again (here by the project program, as a user does).
TEST_F(TestManagerTest, TheStoreKeepsASaltedHashAndRefusesAnOldDigestUntilSetAgain) {
  EXPECT_EQ(vorm::testing::ReadFile(path).find("pw1"), std::string::npos);
  const std::string plainDigest = "c592df4a86933b92addc9842402ddf198c638ea9be58916ee6e3734e1e3152f8";  // of "pw1"
  const std::string kept = StoredDigest("user1");
  EXPECT_EQ(kept.rfind("pbkdf2-sha256:" + std::to_string(vorm::secrets::kPasswordRounds) + ":", 0), 0u) << kept;
  EXPECT_EQ(kept.find(plainDigest), std::string::npos) << kept;
  // Each time a password is kept it gets a salt of its own.
  EXPECT_NE(vorm::testmanager::StoredPasswordText("pw1"), vorm::testmanager::StoredPasswordText("pw1"));

  StoredDigest("user1", plainDigest.c_str());
  for (const char* given : {"pw1", "wrong"}) {
    const Answer refused = Open(NewApplication(), "user1", given);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION) << given;
    EXPECT_NE(refused.description.find("set it again with gorvaneproject password " + path + " user1"),
              std::string::npos)
        << refused.description;
    // Not a refused log-in, which callers answer by asking for another.
    EXPECT_NE(HRESULT_FACILITY(refused.scode), kFacilityItf) << given;
    EXPECT_EQ(refused.description.find(given), std::string::npos) << refused.description;
  }
  setenv("GORVANEPROJECT_PASSWORD", "Br3w-Kt7", 1);
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("gorvaneproject", "password '" + path + "' user1");
  unsetenv("GORVANEPROJECT_PASSWORD");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Open(NewApplication(), "user1", "Br3w-Kt7").hr, S_OK);
  EXPECT_EQ(HRESULT_FACILITY(Open(NewApplication(), "user1", "pw1").scode), kFacilityItf);
  EXPECT_EQ(vorm::testing::ReadFile(path).find("Br3w-Kt7"), std::string::npos);
}

// A password kept by the earlier scheme of ours ("password" with the salt
// "salt" over two rounds) is still taken, and kept anew in the standard
// scheme by the log-on that gives it; a wrong one changes nothing.
TEST_F(TestManagerTest, APasswordKeptByTheEarlierSchemeIsTakenAndKeptAnew) {
  const std::string earlier = "hmac-sha256:2:73616c74:09c593d10203195088071fbb31f408b03fb220d5274ef86b5e117df601e8efef";
  StoredDigest("user1", earlier.c_str());
  EXPECT_EQ(HRESULT_FACILITY(Open(NewApplication(), "user1", "passwore").scode), kFacilityItf);
  EXPECT_EQ(StoredDigest("user1"), earlier);
  EXPECT_EQ(Open(NewApplication(), "user1", "password").hr, S_OK);
  const std::string kept = StoredDigest("user1");
  EXPECT_EQ(kept.rfind("pbkdf2-sha256:" + std::to_string(vorm::secrets::kPasswordRounds) + ":", 0), 0u) << kept;
  EXPECT_EQ(Open(NewApplication(), "user1", "password").hr, S_OK);
  EXPECT_EQ(StoredDigest("user1"), kept);
}

TEST_F(TestManagerTest, OpenChecksTheLogInAndThePath) {
  struct Case {
    const char* user;
    const char* password;
    bool wrongPath;
    bool opens;
  } cases[] = {{"user1", "pw1", false, true},
               {"user1", "wrong", false, false},
               {"nobody", "pw1", false, false},
               {"user1", "pw1", true, false}};
  for (const Case& c : cases) {
    IDispatchPtr application = NewApplication();
    const Answer answer = Open(application, c.user, c.password, c.wrongPath ? path + ".missing" : "");
    if (c.opens) {
      EXPECT_EQ(answer.hr, S_OK);
      EXPECT_EQ(TextOf(Call(application, 87, DISPATCH_PROPERTYGET)), "Demo");
    } else {
      EXPECT_EQ(answer.hr, DISP_E_EXCEPTION) << c.user << "/" << c.password;
      EXPECT_EQ(HRESULT_FACILITY(answer.scode), kFacilityItf);
      EXPECT_EQ(Call(application, 87, DISPATCH_PROPERTYGET).hr, DISP_E_EXCEPTION);
    }
  }
}

TEST_F(TestManagerTest, ObjectsAnswerTheirCollectionsListsAndNamedProperties) {
  IDispatchPtr application = OpenDemo();
  IDispatchPtr plans = Object(Call(application, 8, DISPATCH_PROPERTYGET));
  ASSERT_TRUE(plans);
  EXPECT_EQ(Call(plans, 1, DISPATCH_PROPERTYGET).value.lVal, 1);
  IDispatchPtr plan = Object(Call(plans, 2, DISPATCH_PROPERTYGET, {Number(1)}));
  ASSERT_TRUE(plan);
  EXPECT_EQ(TextOf(Call(plan, 7, DISPATCH_PROPERTYGET, {Text("Name")})), "TP1");
  EXPECT_EQ(Call(plan, 7, DISPATCH_PROPERTYGET, {Text("CreationDate")}).value.vt, VT_DATE);

  IDispatchPtr testCase = Object(Call(application, 41, DISPATCH_METHOD, {Text("TC-1")}));
  ASSERT_TRUE(testCase);
  IDispatchPtr states = Object(Call(testCase, 41, DISPATCH_METHOD));
  ASSERT_TRUE(states);
  EXPECT_EQ(Call(states, 4, DISPATCH_PROPERTYGET).value.iVal, 2);
  EXPECT_EQ(TextOf(Call(states, 6, DISPATCH_METHOD, {Number(2)})), "Passed");

  const Answer unknown = Call(testCase, 7, DISPATCH_PROPERTYGET, {Text("NoSuchProperty")});
  EXPECT_EQ(unknown.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(HRESULT_FACILITY(unknown.scode), kFacilityItf);
  EXPECT_FALSE(Object(Call(application, 41, DISPATCH_METHOD, {Text("TC-none")})));
  EXPECT_EQ(Call(testCase, 9999, DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(TestManagerTest, AFaultOfTheFixtureFailsItsMemberWithItsText) {
  IDispatchPtr application = OpenDemo();
  IDispatchPtr testCase = Object(Call(application, 41, DISPATCH_METHOD, {Text("TC-2")}));
  const Answer answer = Call(testCase, 44, DISPATCH_METHOD);
  EXPECT_EQ(answer.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(answer.scode, E_FAIL);
  EXPECT_EQ(answer.description, "The state is locked");
}

TEST_F(TestManagerTest, StepTextsComeBackWholeThroughTheCallersReferences) {
  IDispatchPtr application = OpenDemo();
  IDispatchPtr testCase = Object(Call(application, 41, DISPATCH_METHOD, {Text("TC-1")}));
  EXPECT_EQ(Call(testCase, 27, DISPATCH_METHOD).value.lVal, 3);
  BSTR texts[3] = {SysAllocString(u"x"), nullptr, nullptr};
  std::vector<VARIANT> args(4);
  args[0] = Number(2);
  for (int i = 0; i < 3; ++i) {
    args[i + 1].vt = VT_BYREF | VT_BSTR;
    args[i + 1].pbstrVal = &texts[i];
  }
  EXPECT_EQ(Call(testCase, 23, DISPATCH_METHOD, args).hr, S_OK);
  EXPECT_EQ(vorm::com::BstrToNarrow(texts[0]), "Action");
  EXPECT_EQ(SysStringLen(texts[1]), std::string("Press").size() + 1 + std::string("start").size());
  for (BSTR text : texts) SysFreeString(text);
}

TEST_F(TestManagerTest, TwoOpensOfOneProjectShareItsState) {
  IDispatchPtr first = OpenDemo();
  IDispatchPtr second = OpenDemo();
  IDispatchPtr plan = Object(Call(first, 6, DISPATCH_METHOD, {Text("TP-1")}));
  ASSERT_EQ(Call(plan, 7, DISPATCH_PROPERTYPUT, {Text("Description"), Text("Changed")}).hr, S_OK);
  IDispatchPtr again = Object(Call(second, 88, DISPATCH_METHOD, {Text("TP1")}));
  EXPECT_EQ(TextOf(Call(again, 7, DISPATCH_PROPERTYGET, {Text("Description")})), "Changed");
}

// The server's DllCanUnloadNow: S_FALSE while any of its objects lives.
HRESULT ServerCanUnload() {
  HMODULE server = LoadLibraryA(VORM_TESTMANAGER);
  EXPECT_NE(server, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllCanUnloadNow"));
  const HRESULT answer = canUnload ? canUnload() : E_FAIL;
  FreeLibrary(server);
  return answer;
}

// The identity a COM client compares objects by.
IUnknown* Identity(IDispatch* object) {
  IUnknownPtr unknown(object);
  return unknown.GetInterfacePtr();
}

// A row reached twice while held is one object; every object the server
// hands out (the application, a row, a collection, a value list) keeps the
// server loaded while it lives, and a row let go is made afresh.
TEST_F(TestManagerTest, ObjectsKeepTheServerLoadedAndARowIsOneObjectWhileHeld) {
  ASSERT_EQ(ServerCanUnload(), S_OK);
  {
    std::vector<IDispatchPtr> held = {OpenDemo()};
    held.push_back(Object(Call(held[0], 6, DISPATCH_METHOD, {Text("TP-1")})));
    held.push_back(Object(Call(held[0], 88, DISPATCH_METHOD, {Text("TP1")})));
    ASSERT_TRUE(held[1] && held[2]);
    EXPECT_EQ(Identity(held[1]), Identity(held[2]));
    held.push_back(Object(Call(held[0], 41, DISPATCH_METHOD, {Text("TC-1")})));
    held.push_back(Object(Call(held[0], 8, DISPATCH_PROPERTYGET)));
    held.push_back(Object(Call(held.back(), 2, DISPATCH_PROPERTYGET, {Number(1)})));
    held.push_back(Object(Call(held[3], 41, DISPATCH_METHOD)));
    // The application first, the value list last.
    for (IDispatchPtr& object : held) {
      EXPECT_EQ(ServerCanUnload(), S_FALSE);
      object = nullptr;
    }
    EXPECT_EQ(ServerCanUnload(), S_OK);
  }
  IDispatchPtr application = OpenDemo();
  IDispatchPtr plan = Object(Call(application, 6, DISPATCH_METHOD, {Text("TP-1")}));
  plan = nullptr;
  plan = Object(Call(application, 88, DISPATCH_METHOD, {Text("TP1")}));
  EXPECT_EQ(TextOf(Call(plan, 7, DISPATCH_PROPERTYGET, {Text("Name")})), "TP1");
}

TEST_F(TestManagerTest, LinkedToolsAnswerThroughTheirLinks) {
  IDispatchPtr application = OpenDemo();
  IDispatchPtr links = Object(Call(application, 38, DISPATCH_PROPERTYGET));
  IDispatchPtr link = Object(Call(links, 2, DISPATCH_PROPERTYGET, {Number(1)}));
  IDispatchPtr tool = Object(Call(link, 11, DISPATCH_METHOD));
  EXPECT_EQ(TextOf(Call(tool, 5, DISPATCH_PROPERTYGET)), "Halvern Sarvent");
  EXPECT_EQ(Call(link, 14, DISPATCH_METHOD, {Text("user1"), Text("bad")}).hr, DISP_E_EXCEPTION);
  EXPECT_EQ(Call(link, 14, DISPATCH_METHOD, {Text("user1"), Text("pw1")}).hr, S_OK);
  IDispatchPtr project = Object(Call(link, 34, DISPATCH_METHOD));
  ASSERT_TRUE(project);
  EXPECT_EQ(Call(project, 1, DISPATCH_PROPERTYGET).value.lVal, 2);
  IDispatchPtr children = Object(Call(link, 20, DISPATCH_METHOD, {Text("P1")}));
  IDispatchPtr requirement = Object(Call(children, 2, DISPATCH_PROPERTYGET, {Number(2)}));
  EXPECT_EQ(TextOf(Call(requirement, 1, DISPATCH_PROPERTYGET)), "REQ-2 Must stop");
  EXPECT_EQ(TextOf(Call(requirement, 2, DISPATCH_PROPERTYGET)), "Requirement");
}

}  // namespace
