// The fixture of the reports over remote domains (remotedomainstest.h).
#include "generator/core/remotetests/remotedomainstest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "base/resources.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "domains/domainhandle.h"
#include "domains/loginprompt.h"
#include "generator/core/generator.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"
#include "remote/kdvi/startup.h"
#include "ui/dialogs/logindialog.h"
#include "wordops/worddocuments.h"

namespace gentest {

// Prepares a test's private home, settings, registry entry and COM, and undoes them in TearDown. A
// derived SetUp calls this one first, registers its servers, then calls StartDataServices, which
// starts domains only for what is registered by then. GenerateSaved then runs the generator on the
// active document, leaving the outcome in `result` and the place in `folder` for the test to
// inspect.
void RemoteDomainsTest::SetUp() {
  GeneratorTest::SetUp();
  // The shipped messages: failures are answered by their texts.
  ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SOURCE_DIR "/home/domains/vorm.rsc"));
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  home = vorm::testing::NewFolder("home");
  std::filesystem::create_directories(home + "/domains/kdvi");
  setenv("VORM_HOME", home.c_str(), 1);
  BindSettingOverride("VORM_HOME", VormString(home));
  std::filesystem::create_directories(std::getenv("USER_DATA"));
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, VormRegistryKey, "USER_DATA", std::getenv("USER_DATA"));
  // The remote domains ask for a log-in with the log-in dialog, as in the add-in.
  vorm::domains::SetLoginPromptFactory(NewLoginDialogPrompt);
}

void RemoteDomainsTest::StartDataServices() {
  log = std::make_unique<std::ostringstream>();
  // Swapped before the start-up so that its messages are caught too; `saved` keeps the original
  // buffer for TearDown, so call this once per test.
  saved = std::cerr.rdbuf(log->rdbuf());
  VormStatus status;
  vorm::kdvi::StartDataServiceDomains(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
}

std::string RemoteDomainsTest::GenerateSaved(const std::string& name) {
  folder = vorm::testing::NewFolder(name);
  EXPECT_TRUE(SaveActiveDocumentAs((folder + "/" + name + ".docx").c_str(), 0).isOk());
  ResetDocumentMap();
  VormStatus status;
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  vorm::generator::VormDocumentGenerator generator(document, report);
  result = generator.generate(vorm::generator::kModeReport, "");
  // For the name "Shop" the template is Shop.docx and the report ShopRpt.docx. The file on disk
  // decides what is returned; the reason for a missing report is in `result`.
  const std::string path = folder + "/" + name + "Rpt.docx";
  return std::filesystem::exists(path) ? path : std::string();
}

void RemoteDomainsTest::TearDown() {
  // Null when SetUp failed before StartDataServices, as TearDown runs even then.
  if (saved != nullptr) std::cerr.rdbuf(saved);
  CleanAllDomains();
  vorm::kdvi::StopDataServiceDomains();
  vorm::testing::ResetDomains();
  // Overrides release their COM pointers here, which must precede CoUninitialize.
  StopOtherServers();
  vorm::domains::SetLoginPromptFactory(nullptr);
  vorm::base::ResetSettingOverrides();
  CoUninitialize();
  GeneratorTest::TearDown();
}

}  // namespace gentest
