// Processes seen from a test: running a program of the build as a user runs
// it, and whether a process that a test expects to end (one it did not
// start itself, so it cannot wait for it) does end.
#pragma once

#include <sys/resource.h>

#include <string>

namespace vorm::testing {

// What a program printed (standard output and error together) and its exit
// status; -1 when it could not be started or did not exit normally.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the build's program `program` with `arguments` (quoted for the shell
// by the caller) in `folder` (the current one when empty) and waits for it.
// The program inherits this process's variables, so it shares the test's
// registry and user-data folders.
ProgramRun RunBuildProgram(const std::string& program, const std::string& arguments,
                           const std::string& folder = std::string());

// For a test of what a process does the first time, where a library's state
// stays for the process's life (our server libraries are never unloaded):
// runs the current test again, alone, in a new process of this program,
// which shares this one's registry and user-data folders. True in that new
// process, where the test goes on with its body; false in this one, where
// the new process's failures, with its output, fail the test.
bool RunsInFreshProcess();

// The number of a process that has ended: a child started and waited for
// here (the system gives the number to no other process for a long while).
int EndedProcessNumber();

// True when the process `pid` has ended (gone, or a zombie its parent has
// not reaped yet) within a few seconds; false when it still runs then.
bool ProcessEnds(int pid);

// Lowers the size of the largest file this process, and the programs it
// starts, may write to `bytes` for as long as it lives, as a disk with that
// much room left would: a write past it fails (EFBIG) instead of ending the
// process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};

// Another process (a child of this one) that holds a lock on the file or
// folder at `path` for as long as the object lives: an exclusive `flock`
// lock, a shared one, or an `fcntl` write lock, as another program holding
// a file open would. `held()` is false when the lock could not be taken.
class LockHolder {
 public:
  enum class Kind { kFlock, kFlockShared, kFcntl };
  LockHolder(const std::string& path, Kind kind);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool held() const { return held_; }
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int release_ = -1;  // the pipe's end whose closing lets the holder go
  bool held_ = false;
};

}  // namespace vorm::testing
