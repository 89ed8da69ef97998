// Generate Web Page over an earlier page that fails: killed while the page
// is filled, on a disk too full for the filled page, with its data file
// missing, over a page another program holds or that is read-only. The
// earlier page and its pictures stay byte for byte; a run that ended by
// itself fails its step, saying what went wrong and where what it wrote is
// kept; a killed run's leftovers go with the next run, which puts its page
// in place. Save as Web Page likewise.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/runtime.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "webgen/tests/savedoutput.h"

namespace fs = std::filesystem;

namespace {

const char* const kFailureRunServers[] = {"libMSXML.so",       "libLindel.so",    "libKDVICore.so",         "libVormScripting.so",
                                "libVormImaging.so", "libQYXFolvan.so", "libVormWordProcessor.so"};
const char kPageScript[] = "addin ../home/vormmacros.dot\nclick \"&Vorm\" \"Generate &Web Page\"\nquit nosave\n";
const char kPageStep[] = "wordhost: step at line 2 (click \"&Vorm\" \"Generate &Web Page\") failed: ";

// Every file of the page and of its folder of pictures, by name.
using PageFiles = std::map<std::string, std::string>;

class PageFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = std::make_unique<webgentest::SavedOutput>();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    for (const char* server : kFailureRunServers) ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    root = vorm::testing::NewFolder("failing");
    fs::copy(std::string(VORM_SOURCE_DIR) + "/home", root + "/home", fs::copy_options::recursive);
    folder = root + "/examples";
    fs::create_directories(folder);
    fs::copy(std::string(VORM_SOURCE_DIR) + "/examples/files", folder + "/files", fs::copy_options::recursive);
    fs::copy_file(std::string(VORM_SOURCE_DIR) + "/examples/sample.docx", folder + "/sample.docx");
    setenv("VORM_HOME", (root + "/home").c_str(), 1);
    addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
    ASSERT_NE(addIn, nullptr);
    ASSERT_EQ(Entry("DllRegisterServer")(), S_OK);
    vorm::testing::WriteFile(folder + "/run.script", kPageScript);
    vorm::testing::WriteFile(folder + "/run.answers", "");
    display.emplace("DISPLAY", "");  // no browser: the page is named, not opened
  }
  void TearDown() override {
    if (addIn) Entry("DllUnregisterServer")();
    unsetenv("VORM_HOME");
    CoUninitialize();
    saved.reset();
  }
  using Server = HRESULT (*)();
  Server Entry(const char* name) { return reinterpret_cast<Server>(GetProcAddress(addIn, name)); }

  vorm::testing::ProgramRun Run() {
    return vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script sample.docx", folder);
  }
  PageFiles Page() const {
    PageFiles files;
    files["sample.htm"] = vorm::testing::ReadFile(folder + "/sample.htm");
    for (const auto& entry : fs::directory_iterator(folder + "/sample_files"))
      files[entry.path().filename().string()] = vorm::testing::ReadFile(entry.path().string());
    return files;
  }
  // The working folders of runs of the page beside it.
  int WorkingFolders() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      n += entry.path().filename().string().rfind(".sample.htm.page-", 0) == 0 ? 1 : 0;
    return n;
  }
  // The size of the template's page as the word processor saves it (the
  // add-in's Save as Web Page, on a copy in a folder of its own).
  size_t UnfilledPageSize() {
    const std::string measure = root + "/measure";
    fs::create_directories(measure);
    fs::copy_file(folder + "/sample.docx", measure + "/sample.docx");
    vorm::testing::WriteFile(measure + "/run.script",
                             "addin ../home/vormmacros.dot\nclick \"&Vorm\" \"Save as Web Pa&ge\"\nquit nosave\n");
    const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("wordhost", "--script run.script sample.docx", measure);
    EXPECT_EQ(run.status, 0) << run.output;
    return vorm::testing::ReadFile(measure + "/sample.htm").size();
  }
  // A run's unfilled page stands in its working folder.
  bool WorkingPageSaved() const {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind(".sample.htm.page-", 0) == 0 && fs::exists(entry.path() / "sample.htm"))
        return true;
    return false;
  }
  // Starts wordhost in the folder with the script run.script on `document`,
  // waits until `started` holds, lets it run `milliseconds` more and kills
  // it. False when it ended before it could be killed.
  bool KillWordhostRun(const char* document, const std::function<bool()>& started, int milliseconds) {
    const std::string program = vorm::testing::BuildProgramFolder() + "/wordhost";
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      const int out = ::open((folder + "/killed.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl(program.c_str(), "wordhost", "--answers", "run.answers", "--script", "run.script", document,
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && !started() && std::chrono::steady_clock::now() - start < std::chrono::minutes(2)) {
      ::usleep(200);
      ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
    }
    ::usleep(milliseconds * 1000);
    if (ended || ::waitpid(pid, nullptr, WNOHANG) == pid) return false;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return true;
  }
  void WriteRecords(int records) {
    std::string text = "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
    for (int i = 0; i < records; ++i) text += "K-" + std::to_string(i) + ",Part " + std::to_string(i) + ",steel,1\n";
    vorm::testing::WriteFile(folder + "/files/data/parts.dat", text);
  }

  std::string root, folder;
  HMODULE addIn = nullptr;
  std::optional<EnvScope> display;
  std::unique_ptr<webgentest::SavedOutput> saved;
};

