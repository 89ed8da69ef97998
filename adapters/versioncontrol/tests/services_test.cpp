// The adapter's shared services: the words and texts it makes, the tool's
// programs started with an argument vector from the configured folder,
// the default region read whole from the registry, a failing tool told
// apart from an unknown name, a running tool used rather than a second
// one started, and two adapters in one process each with its own
// framework.
#include <gtest/gtest.h>

#include <filesystem>

#include "adapters/framework/frwexception.h"
#include "adapters/versioncontrol/services.h"
#include "adapters/versioncontrol/tests/road.h"
#include "platform/com/errorinfo.h"
#include "platform/com/vardate.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/win/registry.h"

namespace kvtest {
namespace {

using namespace kestrove;

TEST(KestroveTexts, PathLeavesAndEnumerationWords) {
  const std::vector<std::pair<std::string, std::string>> leaves = {
      {"M:\\v\\d\\file.c@@\\main\\3", "file.c"}, {"C:\\dir\\\\", "dir"}, {"plain", "plain"}, {"", ""},
      {"a/b.c", "a/b.c"}, {"\\\\\\", ""}, {"dir\\name.tar.gz@@\\main\\3", "name.tar.gz"}};
  for (const auto& [path, leaf] : leaves) EXPECT_EQ(LeafNameOfPath(path), leaf) << path;
  EXPECT_EQ(ScopeText(1), "Local Copy");
  EXPECT_EQ(ConstraintText(3), "Per Version");
  EXPECT_EQ(TriggerActionKindText(6), "MkHlinkFrom");
  EXPECT_EQ(TriggerInclusionText(15), "All Attribute Types");
  EXPECT_EQ(TriggerInclusionText(18), "");
  EXPECT_EQ(OperationKindText(13), "checkin");
  for (long unlisted : {0L, 4L, 28L, 31L, 34L, 43L, 45L}) EXPECT_EQ(OperationKindText(unlisted), "") << unlisted;
}

// Deliberately English, not the locale's weekday: a Date key written on one
// machine must find the record on another.
TEST(KestroveTexts, DatesCarryEnglishWeekdaysWhateverTheLocale) {
  DATE date = 0;
  ASSERT_TRUE(vorm::com::TextToDate("2026-03-04 11:30:05", date));
  const char* before = setlocale(LC_ALL, nullptr);
  const std::string saved = before ? before : "C";
  setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(FormatDateText(date), "2026-03-04 11:30:05 Wednesday");
  setlocale(LC_ALL, saved.c_str());
}

class KestrovePrograms : public ::testing::Test {
 protected:
  void SetUp() override { SetToolValue(Kestrove::kProgramFolderValue, VORM_KESTROVE_BIN); }

