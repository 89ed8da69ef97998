// The login dialog answered as a user would: from an answers file, from a
// test's own script, with nobody to answer; and what the driver may keep of
// a password (nothing but a mask).
#include "ui/dialogs/logindialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "domains/loginprompt.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_noninteractive.h"

namespace {

using vorm::win::ScriptedDriver;

constexpr const char* kSecret = "s3cret pass";

std::string Caption(const std::string& domain) { return domain + " " + LoadResourceString(kMsgLoginCaption).str(); }

// A script that types a user name and the secret, then ends with `button`.
std::string LoginScript(const std::string& user, const std::string& button) {
  return "dialog 487\n  set 1728 \"" + user + "\"\n  set 1729 \"" + kSecret + "\"\n  click " + button + "\n";
}

TEST(LoginDialogTest, AnAnswersFileGivesTheTypedTextsOnOk) {
  const std::string file =
      vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/login.answers", LoginScript("alice", "ok"));
  auto driver = ScriptedDriver::FromFile(file);
  vorm::win::SetDialogDriver(driver);

  LoginDialog login("Folvan");
  EXPECT_EQ(login.DoModal(), IDOK);
  EXPECT_EQ(login.userName, "alice");
  EXPECT_EQ(login.password, kSecret);
  EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
  ASSERT_EQ(driver->Transcript().size(), 1u);
  EXPECT_EQ(driver->Transcript()[0].title, Caption("Folvan"));
  EXPECT_EQ(driver->Transcript()[0].templateId, kLoginDialogTemplate);
}

TEST(LoginDialogTest, AnInMemoryScriptAnswersAndARetryShowsWhatWasTyped) {
  auto driver = vorm::testing::ScriptDialogs(LoginScript("bob", "ok") +
                                             "dialog 487 title \"Kestrove Login\"\n  click ok\n");
  LoginDialog login("Kestrove");
  ASSERT_EQ(login.DoModal(), IDOK);
  // A failed login shows the same dialog again with the texts typed.
  ASSERT_EQ(login.DoModal(), IDOK);
  EXPECT_EQ(login.userName, "bob");
  EXPECT_EQ(login.password, kSecret);
  const auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 2u);
  for (const auto& control : transcript[1].controls) {
    if (control.id == kLoginUserNameEdit) {
      EXPECT_EQ(control.text, "bob");
    }
    if (control.id == kLoginPasswordEdit) {
      EXPECT_TRUE(control.password);
      EXPECT_EQ(control.text, std::string(std::string(kSecret).size(), '*'));
    }
  }
}

// The domains' log-in prompt as the add-in installs it: OK gives the typed
// texts and Cancel none. Asked again after the tool refused them, it shows
// the user name it is given and the password typed before (as a mask), as
// the one login dialog of a request does between its attempts.
TEST(LoginDialogTest, AsTheDomainsPromptItAnswersOkWithTheTextsAndCancel) {
  auto driver = vorm::testing::ScriptDialogs(LoginScript("dave", "ok") + "dialog 487\n  click cancel\n");
  std::unique_ptr<vorm::domains::LoginPrompt> prompt = NewLoginDialogPrompt(VormString("Murrel"));
  VormString user, password;
  ASSERT_EQ(prompt->ask(user, password), vorm::domains::LoginAnswer::kOk);
  EXPECT_EQ(user, "dave");
  EXPECT_EQ(password, kSecret);
  VormString after = "kept";
  VormString passwordAfter;
  EXPECT_EQ(prompt->ask(after, passwordAfter), vorm::domains::LoginAnswer::kCancel);
  EXPECT_EQ(after, "kept");
  EXPECT_EQ(passwordAfter, "");
  const auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 2u);
  EXPECT_EQ(transcript[0].title, Caption("Murrel"));
  bool passwordShown = false;
  for (const auto& control : transcript[1].controls) {
    if (control.id == kLoginUserNameEdit) EXPECT_EQ(control.text, "kept");
    if (control.id == kLoginPasswordEdit) {
      passwordShown = true;
      EXPECT_EQ(control.text, std::string(std::string(kSecret).size(), '*'));
    }
  }
  EXPECT_TRUE(passwordShown);
  EXPECT_FALSE(driver->Failed());
}

TEST(LoginDialogTest, CancelLeavesTheTextsAsTheyWere) {
  auto driver = vorm::testing::ScriptDialogs(LoginScript("carol", "cancel"));
  LoginDialog login("Wrenmark");
  login.userName = "earlier";
  EXPECT_EQ(login.DoModal(), IDCANCEL);
  EXPECT_EQ(login.userName, "earlier");
  EXPECT_EQ(login.password, "");
}

TEST(LoginDialogTest, TheCaptionIsTheDomainABlankAndTheLoginMessage) {
  const struct {
    const char* domain;
    std::string caption;
  } cases[] = {
      {"Murrel", "Murrel Login"},
      {"", " Login"},  // an empty domain name leaves the blank in front
      {"Zelt Pask", "Zelt Pask Login"},
  };
  ASSERT_EQ(LoadResourceString(kMsgLoginCaption), "Login");
  for (const auto& c : cases) {
    auto driver = vorm::testing::ScriptDialogs("dialog 487\n  click cancel\n");
    LoginDialog login(c.domain);
    login.DoModal();
    ASSERT_EQ(driver->Transcript().size(), 1u);
    EXPECT_EQ(driver->Transcript()[0].title, c.caption) << c.domain;
  }
}

TEST(LoginDialogTest, APasswordNeverReachesTheTranscriptOrAFailureMessage) {
  // The script types the password, then clicks a button the dialog lacks:
  // the failure names the steps, and must mask the password there too.
  auto driver = ScriptedDriver::FromText(LoginScript("dave", "4711"));
  std::string failures;
  driver->SetFailureHandler([&](const std::string& message) { failures += message + "\n"; });
  vorm::win::SetDialogDriver(driver);
  ::testing::internal::CaptureStderr();
  LoginDialog login("Folvan");
  EXPECT_EQ(login.DoModal(), IDCANCEL);
  const std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_NE(failures.find("4711"), std::string::npos) << failures;
  const std::string transcript = driver->TranscriptText();
  EXPECT_NE(transcript.find("set 1728 \"dave\""), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("set 1729 \"********\""), std::string::npos) << transcript;
  for (const std::string& seen : {transcript, failures, log}) EXPECT_EQ(seen.find("s3cret"), std::string::npos) << seen;
}

TEST(LoginDialogTest, WithNobodyToAnswerTheLoginIsCancelledAndLoggedWithoutThePassword) {
  vorm::win::SetDialogDriver(std::make_shared<vorm::win::NonInteractiveDriver>());
  LoginDialog login("Folvan");
  login.password = kSecret;  // typed in an earlier attempt
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(login.DoModal(), IDCANCEL);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("dialog 487"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
  EXPECT_EQ(login.password, kSecret);
}

}  // namespace
