// A File's whole text and its details: the text limit, what is no regular
// file, and the document viewer, which gets a private copy of the checked
// file as its one argument and is never handed a program.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "adapters/files/tests/session.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_waits.h"
#include "platform/win/process.h"
#include "platform/win/processfiles.h"
#include "platform/win/registry.h"

namespace folvantest {
namespace {

constexpr const char* kAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Folvan";

void SetTextLimit(DWORD limit) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAdapterKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), 0);
  EXPECT_EQ(RegSetValueExA(key, "TextLimit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit), 0);
  RegCloseKey(key);
}

void SetViewer(const std::string& viewer) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kAdapterKey, "DocumentViewer", viewer), 0);
}

void RemoveSetting(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAdapterKey, 0, KEY_SET_VALUE, &key) != 0) return;
  RegDeleteValueA(key, name);
  RegCloseKey(key);
}

class DocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.RegisterAll();
    folder_ = CopyOfSamples();
  }
  void TearDown() override {
    RemoveSetting("TextLimit");
    RemoveSetting("DocumentViewer");
  }

  IArtifactAdapterPtr Locate(const std::string& path) {
    std::string quoted;
    for (char c : path) {
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += c;
    }
    Failure failure;
    IArtifactAdapterPtr file = session_.Locate("File(FilePath='" + quoted + "')", &failure);
    EXPECT_TRUE(file != nullptr) << path << ": " << failure.description;
    return file;
  }
  // ShowDetails' failure; S_OK and no text when it succeeded.
  Failure Show(IArtifactAdapter* file) {
    const HRESULT hr = file->ShowDetails();
    return hr == S_OK ? Failure{} : FailureOf(hr);
  }

  Session session_;
  std::string folder_;
};

TEST_F(DocumentsTest, TextReadsUtf8) {
  EXPECT_EQ(session_.Text(Locate(Samples("notes.txt")), "Text"),
            "Überblick der Werkstatt — résumé, naïve café.\nZweite Zeile.\n");
  EXPECT_EQ(session_.Text(Locate(Samples("report.final.txt")), "Text"), "Final report, second revision.\n");
  const std::string empty = vorm::testing::WriteFile(folder_ + "/empty.txt", "");
  EXPECT_EQ(session_.Text(Locate(empty), "Text"), "");
}

// Deliberate: a file's text has a limit, and what is no regular file is
// refused (README, Decisions).
TEST_F(DocumentsTest, TextStopsAtTheLimitWithAMessage) {
  const std::string ten = vorm::testing::WriteFile(folder_ + "/ten.txt", "0123456789");
  const std::string eleven = vorm::testing::WriteFile(folder_ + "/eleven.txt", "0123456789A");
  SetTextLimit(10);
  EXPECT_EQ(session_.Text(Locate(ten), "Text"), "0123456789");
  Failure failure;
  IArtifactAdapterPtr file = Locate(eleven);
  session_.Property(file, "Text", &failure);
  EXPECT_TRUE(FAILED(failure.hr));
  EXPECT_EQ(failure.description, "File too large to read as text: " + eleven + " (11 bytes; the limit is 10 bytes)");
  // A limit of 0 is no limit of 0 bytes but the default.
  SetTextLimit(0);
  EXPECT_EQ(session_.Text(file, "Text"), "0123456789A");
}

TEST_F(DocumentsTest, TextRefusesWhatIsNoLongerARegularFileWithoutWaiting) {
  const std::string path = folder_ + "/notes.txt";
  IArtifactAdapterPtr file = Locate(path);
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  Failure failure;
  session_.Property(file, "Text", &failure);
  EXPECT_EQ(failure.description, "Will not open " + path + ": it is not a regular file");
}

class ShowDetailsTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    // The viewer writes its arguments, one a line, then renames the file
    // into place, so a complete record appears at once.
    record_ = folder_ + "/viewer-arguments";
    viewer_ = vorm::testing::WriteFile(vorm::testing::NewFolder("viewer") + "/viewer",
                                       "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record_ + ".tmp'\nmv '" + record_ +
                                           ".tmp' '" + record_ + "'\n");
    ::chmod(viewer_.c_str(), 0755);
    SetViewer(viewer_);
  }

  // What the viewer was started with: the count, then each argument.
  std::string Recorded() {
    vorm::testing::WaitUntil([this] { return std::filesystem::exists(record_); });
    return vorm::testing::ReadFile(record_);
  }

  std::string record_, viewer_;
};

