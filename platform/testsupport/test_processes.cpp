// Runs programs through the shell (a test in a new process of its program
// too); looks at /proc for the end of a process,
// a process whose entry cannot be read counting as ended; lowers the file
// size a process may write; holds a lock in a child process.
#include "platform/testsupport/test_processes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_waits.h"

namespace vorm::testing {

namespace {

bool Running(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state follows the program name, which is in parentheses.
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

// Runs a shell command line, its standard error joined to its output.
ProgramRun RunCommand(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int rc = pclose(pipe);
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return run;
}

}  // namespace

ProgramRun RunBuildProgram(const std::string& program, const std::string& arguments, const std::string& folder) {
  std::string command = BuildProgramFolder() + "/" + program + " " + arguments;
  if (!folder.empty()) command = "cd '" + folder + "' && " + command;
  return RunCommand(command);
}

bool RunsInFreshProcess() {
  constexpr const char* kFreshTest = "VORM_TEST_FRESH_PROCESS";  // the test the new process runs
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  if (const char* fresh = std::getenv(kFreshTest); fresh != nullptr && name == fresh) return true;
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  EXPECT_FALSE(error) << "this program's file: " << error.message();
  if (error) return false;
  const EnvScope mark(kFreshTest, name);
  const ProgramRun run = RunCommand("'" + self + "' '--gtest_filter=" + name + "'");
  EXPECT_EQ(run.status, 0) << "the test in a new process:\n" << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << "the test in a new process:\n" << run.output;
  return false;
}

int EndedProcessNumber() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

bool ProcessEnds(int pid) {
  return WaitUntil([pid] { return !Running(pid); }, std::chrono::seconds(5));
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &before_);
  rlimit lowered = before_;
  lowered.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lowered);
  signal_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &before_);
  std::signal(SIGXFSZ, signal_);
}

LockHolder::LockHolder(const std::string& path, Kind kind) {
  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0) return;
  if (::pipe(fromChild) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // Holds the lock until the test closes its end of the pipe.
    ::close(toChild[1]);
    ::close(fromChild[0]);
    const int fd = ::open(path.c_str(), kind == Kind::kFcntl ? O_RDWR : O_RDONLY);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const int flockKind = kind == Kind::kFlockShared ? LOCK_SH : LOCK_EX;
    const bool locked = fd >= 0 && (kind == Kind::kFcntl ? ::fcntl(fd, F_SETLK, &lock) == 0 : ::flock(fd, flockKind) == 0);
    char byte = locked ? 'y' : 'n';
    if (::write(fromChild[1], &byte, 1) != 1) ::_exit(1);
    (void)!::read(toChild[0], &byte, 1);
    ::_exit(0);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  release_ = toChild[1];
  char byte = 0;
  held_ = pid_ > 0 && ::read(fromChild[0], &byte, 1) == 1 && byte == 'y';
  ::close(fromChild[0]);
}

LockHolder::~LockHolder() {
  if (release_ >= 0) ::close(release_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

}  // namespace vorm::testing
