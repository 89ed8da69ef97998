/*
 * Tests starting processes, waiting for them, ending them and reading what they wrote. Many tests
 * run a small helper program whose first argument picks what it does, such as exit, sleep, print
 * or write. A start gives a handle, which is waited on, asked for its exit code and any captured
 * output, and then closed; a failed start gives a null handle or FALSE and sets the last error.
 * The environment and the list of started children belong to the whole test process, so a test
 * undoes its changes and ends its long sleepers before the next one runs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_waits.h"
#include "platform/win/environment.h"
#include "platform/win/lasterror.h"
#include "platform/win/process.h"
#include "platform/win/systime.h"

namespace {

using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::win::ProcessOptions;
using Output = ProcessOptions::Output;
using Clock = std::chrono::steady_clock;

std::string Child() { return vorm::testing::BuildProgramFolder() + "/winsvc_child"; }

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. The limit of 30 seconds keeps a hung child from blocking the run. The handle
// stays open for the caller to close.
DWORD RunToEnd(HANDLE process) {
  EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  return code;
}

// Runs the child with its output captured; returns standard output.
std::string Captured(const std::vector<std::string>& arguments, ProcessOptions options = {}) {
  // The options are a copy, so the caller's own settings do not change.
  options.standardOutput = Output::Capture;
  HANDLE process = vorm::win::StartProcess(arguments, options);
  EXPECT_NE(process, nullptr) << GetLastError();
  if (!process) return {};
  EXPECT_EQ(RunToEnd(process), 0u);
  std::string out;
  // The output is fetched through the handle, so this has to come before CloseHandle.
  EXPECT_TRUE(vorm::win::GetCapturedOutput(process, &out, nullptr));
  CloseHandle(process);
  return out;
}

TEST(CommandLineTest, SplitsTheWayThePlatformDoes) {
  // The texts are C++ literals, so each backslash of the command line is written twice. Before a
  // quote, backslashes count in pairs: two give one backslash and a quote that opens or closes,
  // three give one backslash and a literal quote. In the first word they are ordinary characters,
  // so a quote after one still opens.
  struct Case {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog \t a   b  ", {"prog", "a", "b"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},          // backslashes before no quote stay
      {"prog a\\\"b", {"prog", "a\"b"}},            // \" is a literal quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},     // \\" is a backslash, then a quote
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},       // \\\" is a backslash and a literal quote
      {"prog \"a \"\" b\"", {"prog", "a \" b"}},     // "" inside quotes is one quote
      {"\"C:\\Program Files\\x.exe\" -v", {"C:\\Program Files\\x.exe", "-v"}},  // the program keeps its backslashes
      {"C:\\dir\\x.exe\\ y", {"C:\\dir\\x.exe\\", "y"}},
      {"C:\\dir\\x.exe\\\" y", {"C:\\dir\\x.exe\\ y"}},  // the quote opens, and never closes
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::win::SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(ProcessTest, ExitCodesReachTheCaller) {
  // An ordinary exit status has eight bits, so 255 is the highest. A process ended by a signal has
  // none and is reported as 128 plus the signal number, here 143. In the shell, $$ is its own
  // process number, so it ends itself.
  struct Case {
    std::vector<std::string> arguments;
    DWORD code;
  } cases[] = {
      {{Child(), "exit", "0"}, 0},
      {{Child(), "exit", "7"}, 7},
      {{Child(), "exit", "255"}, 255},
      {{"/bin/sh", "-c", "exit 3"}, 3},                // a shell only where the caller names one
      {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + 15},  // ended by a signal
      {{"true"}, 0},                                   // found through PATH
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    HANDLE process = vorm::win::StartProcess(c.arguments);
    ASSERT_NE(process, nullptr) << GetLastError();
    EXPECT_EQ(RunToEnd(process), c.code);
    CloseHandle(process);
  }
}

TEST(ProcessTest, WaitWithATimeLimitAndTermination) {
  HANDLE process = vorm::win::StartProcess({Child(), "sleep", "30000"});
  ASSERT_NE(process, nullptr);
  const auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(process, 100), WAIT_TIMEOUT);
  // The child sleeps for 30 seconds, so returning within 5 shows that the time limit ended the
  // wait. The wide margin allows for a slow machine.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  DWORD code = 0;
  // The call succeeds for a running process as well, so success alone does not mean that the
  // process has ended; the code has to be compared with STILL_ACTIVE.
  ASSERT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  ASSERT_TRUE(TerminateProcess(process, 42));
  // The code given to TerminateProcess is reported, not 128 plus a signal number. Waiting here
  // also makes sure that the process is gone before the second attempt.
  EXPECT_EQ(RunToEnd(process), 42u);
  EXPECT_FALSE(TerminateProcess(process, 1));  // it has ended already
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(process);
}

TEST(ProcessTest, TerminatingAGroupEndsWhatItsLeaderStarted) {
  // The shell writes the number of its background sleep ($!) to this file and then sleeps itself,
  // so the leader is still alive when the group is ended.
  const std::string pidFile = NewFolder("group") + "/pid";
  ProcessOptions options;
  options.ownProcessGroup = true;
  HANDLE process =
      vorm::win::StartProcess({"/bin/sh", "-c", "sleep 30 & echo $! > '" + pidFile + "'; sleep 30"}, options);
  ASSERT_NE(process, nullptr);
  std::string pid;
  // The shell creates the file before echo fills it, so the wait is for contents, not for the file
  // to exist.
  vorm::testing::WaitUntil([&] {
    pid = ReadFile(pidFile);
    return !pid.empty();
  });
  ASSERT_FALSE(pid.empty());
  EXPECT_NE(::getpgid(std::stoi(pid)), ::getpgid(0));  // in the leader's group, not ours

  ASSERT_TRUE(vorm::win::TerminateProcessGroup(process, 7));
  EXPECT_EQ(RunToEnd(process), 7u);
  // The sleep was started by the shell and is not our child, so there is no handle to wait on and
  // it is followed by its number.
  EXPECT_TRUE(vorm::testing::ProcessEnds(std::stoi(pid)));
  EXPECT_FALSE(vorm::win::TerminateProcessGroup(process, 1));  // it has ended already
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(process);

  // A process without a group of its own is not taken for one.
  HANDLE single = vorm::win::StartProcess({Child(), "sleep", "30000"});
  ASSERT_NE(single, nullptr);
  // Such a child is still in our group, and signalling that group would hit the test program
  // itself.
  EXPECT_FALSE(vorm::win::TerminateProcessGroup(single, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(TerminateProcess(single, 1));
  RunToEnd(single);
  CloseHandle(single);
}

TEST(ProcessTest, WaitForSeveralProcesses) {
  HANDLE processes[] = {vorm::win::StartProcess({Child(), "sleep", "30000"}),
                        vorm::win::StartProcess({Child(), "exit", "5"})};
  // The result carries the index of the process that ended: the child that exits stands at
  // position 1.
  EXPECT_EQ(WaitForMultipleObjects(2, processes, FALSE, 30000), WAIT_OBJECT_0 + 1);
  // Waiting for both fails while the first still sleeps. Once that one is terminated the same wait
  // succeeds, because a process that ended earlier still counts as ended.
  EXPECT_EQ(WaitForMultipleObjects(2, processes, TRUE, 50), WAIT_TIMEOUT);
  TerminateProcess(processes[0], 1);
  EXPECT_EQ(WaitForMultipleObjects(2, processes, TRUE, 30000), WAIT_OBJECT_0);
  for (HANDLE p : processes) CloseHandle(p);
}

TEST(ProcessTest, OutputIsCapturedOrWrittenToFiles) {
  ProcessOptions options;
  options.standardOutput = Output::Capture;
  options.standardError = Output::Capture;
  HANDLE process = vorm::win::StartProcess({Child(), "print", "to out\n", "to err\n"}, options);
  ASSERT_NE(process, nullptr);
  std::string out, err;
  EXPECT_EQ(RunToEnd(process), 0u);
  ASSERT_TRUE(vorm::win::GetCapturedOutput(process, &out, &err));
  EXPECT_EQ(out, "to out\n");
  EXPECT_EQ(err, "to err\n");
  CloseHandle(process);

  // More than a pipe holds, so the child only ends if its output is read.
  EXPECT_EQ(Captured({"/bin/sh", "-c", "head -c 300000 /dev/zero"}), std::string(300000, '\0'));

  const std::string folder = NewFolder("redirect");
  options.standardOutput = Output::File;
  options.standardOutputFile = folder + "/out.txt";
  options.standardError = Output::File;
  options.standardErrorFile = folder + "/err.txt";
  // The old text has 28 characters and the new one 8, so the tail would remain if the file were
  // not emptied when opened.
  vorm::testing::WriteFile(options.standardOutputFile, "old contents that are longer");
  process = vorm::win::StartProcess({Child(), "print", "file out", "file err"}, options);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(RunToEnd(process), 0u);
  EXPECT_FALSE(vorm::win::GetCapturedOutput(process, &out, &err));  // nothing was captured
  CloseHandle(process);
  EXPECT_EQ(ReadFile(folder + "/out.txt"), "file out");
  EXPECT_EQ(ReadFile(folder + "/err.txt"), "file err");
}

TEST(ProcessTest, WorkingFolderAndEnvironmentAdditions) {
  const std::string folder = NewFolder("work");
  ProcessOptions options;
  options.workingFolder = folder;
  EXPECT_EQ(Captured({Child(), "cwd"}, options), folder);

  // Set in this process, so that the child has something to inherit. The additions are laid over
  // the inherited environment: a new name is added, and a name already there is replaced.
  setenv("WINSVC_INHERITED", "from parent", 1);
  options = {};
  options.environment = {{"WINSVC_ADDED", "added value"}, {"WINSVC_INHERITED", "replaced"}};
  EXPECT_EQ(Captured({Child(), "env", "WINSVC_ADDED"}, options), "added value");
  EXPECT_EQ(Captured({Child(), "env", "WINSVC_INHERITED"}, options), "replaced");
  EXPECT_EQ(Captured({Child(), "env", "WINSVC_INHERITED"}), "from parent");
  // Removed again so that children of later tests do not inherit it.
  unsetenv("WINSVC_INHERITED");
}

TEST(ProcessTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
  const std::string file = NewFolder("args") + "/args.txt";
  // A shell would change each of these: expand $HOME and *, split "a b", run what follows the
  // semicolon or stands in backquotes, and strip the quotes. The child writes one argument per
  // line, so any such change shows in the file.
  const std::vector<std::string> arguments = {"$HOME", "a b", "x;echo y", "`id`", "*", "\"quoted\""};
  std::vector<std::string> all = {Child(), "write", file};
  all.insert(all.end(), arguments.begin(), arguments.end());
  HANDLE process = vorm::win::StartProcess(all);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(RunToEnd(process), 0u);
  CloseHandle(process);
  std::string expected;
  for (const std::string& a : arguments) expected += a + "\n";
  EXPECT_EQ(ReadFile(file), expected);
}

TEST(ProcessTest, StartFailuresSetTheLastError) {
  const std::string folder = NewFolder("fail");
  vorm::testing::WriteFile(folder + "/not-executable", "#!/bin/sh\n");
  // Without an execute bit the start is refused even for root.
  chmod((folder + "/not-executable").c_str(), 0644);
  // A missing file in an existing folder and a missing folder give different errors. The case with
  // braces around one path sets the first member of ProcessOptions, the working folder, so it
  // depends on the order of the members there.
  struct Case {
    std::vector<std::string> arguments;
    ProcessOptions options;
    DWORD error;
  } cases[] = {
      {{"winsvc-no-such-program"}, {}, ERROR_FILE_NOT_FOUND},
      {{folder + "/missing"}, {}, ERROR_FILE_NOT_FOUND},
      {{folder + "/no-folder/missing"}, {}, ERROR_PATH_NOT_FOUND},
      {{folder + "/not-executable"}, {}, ERROR_ACCESS_DENIED},
      {{folder}, {}, ERROR_ACCESS_DENIED},
      {{Child(), "exit", "0"}, {folder + "/no-folder"}, ERROR_DIRECTORY},
      {{}, {}, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(vorm::win::StartProcess(c.arguments, c.options), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST(ProcessTest, CreateProcessSplitsTheCommandLine) {
  const std::string folder = NewFolder("create");
  const std::string file = folder + "/args.txt";
  std::string line = "\"";
  // After the program, "write" and the file, four arguments remain: plain, two words, a"quote and
  // an empty one. The empty one accounts for the last blank line in the expected text.
  line += Child() + "\" write \"" + file + "\" plain \"two words\" a\\\"quote \"\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  // The command line is passed through data() because CreateProcessA takes a writable buffer.
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &info))
      << GetLastError();
  EXPECT_NE(info.dwProcessId, 0u);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
  // The thread handle has to count as ended along with its process, so a wait of zero is enough
  // here.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
  // Starts at 1 so that a call that stores nothing is not taken for success.
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseHandle(info.hThread));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_EQ(ReadFile(file), "plain\ntwo words\na\"quote\n\n");
}

TEST(ProcessTest, CreateProcessWithApplicationNameFolderAndEnvironmentBlock) {
  const std::string folder = NewFolder("block");
  const std::string file = folder + "/env.txt";
  // The application is taken as given; the command line still supplies the
  // arguments, its first word included.
  std::string line = "ignored-name write env.txt";
  // Each entry ends with a zero. The literal's own closing zero follows the last of them and ends
  // the block.
  const char block[] = "WINSVC_ONLY=1\0PATH=/usr/bin:/bin\0";
  std::string backslashed = Child();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(backslashed.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                             const_cast<char*>(block), folder.c_str(), &startup, &info))
      << GetLastError();
  WaitForSingleObject(info.hProcess, 30000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_EQ(ReadFile(file), "");  // written in the folder given, with no further arguments
  EXPECT_TRUE(std::filesystem::exists(file));

  // The environment block is the child's whole environment.
  const std::string out = folder + "/env-out.txt";
  // The first child creates the file and the second appends to it. HOME is missing from the block
  // and gives "<unset>", WINSVC_ONLY gives "1", and together they read "<unset>1". The double
  // quotes keep the whole script a single argument of -c.
  std::string shell = "/bin/sh -c \"" + Child() + " env HOME > " + out + "; " + Child() + " env WINSVC_ONLY >> " +
                      out + "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, shell.data(), nullptr, nullptr, FALSE, 0, const_cast<char*>(block), nullptr,
                             &startup, &info));
  WaitForSingleObject(info.hProcess, 30000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_EQ(ReadFile(out), "<unset>1");
}

TEST(ProcessTest, CreateProcessRefusesWhatItCannotServe) {
  std::string line = Child() + " exit 0";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                              &startup, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  startup.dwFlags = STARTF_USESTDHANDLES;
  EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // Cleared so that the last refusal comes from the missing program and not from the handle flag.
  startup.dwFlags = 0;
  std::string missing = "winsvc-no-such-program arg";
  EXPECT_FALSE(CreateProcessA(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ProcessTest, WinExecStartsWithoutWaiting) {
  const std::string file = NewFolder("winexec") + "/args.txt";
  const std::string line = Child() + " write " + file + " \"one two\"";
  // WinExec gives no handle. A result above 31 means that the program was started, and lower
  // values are error codes.
  EXPECT_GT(WinExec(line.c_str(), SW_HIDE), 31u);
  // With nothing to wait on, the file's contents are the only sign that the child has run.
  vorm::testing::WaitUntil([&file] { return !ReadFile(file).empty(); });
  EXPECT_EQ(ReadFile(file), "one two\n");
  EXPECT_EQ(WinExec("winsvc-no-such-program", SW_HIDE), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(WinExec("/winsvc-no-folder/program", SW_HIDE), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
}

TEST(ProcessTest, EndedChildrenAreReapedEvenWhenNobodyWaits) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::string line = Child() + " exit 0";
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // An ended child keeps its entry under /proc until it is reaped. Both handles are closed
  // already, so the entry can go only if reaping does not depend on a wait by the caller.
  const std::string proc = "/proc/" + std::to_string(info.dwProcessId);
  const bool gone = vorm::testing::WaitUntil([&proc] {
    struct stat st{};
    return stat(proc.c_str(), &st) != 0;
  });
  EXPECT_TRUE(gone) << "the child is still listed (a zombie?)";
}

// Programs started without waiting (the shell's "Open") can be waited for
// together later: the wait ends once the last of them has been reaped, and
// a time limit it cannot meet is reported.
TEST(ProcessTest, WaitingForEveryStartedProcessAfterTheirHandlesWereClosed) {
  const std::string written = NewFolder("started") + "/written";
  // The longer sleeper starts first, so the children do not end in the order they were started.
  for (const char* ms : {"300", "50"}) {
    HANDLE sleeper = vorm::win::StartProcess({Child(), "sleep", ms});
    ASSERT_NE(sleeper, nullptr);
    CloseHandle(sleeper);
  }
  HANDLE writer = vorm::win::StartProcess({Child(), "write", written, "done"});
  ASSERT_NE(writer, nullptr);
  CloseHandle(writer);
  ASSERT_TRUE(vorm::win::WaitForStartedProcesses(30000));
  EXPECT_EQ(ReadFile(written), "done\n");

  HANDLE longer = vorm::win::StartProcess({Child(), "sleep", "1000"});
  ASSERT_NE(longer, nullptr);
  // The child sleeps for 1000 ms, so a limit of 10 ms runs out and must give false. The unlimited
  // wait after it then succeeds.
  EXPECT_FALSE(vorm::win::WaitForStartedProcesses(10));
  EXPECT_TRUE(vorm::win::WaitForStartedProcesses(INFINITE));
  EXPECT_EQ(WaitForSingleObject(longer, 0), WAIT_OBJECT_0);
  CloseHandle(longer);
}

TEST(ProcessTest, ChildGetsNoOtherOpenFiles) {
  // Opened without close-on-exec, as a registry lock or log file might be.
  const int fd = open((NewFolder("fds") + "/held").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // A descriptor without close-on-exec survives into a new program unless it is closed on the way.
  // The pipe used for capturing must not add to the count either.
  EXPECT_EQ(Captured({Child(), "fds"}), "0");
  close(fd);
}

TEST(ProcessTest, ProcessTimesOfThisProcess) {
  // The loop uses up processor time so that the user time is above zero; volatile keeps the
  // compiler from dropping it.
  volatile double sink = 0;
  for (int i = 0; i < 5000000; ++i) sink = sink + i * 0.5;
  FILETIME creation{}, exit{}, kernel{}, user{};
  ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user));
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // A FILETIME holds a count of 100-nanosecond steps in two 32-bit halves. One second is
  // 10,000,000 steps, so the bound below is one hour.
  auto ticks = [](FILETIME t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  EXPECT_GT(ticks(user), 0u);
  EXPECT_LE(ticks(creation), ticks(now));
  EXPECT_GT(ticks(creation), ticks(now) - 3600ull * 10'000'000ull);  // this test process started recently

  HANDLE child = vorm::win::StartProcess({Child(), "exit", "0"});
  // Times are given for this process only; for another one the call is refused, whether or not it
  // has ended.
  EXPECT_FALSE(GetProcessTimes(child, &creation, &exit, &kernel, &user));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  WaitForSingleObject(child, 30000);
  CloseHandle(child);
}

}  // namespace
