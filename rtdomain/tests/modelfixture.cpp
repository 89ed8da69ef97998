// The fixture of the model-layer tests: see modelfixture.h.
#include "rtdomain/tests/modelfixture.h"

#include <filesystem>
#include <fstream>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/registry.h"
#include "rtdomain/CModel.h"
#include "rtdomain/classlist.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/domainsettings.h"
#include "rtdomain/files/settingsfile.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/toolbinding.h"

namespace vorm::rt::modeltesting {

namespace {

// The hooks as they were before a test: another fixture may bind its own.
DomainHooks g_savedHooks;

std::string Escaped(const std::string& text) { return EscapeResultText(text); }

}  // namespace

void ModelTest::SetUp() {
  StartDomainLibrary();
  // The copy is taken before the three hooks below are replaced, because TearDown writes it back.
  g_savedHooks = Hooks();
  Hooks().refresh = [](QueryResult&) { ForgetDomainSettings(); };
  Hooks().clean = [](QueryResult&) { CModel::Disconnect(); };
  Hooks().getSelected = &ReadToolSelection;
  ReleaseTool();
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
  home_ = vorm::testing::NewFolder("home");
  const std::string domains = home_ + "/domains";
  std::filesystem::create_directories(domains);
  for (const char* file : {kCommonMessageModule, kOwnMessageModule})
    std::filesystem::copy_file(std::string(VORM_SHIPPED_DOMAINS) + "/" + file, domains + "/" + file);
  // VORM_HOME is set only once the folder holds both message modules, so nothing can look in it
  // before they are there.
  ASSERT_EQ(win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME", home_),
            ERROR_SUCCESS);
}

// The order matters: both requests run through the hooks SetUp bound, so those are restored only
// afterwards. A tool still found after "#Clean#" is told to exit, and COM is closed last because
// the steps before it may still call the tool.
void ModelTest::TearDown() {
  Ask("#Refresh#");
  Ask("#Clean#");
  // A tool the test started itself.
  if (ToolObject running = FindRunningTool()) running.Invoke(rtkinds::application::Exit);
  ResetQueryState();
  FreeResourceModules();
  Hooks() = g_savedHooks;
  CoUninitialize();
}

Answer ModelTest::Ask(const std::string& line) {
  char header[kHeaderCapacity] = {};
  char* reply = nullptr;
  int length = 0;
  RunQuery(line.c_str(), header, &reply, &length);
  Answer answer;
  // Only the first seven characters count, so whatever follows "Success" in the header makes no
  // difference.
  answer.ok = std::string(header).compare(0, 7, "Success") == 0;
  answer.text = reply ? reply : "";
  // Takes off one line end at most: "a\n\n" becomes "a\n", and a bare "\n" becomes the empty text.
  if (!answer.text.empty() && answer.text.back() == '\n') answer.text.pop_back();
  return answer;
}

// A failed connect is recorded but does not stop the test, and the caller then gets the failure
// text in place of a key.
std::string ModelTest::ConnectModel(const std::string& path) {
  const Answer answer = Ask("#Connect# CModel " + Escaped(path));
  EXPECT_TRUE(answer.ok) << answer.text;
  return answer.text;
}

Answer ModelTest::Request(const std::string& command, const std::string& className, const std::string& path,
                          const std::string& argument1, const std::string& argument2) {
  std::string line = command + " " + className + " " + Escaped(path);
  // An empty first argument still gets its blank when a second one follows, which keeps the second
  // from moving up a place.
  if (!argument1.empty() || !argument2.empty()) line += " " + Escaped(argument1);
  if (!argument2.empty()) line += " " + Escaped(argument2);
  return Ask(line);
}

// The key is sent as it stands, since a reply has already escaped it.
Answer ModelTest::Attribute(const std::string& name, const std::string& key) { return Ask(name + " " + key); }

// EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void.
ToolObject ModelTest::StartToolByHand() {
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"ZeltRT.Application", &clsid), S_OK);
  IDispatch* application = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::iid, reinterpret_cast<void**>(&application)),
            S_OK);
  return ToolObject(application, false);
}

// Replaces the whole file; an empty text leaves an empty file, not a missing one. The temporary
// stream closes with the statement, so the next request reads the complete text.
void ModelTest::WriteSettings(const std::string& text) const { std::ofstream(home_ + "/" + kSettingsFileName) << text; }

std::string Message(unsigned id, const std::optional<std::string>& insert1,
                    const std::optional<std::string>& insert2, const std::optional<std::string>& insert3) {
  // TearDown frees the modules, so they are asked for here and a test may format a message before
  // its first request.
  EXPECT_TRUE(LoadResourceModules());
  return FormatDomainMessage(id, insert1, insert2, insert3);
}

// The separator is four characters as written in a reply, so a key ending in "\x3eP-0001" gives
// "P-0001". The key must contain one.
std::string IdOf(const std::string& key) { return key.substr(key.rfind("\\x3e") + 4); }

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // The line end goes between lines, never after the last, to match Answer's text: "a" and "b"
  // give "a\nb".
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace vorm::rt::modeltesting