TEST_F(PageFailure, AFailedRunKeepsTheEarlierPageAndItsPicturesAndFailsItsStep) {
  // Records enough for a filled page larger than the template's.
  WriteRecords(400);
  const vorm::testing::ProgramRun first = Run();
  ASSERT_EQ(first.status, 0) << first.output;
  const PageFiles earlier = Page();
  ASSERT_GT(earlier.size(), 1u);
  EXPECT_EQ(WorkingFolders(), 0);

  // The data file is missing: the page lists the error, which the step
  // names, and is kept beside the earlier page.
  fs::rename(folder + "/files/data/parts.dat", folder + "/parts.dat");
  vorm::testing::ProgramRun run = Run();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(std::string(kPageStep) + "No web page was made: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("parts.dat"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("The earlier page sample.htm was kept as it was, and what was written is in " + folder +
                            "/sampleFailed.htm."),
            std::string::npos)
      << run.output;
  // The OPEN's failure is said once, and the question after it offers what
  // was written by its name: no page was made.
  EXPECT_EQ(run.output.find("could not be evaluated: The OPEN command could not be evaluated"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Open the list of errors? (No opens what was written, " + folder + "/sampleFailed.htm.)"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("No opens the page"), std::string::npos) << run.output;
  EXPECT_TRUE(Page() == earlier) << "the earlier page changed";
  EXPECT_TRUE(fs::exists(folder + "/sampleFailed.htm"));
  EXPECT_TRUE(fs::is_directory(folder + "/sampleFailed_files"));
  EXPECT_NE(vorm::testing::ReadFile(folder + "/sampleERR.htm").find("parts.dat"), std::string::npos);
  EXPECT_EQ(WorkingFolders(), 0);
  fs::rename(folder + "/parts.dat", folder + "/files/data/parts.dat");

  // The disk has room for the template's page but not for the filled one:
  // the generator cannot save it; then not even for the template's page:
  // the add-in's save in the word processor cannot. Both roads say the same
  // of the page, naming it and the system's reason.
  const size_t unfilled = UnfilledPageSize(), filled = earlier.at("sample.htm").size();
  ASSERT_LT(unfilled, filled);
  const std::string notSaved = "The web page " + folder + "/sample.htm could not be saved: ";
  const struct {
    size_t room;
    const char* before;  // the message
  } disks[] = {{(unfilled + filled) / 2, "No web page was made: "}, {unfilled / 2, ""}};
  for (const auto& disk : disks) {
    SCOPED_TRACE("room for " + std::to_string(disk.room) + " bytes");
    {
      const vorm::testing::FileSizeLimit full(disk.room);
      run = Run();
    }
    EXPECT_EQ(run.status, 1) << run.output;
    const size_t at = run.output.find(kPageStep + (disk.before + notSaved));
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("File too large", at), std::string::npos) << run.output;
    EXPECT_TRUE(Page() == earlier) << "the earlier page changed";
    EXPECT_EQ(WorkingFolders(), 0);
  }

  // A run that goes through puts its page in place and takes away what the
  // failed runs kept beside the earlier page, which no longer tells of it.
  fs::copy_file(folder + "/sampleFailed.htm", folder + "/sampleCancelled.htm");
  fs::create_directory(folder + "/sampleCancelled_files");
  vorm::testing::WriteFile(folder + "/sampleCancelled_files/image001.png", "picture");
  run = Run();
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* stale : {"sampleERR.htm", "sampleFailed.htm", "sampleFailed_files", "sampleCancelled.htm",
                            "sampleCancelled_files"})
    EXPECT_FALSE(fs::exists(folder + "/" + stale)) << stale;
  EXPECT_NE(vorm::testing::ReadFile(folder + "/sample.htm").find("K-399"), std::string::npos);
}