  // Starts the arguments as the viewers do and answers what the program wrote.
  static std::string Run(const std::vector<std::string>& arguments) {
    vorm::win::ProcessOptions options;
    options.standardOutput = vorm::win::ProcessOptions::Output::Capture;
    options.standardError = vorm::win::ProcessOptions::Output::Capture;
    HANDLE process = StartToolProgram(arguments, options);
    WaitForSingleObject(process, INFINITE);
    std::string out, errors;
    vorm::win::GetCapturedOutput(process, &out, &errors);
    CloseHandle(process);
    return out + errors;
  }
};

// Deliberately an argument vector, never a command line: the object's text
// is the repository users' and must not change what runs.
TEST_F(KestrovePrograms, AnObjectsTextArrivesAsOneArgumentAndRunsNothing) {
  const std::string folder = vorm::testing::NewFolder("injection");
  const std::string text = "x; touch " + folder + "/semicolon $(touch " + folder + "/substituted) \"quoted\" 'single'\n"
                           "touch " + folder + "/newline";
  EXPECT_EQ(DetailsProgramArguments(text), (std::vector<std::string>{std::string(VORM_KESTROVE_BIN) + "/kestrovedetails", text}));
  const std::string details = Run(DetailsProgramArguments(text));
  EXPECT_EQ(details.substr(0, details.find('\n', details.find("newline"))), "kestrovedetails: " + text) << details;
  const std::string describe = Run(DescribeProgramArguments(text));
  EXPECT_NE(describe.find("kestrovetool describe -graphical: " + text), std::string::npos) << describe;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Deliberate: a default the user set is never taken for an empty name,
// which the tool reads as every region. A long name is read whole, and a
// value that is not text fails the request, its description naming the
// value, where both would otherwise give a region of every repository.
TEST(KestroveRegion, TheDefaultIsReadWholeAndOneThatIsNotTextFailsSayingSo) {
  HKEY key = nullptr;
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey);
  EXPECT_EQ(DefaultRegion(), "");
  const std::string longName(300, 'r');
  SetToolValue(Kestrove::kRegionValue, longName);
  EXPECT_EQ(DefaultRegion(), longName);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExA(key, Kestrove::kRegionValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  try {
    DefaultRegion();
    ADD_FAILURE() << "a number read as a region";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    const std::string text = error.Description().length() ? static_cast<const char*>(error.Description()) : "";
    EXPECT_NE(text.find("\"Region\""), std::string::npos) << text;
    EXPECT_NE(text.find(Kestrove::kToolKey), std::string::npos) << text;
    EXPECT_NE(text.find("is not text"), std::string::npos) << text;
  }
}

using ToolFailures = Road;

TEST_F(ToolFailures, TheViewersStartOnlyFromAnAbsoluteConfiguredFolder) {
  IArtifactStatePtr state = Repository()->GetState();
  SetToolValue(Kestrove::kProgramFolderValue, VORM_KESTROVE_BIN);
  EXPECT_EQ(state->raw_ShowDetails(), S_OK);
  for (const char* folder : {"", "bin", "./bin", "/nonexistent/folder"}) {
    SetToolValue(Kestrove::kProgramFolderValue, folder);
    EXPECT_TRUE(FAILED(state->raw_ShowDetails())) << folder;
    IErrorInfoPtr info;
    BSTR description = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    info->GetDescription(&description);
    const std::string text = static_cast<const char*>(_bstr_t(description, false));
    EXPECT_NE(text.find("Invocation of command failed: "), std::string::npos) << text;
    EXPECT_NE(text.find("describe -graphical dyx:R"), std::string::npos) << text;
  }
}

// Deliberate: a region list the tool cannot make is its failure, never the
// 515 of a region it does not list.
TEST_F(ToolFailures, ARegionListTheToolCannotMakeIsItsFailureNotAnUnknownRegion) {
  SetToolValue(Kestrove::kStoreValue, "/nonexistent/store.db");
  const auto [hr, text] = ResolveFailure("Kestrove|Region(Region='west')");
  EXPECT_EQ(hr, E_UNEXPECTED) << text;
  EXPECT_NE(text.find("/nonexistent/store.db"), std::string::npos) << text;
  EXPECT_EQ(text.find("Cannot locate artifact"), std::string::npos) << text;
}

// A tool the user started is the one read: no second one is started, which
// here would open a store that does not exist.
TEST_F(ToolFailures, ARunningToolIsUsedAndNoSecondOneStarted) {
  IUnknownPtr running;
  ASSERT_EQ(running.CreateInstance(Kestrove::CLSID_Application), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(RegisterActiveObject(running, Kestrove::CLSID_Application, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  SetToolValue(Kestrove::kStoreValue, "/nonexistent/store.db");
  IArtifactPtr repository = Repository();
  EXPECT_TRUE(repository);
  if (repository) {
    EXPECT_EQ(Values(Related(repository, "Projects"), "Name"), (std::vector<std::string>{"P1"}));
  }
  RevokeActiveObject(cookie, nullptr);
  // Once found, it is the adapter's for its life: still read when no longer running.
  if (repository) {
    EXPECT_EQ(Value(repository, "TagName"), "R");
  }
}

TEST_F(ToolFailures, AnotherAdapterInTheProcessKeepsItsFrameworkToItself) {
  ASSERT_EQ(RegisterLibrary(VORM_ZELTPASK), S_OK);
  IUnknownPtr other;
  ASSERT_EQ(other.CreateInstance(u"QYXZeltPask.QYXZeltPaskAdapterInstance"), S_OK);
  // The version-control adapter still finds its own instance, and through
  // it the tool's application.
  IArtifactPtr repository = Repository();
  ASSERT_TRUE(repository);
  EXPECT_EQ(Value(repository, "Selector"), "dyx:R");
  EXPECT_EQ(Values(Related(repository, "Projects"), "Name"), (std::vector<std::string>{"P1"}));
}

}  // namespace
}  // namespace kvtest
