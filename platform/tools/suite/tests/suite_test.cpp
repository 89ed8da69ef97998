// The suite library's object as the add-in meets it: created by ProgID after
// registration, registered with the product's texts, answering from its
// fixture (or its defaults), and failing the calls the fixture names.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/comdef.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/suite/suite_interfaces.h"
#include "platform/win/registry.h"

namespace {

using HalvernSuite::ISuiteObjectsPtr;

// ASSERT_TRUE returns from this function only, so after a failure SetUp still goes on to its next
// step.
void RegisterServer() { ASSERT_TRUE(vorm::testing::RegisterBuildServer("libVormSuite.so")); }

// An empty `json` writes an empty path, which LoadSuiteFixture takes as no fixture at all. Other
// texts go to a suite.json in a folder made for them, and count from the object's next call.
void UseFixture(const std::string& json) {
  const std::string path = json.empty() ? "" : vorm::testing::WriteFile(vorm::testing::NewFolder("suite") + "/suite.json", json);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, HalvernSuite::kSuiteKey, HalvernSuite::kSuiteFixtureValue,
                                           path),
            ERROR_SUCCESS);
}

// Each test starts with a registered product and the default fixture; a test that needs another
// one calls UseFixture itself.
class SuiteObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    RegisterServer();
    // Must come before the calls below: they load the fixture too, and one left in the registry by
    // an earlier test could make them fail.
    UseFixture("");
    ASSERT_EQ(suite.CreateInstance(HalvernSuite::kSuiteObjectsProgId), S_OK);
    suite->Register("vorm_word", 3.5f);
    // "Vorm" is at index 1, the slot of the display name, which the tests look for in box texts
    // and captions.
    const char* texts[] = {"placeholder", "Vorm", "tool", "item", "operation", "request"};
    for (long i = 0; i < HalvernSuite::kProductTextCount; ++i) suite->SetProductText(i, texts[i]);
  }
  void TearDown() override {
    // The object has to be released while COM is still initialized; left to the member's
    // destructor, that would happen after CoUninitialize.
    suite = nullptr;
    CoUninitialize();
  }

  ISuiteObjectsPtr suite;
};

TEST_F(SuiteObjectsTest, TheAboutBoxNamesTheSuiteAndTheRegisteredProduct) {
  UseFixture(R"({"name": "Halvern Suite", "version": "7.1"})");
  // The script answers one box with OK and expects this title, made of "About " and the fixture's
  // name.
  auto driver = vorm::testing::ScriptDialogs("messagebox ok title \"About Halvern Suite\"\n");
  suite->AboutSuite();
  ASSERT_EQ(driver->Transcript().size(), 1u);
  // "Vorm" is the text at index 1, 3.5 the registered version and vorm_word the registered product
  // name.
  EXPECT_EQ(driver->Transcript()[0].text, "Halvern Suite 7.1\nVorm 3.5 (vorm_word)");
  EXPECT_FALSE(driver->Failed());
}

TEST_F(SuiteObjectsTest, ExtendedHelpIsAvailableWhileItsFileExists) {
  EXPECT_FALSE(suite->IsExtendedHelpAvailable()) << "the defaults have no extended help";
  // Starts as S_OK, so the check for E_FAIL below also catches a call that raises nothing.
  _com_error error(S_OK);
  try {
    suite->InvokeExtendedHelp();
  } catch (const _com_error& e) {
    error = e;
  }
  EXPECT_EQ(error.Error(), E_FAIL);

  const std::string help = vorm::testing::WriteFile(vorm::testing::NewFolder("help") + "/index.html", "<p>help</p>");
  // Naming a viewer takes the CreateProcessA branch and keeps the shell's opener out of this test.
  UseFixture(R"({"extendedHelp": {"file": ")" + help + R"(", "viewer": "true"}})");
  EXPECT_TRUE(suite->IsExtendedHelpAvailable());
  suite->InvokeExtendedHelp();  // the viewer "true" opens nothing
}

TEST_F(SuiteObjectsTest, TheShippedFixtureOpensTheHelpsStartPage) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, HalvernSuite::kSuiteKey,
                                           HalvernSuite::kSuiteFixtureValue, VORM_SHIPPED_HOME "/suite/suite.json"),
            ERROR_SUCCESS);
  EXPECT_TRUE(suite->IsExtendedHelpAvailable());
  // With no browser here the start page is not opened: one line names it.
  EnvScope display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), browser("BROWSER", nullptr);
  ::testing::internal::CaptureStderr();
  // This goes through OpenHelpWithShell. The wrapper would raise a _com_error on a failure, so the
  // test also shows that a missing browser is not one.
  suite->InvokeExtendedHelp();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "vorm: no browser here to show the page; it is " VORM_SHIPPED_HOME "/help/index.html\n");
}

TEST_F(SuiteObjectsTest, ACallTheFixtureFailsRaisesItsCodeAndDescription) {
  // The code is given as a text, which Code reads as hex by its prefix; the check below expects
  // the same 32 bits back as a negative HRESULT.
  UseFixture(R"({"failures": {"AboutSuite": {"code": "0x80070005", "description": "The suite is locked."}}})");
  try {
    suite->AboutSuite();
    FAIL() << "no error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(std::string(static_cast<const char*>(e.Description())), "The suite is locked.");
  }
}

TEST_F(SuiteObjectsTest, AnUnreadableFixtureFailsEveryCallNamingTheFile) {
  // The first text is no JSON; the second is, but has a list where 'failures' must be an object.
  // Both must end as E_FAIL with the file in the description.
  for (const std::string& fixture : {std::string("{not json"), std::string(R"({"failures": []})")}) {
    UseFixture(fixture);
    try {
      suite->IsExtendedHelpAvailable();
      FAIL() << fixture;
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), E_FAIL);
      EXPECT_NE(std::string(static_cast<const char*>(e.Description())).find("suite.json"), std::string::npos);
    }
  }
}

// The first box has a description and a source. The second has neither, so it shows the code and
// no source line.
TEST_F(SuiteObjectsTest, DisplayErrorShowsTheDescriptionOrTheCodeUnderTheProductsName) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok title Vorm\nmessagebox ok title Vorm\n");
  suite->DisplayError(E_ACCESSDENIED, "Access was refused.", "Word.Application");
  suite->DisplayError(static_cast<HRESULT>(0x80020009u), "", "");
  ASSERT_EQ(driver->Transcript().size(), 2u);
  EXPECT_EQ(driver->Transcript()[0].text, "Access was refused.\n(Word.Application)");
  EXPECT_EQ(driver->Transcript()[1].text, "Error 0x80020009");
  EXPECT_FALSE(driver->Failed());
}

TEST_F(SuiteObjectsTest, AProductTextOutOfRangeIsRefused) {
  // The raw_ members are called because they return the HRESULT, where the wrapper would raise it.
  // 6 and -1 lie just outside the two ends of the range.
  EXPECT_EQ(suite->raw_SetProductText(HalvernSuite::kProductTextCount, _bstr_t("x")), E_INVALIDARG);
  EXPECT_EQ(suite->raw_SetProductText(-1, _bstr_t("x")), E_INVALIDARG);
}

}  // namespace