// Save as Web Page whose save fails (the disk too full for the page) fails
// its step and says why on standard error; the earlier page stays.
TEST_F(PageFailure, SaveAsWebPageThatFailsFailsItsStep) {
  vorm::testing::WriteFile(folder + "/run.script",
                           "addin ../home/vormmacros.dot\nclick \"&Vorm\" \"Save as Web Pa&ge\"\nquit nosave\n");
  vorm::testing::WriteFile(folder + "/run.answers", "messagebox ok text \"could not be saved\"\n");
  vorm::testing::ProgramRun run = Run();
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string earlier = vorm::testing::ReadFile(folder + "/sample.htm");
  {
    const vorm::testing::FileSizeLimit full(earlier.size() / 2);
    run = Run();
  }
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("wordhost: step at line 2 (click \"&Vorm\" \"Save as Web Pa&ge\") failed: The web page " +
                            folder + "/sample.htm could not be saved: "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
  EXPECT_EQ(vorm::testing::ReadFile(folder + "/sample.htm"), earlier);
}

// A page another program holds, or that is read-only, is not replaced by
// either of the menu's page commands, as a report is not: the step fails
// naming the file or folder and why, in the words of every page road, and
// the earlier page and its pictures stay, with their modes. Once free, the
// page is replaced.
TEST_F(PageFailure, AHeldOrReadOnlyPageIsReplacedByNeitherMenuCommand) {
  const vorm::testing::ProgramRun first = Run();
  ASSERT_EQ(first.status, 0) << first.output;
  const PageFiles earlier = Page();
  const std::string picture = "sample_files/" + earlier.begin()->first;  // "sample.htm" sorts after it
  ASSERT_NE(picture, "sample_files/sample.htm");
  using Kind = vorm::testing::LockHolder::Kind;
  const struct {
    const char* click;
    const char* step;  // as the script's failure names it
  } commands[] = {{"Generate &Web Page", kPageStep},
                  {"Save as Web Pa&ge", "wordhost: step at line 2 (click \"&Vorm\" \"Save as Web Pa&ge\") failed: "}};
  const struct {
    std::string refusing;
    std::optional<Kind> lock;  // none: read-only
  } refusals[] = {{"sample.htm", Kind::kFlock},
                  {picture, Kind::kFcntl},
                  {"sample.htm", std::nullopt},
                  {"sample_files", std::nullopt}};
  for (const auto& command : commands) {
    vorm::testing::WriteFile(folder + "/run.script", std::string("addin ../home/vormmacros.dot\nclick \"&Vorm\" \"") +
                                                         command.click + "\"\nquit nosave\n");
    for (const auto& refusal : refusals) {
      SCOPED_TRACE(std::string(command.click) + ": " + refusal.refusing + (refusal.lock ? " held" : " read-only"));
      const std::string path = folder + "/" + refusal.refusing;
      vorm::testing::ProgramRun run;
      std::string reason = "it is read-only; it was not replaced";
      {
        std::optional<vorm::testing::LockHolder> holder;
        if (refusal.lock) {
          holder.emplace(path, *refusal.lock);
          ASSERT_TRUE(holder->held());
          reason = "it is in use by process " + std::to_string(holder->pid());
        } else {
          fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                          fs::perm_options::remove);
        }
        const fs::perms mode = fs::status(path).permissions();
        run = Run();
        EXPECT_EQ(fs::status(path).permissions(), mode);
      }
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
      EXPECT_EQ(run.status, 1) << run.output;
      const size_t at = run.output.find(command.step);
      ASSERT_NE(at, std::string::npos) << run.output;
      EXPECT_NE(run.output.find(path + ": " + reason, at), std::string::npos) << run.output;
      EXPECT_TRUE(Page() == earlier) << "the earlier page changed";
      EXPECT_EQ(WorkingFolders(), 0);
    }
  }
  // Free again: Save as Web Page replaces the page with the template's.
  const vorm::testing::ProgramRun last = Run();
  ASSERT_EQ(last.status, 0) << last.output;
  EXPECT_FALSE(Page() == earlier);
}