// The viewer gets the bytes that were checked: a copy under the file's
// name in a folder of its own that only this user may enter, which no
// change of the file after the check reaches. Deliberate: details are shown
// by the configured viewer, never through the shell's "Open" (README,
// Decisions).
TEST_F(ShowDetailsTest, TheViewerGetsACopyOfTheCheckedFileAsItsOneArgument) {
  for (const std::string& name : {std::string("plain.txt"), std::string("two words; touch injected $(id) `id`.txt"),
                                  std::string("-dash 'quote\" Grüße.pdf"), std::string("bad") + char(0xFF) + ".txt"}) {
    std::filesystem::remove(record_);
    const std::string path = vorm::testing::WriteFile(folder_ + "/" + name, "a document\n");
    IArtifactAdapterPtr file = Locate(path);
    ASSERT_TRUE(file != nullptr);
    BOOL can = FALSE;
    EXPECT_EQ(file->CanShowDetails(&can), S_OK);
    EXPECT_TRUE(can);
    const Failure failure = Show(file);
    EXPECT_EQ(failure.hr, S_OK) << failure.description;
    const std::string recorded = Recorded();
    ASSERT_EQ(recorded.rfind("1\n", 0), 0u) << recorded;
    const std::filesystem::path copy = recorded.substr(2, recorded.size() - 3);
    vorm::testing::WriteFile(path, "[Desktop Entry]\nExec=id\n");  // swapped after the check
    EXPECT_EQ(copy.filename().string(), name);
    EXPECT_NE(copy.parent_path(), std::filesystem::path(folder_));
    EXPECT_EQ(vorm::testing::ReadFile(copy.string()), "a document\n") << name;
    struct stat folder {}, copied {};
    ASSERT_EQ(::stat(copy.parent_path().c_str(), &folder), 0);
    ASSERT_EQ(::stat(copy.c_str(), &copied), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, ::getuid());
    EXPECT_EQ(copied.st_mode & 07777, 0400u);
    if (copy.parent_path() != std::filesystem::path(folder_)) std::filesystem::remove_all(copy.parent_path());
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/injected"));
  EXPECT_FALSE(std::filesystem::exists("injected"));

  IArtifactAdapterPtr directory = session_.Locate("Directory(DirectoryPath='" + folder_ + "')");
  BOOL can = TRUE;
  EXPECT_EQ(directory->CanShowDetails(&can), S_OK);
  EXPECT_FALSE(can);
}

// A copy stays while its viewer may show it; those of processes that have
// ended go when the next copy is made, and each copy's folder is named
// after the process that made it.
TEST_F(ShowDetailsTest, TheCopiesOfEndedProcessesGoWhenTheNextIsMade) {
  const std::string temp = vorm::testing::NewFolder("tmp");
  setenv("TMPDIR", temp.c_str(), 1);
  const std::string ended = temp + "/vorm-details-" + std::to_string(vorm::testing::EndedProcessNumber()) + "-Ab12Cd";
  const std::string shown = temp + "/" + vorm::win::ProcessTaggedName("vorm-details-") + "Ef34Gh";
  vorm::testing::WriteFile(ended + "/old.txt", "shown by a run that has ended");
  vorm::testing::WriteFile(shown + "/now.txt", "shown by this run");
  const std::string path = vorm::testing::WriteFile(folder_ + "/plain.txt", "a document\n");
  IArtifactAdapterPtr file = Locate(path);
  ASSERT_TRUE(file != nullptr);
  const Failure failure = Show(file);
  unsetenv("TMPDIR");
  EXPECT_EQ(failure.hr, S_OK) << failure.description;
  const std::string recorded = Recorded();
  const std::filesystem::path copy = recorded.substr(2, recorded.size() - 3);
  EXPECT_EQ(copy.parent_path().parent_path(), std::filesystem::path(temp));
  EXPECT_EQ(vorm::win::TaggingProcess(copy.parent_path().filename().string(), "vorm-details-"), ::getpid()) << copy;
  EXPECT_FALSE(std::filesystem::exists(ended));
  EXPECT_TRUE(std::filesystem::exists(shown + "/now.txt"));
  EXPECT_TRUE(std::filesystem::exists(copy));
}

// Deliberate, as above: what could run is never handed to the viewer.
TEST_F(ShowDetailsTest, ProgramsAndWhatIsNoRegularFileAreNotHandedToTheViewer) {
  const std::string executable = vorm::testing::WriteFile(folder_ + "/run.txt", "echo hello\n");
  ::chmod(executable.c_str(), 0744);
  const std::string elf = folder_ + "/manual.pdf";
  std::filesystem::copy_file("/bin/true", elf);
  ::chmod(elf.c_str(), 0644);
  const std::string script = vorm::testing::WriteFile(folder_ + "/notes.odt", "#!/bin/sh\nid\n");
  const std::string launcher = vorm::testing::WriteFile(folder_ + "/open.txt", "[Desktop Entry]\nExec=id\n");
  const std::string windows = vorm::testing::WriteFile(folder_ + "/setup.doc", "MZ\x90");
  // A launcher's readers pass over what may stand before its section.
  const std::string commented =
      vorm::testing::WriteFile(folder_ + "/commented.txt", "# a note\n[Desktop Entry]\nType=Application\nExec=id\n");
  const std::string blank = vorm::testing::WriteFile(folder_ + "/blank.txt", "\n\n[Desktop Entry]\nExec=id\n");
  const std::string marked = vorm::testing::WriteFile(folder_ + "/marked.txt", "\xEF\xBB\xBF[Desktop Entry]\nExec=id\n");
  const std::string deep = vorm::testing::WriteFile(
      folder_ + "/deep.txt", "#" + std::string(3000, 'x') + "\n[Desktop Entry]\nExec=id\n");
  // A launcher by its name, whatever it holds.
  const std::string named = vorm::testing::WriteFile(folder_ + "/notes.desktop", "just words\n");
  const std::string upper = vorm::testing::WriteFile(folder_ + "/Notes.DeskTop", "just words\n");
  struct Case {
    std::string path, why;
  };
  const Case cases[] = {
      {executable, "it may be run as a program"}, {elf, "its content is a program"},
      {script, "its content is a program"},      {launcher, "its content is a program"},
      {windows, "its content is a program"},     {commented, "its content is a program"},
      {blank, "its content is a program"},       {marked, "its content is a program"},
      {deep, "its content is a program"},        {named, "it is a desktop launcher"},
      {upper, "it is a desktop launcher"},
  };
  for (const Case& c : cases) {
    IArtifactAdapterPtr file = Locate(c.path);
    ASSERT_TRUE(file != nullptr);
    const Failure failure = Show(file);
    EXPECT_TRUE(FAILED(failure.hr)) << c.path;
    EXPECT_EQ(failure.description, "Will not open " + c.path + ": " + c.why);
  }

  // Replaced by a pipe, or gone, after it was located.
  const std::string pipe = folder_ + "/README";
  IArtifactAdapterPtr replaced = Locate(pipe);
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Show(replaced).description, "Will not open " + pipe + ": it is not a regular file");
  const std::string gone = folder_ + "/report.final.txt";
  IArtifactAdapterPtr vanished = Locate(gone);
  std::filesystem::remove(gone);
  EXPECT_EQ(Show(vanished).description, "Cannot open file: " + gone);

  // No viewer was started: once every program this process started has
  // ended, none has written its record.
  ASSERT_TRUE(vorm::win::WaitForStartedProcesses(30000));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

// Deliberate: a viewer that cannot start is reported, not ignored.
TEST_F(ShowDetailsTest, AViewerThatCannotStartIsReported) {
  SetViewer(folder_ + "/no-such-viewer");
  const std::string path = Samples("notes.txt");
  const Failure failure = Show(Locate(path));
  EXPECT_TRUE(FAILED(failure.hr));
  EXPECT_EQ(failure.description, "Cannot start the document viewer \"" + folder_ + "/no-such-viewer\" for " + path);
}

}  // namespace
}  // namespace folvantest