// Save as Web Page killed while it saves a long page, at once and later:
// the next save ends well and leaves the page, its folder of pictures with
// the file the user put there, and nothing else of the killed saves.
TEST_F(PageFailure, ASaveAsWebPageThatWasKilledIsPutRightByTheNextSave) {
  WriteRecords(5000);
  vorm::testing::WriteFile(folder + "/run.script", "addin ../home/vormmacros.dot\nclick \"&Vorm\" \"&Generate Report\"\nquit nosave\n");
  vorm::testing::ProgramRun run = Run();
  ASSERT_EQ(run.status, 0) << run.output;
  // The report, a long document, saved as a page.
  vorm::testing::WriteFile(folder + "/run.script",
                           "addin ../home/vormmacros.dot\nclick \"&Vorm\" \"Save as Web Pa&ge\"\nquit nosave\n");
  const auto save = [&] { return vorm::testing::RunBuildProgram("wordhost", "--script run.script sampleRpt.docx", folder); };
  run = save();
  ASSERT_EQ(run.status, 0) << run.output;
  vorm::testing::WriteFile(folder + "/sampleRpt_files/mine.txt", "the user's");
  const auto started = [&] {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind(".sampleRpt", 0) == 0) return true;
    return false;
  };
  int killed = 0;
  for (const int milliseconds : {0, 200, 600}) {
    SCOPED_TRACE("killed " + std::to_string(milliseconds) + " ms after the save began");
    killed += KillWordhostRun("sampleRpt.docx", started, milliseconds) ? 1 : 0;
  }
  EXPECT_GT(killed, 0) << "every save ended before it could be killed";
  run = save();
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(started()) << "a killed save left files beside the page";
  EXPECT_NE(vorm::testing::ReadFile(folder + "/sampleRpt.htm").find("K-4999"), std::string::npos);
  EXPECT_EQ(vorm::testing::ReadFile(folder + "/sampleRpt_files/mine.txt"), "the user's");
}

// Killed once the unfilled page is saved in its working folder, at once
// and at points spread over the time a long page takes to be filled: the
// earlier page stays each time, and the next run that ends puts its page in
// place and clears what the killed ones left.
TEST_F(PageFailure, AKilledRunKeepsTheEarlierPageAndItsPictures) {
  WriteRecords(2000);
  const vorm::testing::ProgramRun first = Run();
  ASSERT_EQ(first.status, 0) << first.output;
  const PageFiles earlier = Page();
  int killed = 0;
  for (const int milliseconds : {0, 400, 1500}) {
    SCOPED_TRACE("killed " + std::to_string(milliseconds) + " ms after the unfilled page was saved");
    if (!KillWordhostRun("sample.docx", [this] { return WorkingPageSaved(); }, milliseconds)) continue;
    ++killed;
    EXPECT_EQ(WorkingFolders(), 1);
    EXPECT_TRUE(Page() == earlier) << "the earlier page changed";
  }
  EXPECT_GT(killed, 0) << "every run ended before it could be killed";
  const vorm::testing::ProgramRun last = Run();
  ASSERT_EQ(last.status, 0) << last.output;
  EXPECT_EQ(WorkingFolders(), 0);
  EXPECT_NE(vorm::testing::ReadFile(folder + "/sample.htm").find("K-1999"), std::string::npos);
}

}  // namespace
