/*
 * Starts child processes with posix_spawn and presents them as waitable Windows handles. Each way
 * of starting one finds the program, fills a spawn request and passes it to one common routine,
 * which sets up redirections and gives the child a monitor thread. That thread collects captured
 * output, reaps the child and publishes the exit code under the wait mutex. Termination, exit
 * codes and captured output rely on that mutex, because a process id may be signalled only until
 * the child is reaped. The rest splits command lines by the Windows rules and reports this
 * process's own times.
 */
#include "platform/win/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/win/environment.h"
#include "platform/win/files.h"
#include "platform/win/kernelobject.h"
#include "platform/win/lasterror.h"
#include "platform/win/systime.h"

namespace {

using vorm::win::KernelObject;
using vorm::win::ProcessOptions;

// Shared by the handles and the monitor thread, so it lives on until the child is reaped even when
// the handles are closed early.
class Process : public KernelObject {
 public:
  Process() : KernelObject(Kind::Process) {}
  bool Waitable() const override { return true; }
  bool Signaled() const override { return ended; }

  // This and the next two fields are set before the monitor thread starts and do not change
  // afterwards, so they are read without the lock.
  pid_t pid = 0;
  bool captures = false;
  bool leadsGroup = false;
  // Guarded by vorm::win::WaitMutex().
  bool ended = false;
  // Tells Monitor that a SIGKILL came from us, so that the caller's code is reported and not the
  // signal.
  bool terminated = false;
  UINT terminateCode = 0;
  DWORD exitCode = STILL_ACTIVE;
  std::string out, err;
};

// Children started and not yet reaped. Guarded by vorm::win::WaitMutex().
int g_unreaped = 0;

struct Redirect {
  ProcessOptions::Output kind = ProcessOptions::Output::Inherit;
  // Used only for kind File. It must be a full path, as the child opens it after changing its
  // folder.
  std::string file;
};

struct SpawnRequest {
  // What is run, as opposed to the first argument, which is only the name the child sees.
  std::string program;  // a path
  std::vector<std::string> arguments;
  std::string folder;
  std::vector<std::string> environment;  // the child's whole environment
  Redirect out, err;
  bool ownGroup = false;
};

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  // The check for a regular file is needed because a folder can pass the X_OK test too.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file to run for a program name; sets the last error when there is none.
std::string FindProgram(const std::string& name) {
  const std::string given = vorm::win::ToLinuxPath(name);
  if (given.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  // A name with a slash is a path and is not looked up in PATH.
  if (given.find('/') != std::string::npos) {
    const std::string path = vorm::win::FullPath(given);
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
      vorm::win::SetFileError(errno, path);
      return {};
    }
    if (!IsExecutableFile(path)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return {};
    }
    return path;
  }
  // The caller's PATH, read under the environment's lock.
  std::string search = "/usr/local/bin:/usr/bin:/bin";
  // The first call asks for the size including the zero. If PATH grew before the second call, the
  // result is not below that size and the default list stays in use, as it does when PATH is
  // unset.
  if (DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0)) {
    std::string value(size, '\0');
    if (GetEnvironmentVariableA("PATH", value.data(), size) < size) search = value.c_str();
  }
  std::stringstream folders(search);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;  // an empty entry would mean the current folder
    const std::string candidate = vorm::win::FullPath(folder + "/" + given);
    if (IsExecutableFile(candidate)) return candidate;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return {};
}

std::vector<std::string> WithVariables(std::vector<std::string> environment,
                                       const std::vector<std::pair<std::string, std::string>>& added) {
  for (const auto& [name, value] : added) {
    const std::string prefix = name + "=";
    // The "=" in the prefix keeps longer names apart: adding A=3 to "A=1", "AB=2" leaves "AB=2",
    // "A=3". When a name is added twice, the last value wins.
    std::erase_if(environment, [&](const std::string& entry) { return entry.compare(0, prefix.size(), prefix) == 0; });
    environment.push_back(prefix + value);
  }
  return environment;
}

// Expects a non-blocking descriptor; a blocking one would hold the monitor here. When no more data
// is ready the descriptor stays open. At the end of the output it is closed and set to -1, which
// takes it out of the caller's poll.
void ReadAvailable(int& fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    ::close(fd);  // end of the output, or an error
    fd = -1;
    return;
  }
}

// Runs on a thread of its own for each child: collects captured output,
// waits for the end and reaps the child, then signals its handle.
void Monitor(std::shared_ptr<Process> process, int pidfd, int outFd, int errFd) {
  // Collected locally and moved into the process at the end, so the wait lock is not held while
  // reading.
  std::string out, err;
  for (;;) {
    pollfd fds[3];
    // Only open descriptors are polled, so their places shift. Without a pidfd, output is at 0 and
    // errors at 1; each index is noted before its entry is added.
    nfds_t count = 0;
    if (pidfd >= 0) fds[count++] = {pidfd, POLLIN, 0};
    const nfds_t outIndex = count;
    if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
    const nfds_t errIndex = count;
    if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
    // Without a pidfd the loop lasts until both pipes are closed, and waitid below does the
    // waiting. With one, the child's end stops the loop even if a process it started still holds a
    // pipe open.
    if (pidfd < 0 && outFd < 0 && errFd < 0) break;
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (outFd >= 0 && fds[outIndex].revents) ReadAvailable(outFd, out);
    if (errFd >= 0 && fds[errIndex].revents) ReadAvailable(errFd, err);
    if (pidfd >= 0 && fds[0].revents) break;  // the child has ended
  }
  // What the child wrote before it ended is in the pipes by now.
  if (outFd >= 0) ReadAvailable(outFd, out);
  if (errFd >= 0) ReadAvailable(errFd, err);
  // Still open when, for example, a process started by the child holds the write end. What it
  // writes from now on is not collected.
  if (outFd >= 0) ::close(outFd);
  if (errFd >= 0) ::close(errFd);

  // Wait without reaping, then reap under the wait lock: TerminateProcess
  // looks at `ended` under the same lock, so it never signals a process id
  // that has been given to another process.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(vorm::win::WaitMutex());
    int status = 0;
    while (::waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The terminate code counts only if our SIGKILL really ended the child; one that exited just
    // before keeps its own status. Other signals give 128 plus their number, so signal 11 gives
    // 139.
    if (WIFEXITED(status))
      process->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status) && process->terminated && WTERMSIG(status) == SIGKILL)
      process->exitCode = process->terminateCode;
    else if (WIFSIGNALED(status))
      process->exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    // Output, exit code and `ended` change under one lock, so whoever sees `ended` also finds the
    // output complete.
    process->out = std::move(out);
    process->err = std::move(err);
    process->ended = true;
    --g_unreaped;
  }
  // Wakes the waiters after the state has changed and the lock is free, so they can check it at
  // once.
  vorm::win::NotifyWaiters();
  if (pidfd >= 0) ::close(pidfd);
}

// Frees the spawn structures on each of the early returns in Spawn.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

void ClosePipe(int fds[2]) {
  for (int i = 0; i < 2; ++i)
    if (fds[i] >= 0) ::close(fds[i]);
  // Marking both ends closed makes a second call harmless, so a descriptor number reused in the
  // meantime is not closed by mistake.
  fds[0] = fds[1] = -1;
}

std::shared_ptr<Process> Spawn(const SpawnRequest& request) {
  // Checked beforehand to give an error of its own: a failing folder change inside posix_spawn
  // could not be told from a missing program.
  if (!request.folder.empty()) {
    struct stat st{};
    if (::stat(request.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return nullptr;
    }
  }
  SpawnSetup setup;
  // The child starts with every signal at its default and none blocked.
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&setup.attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&setup.attributes, &signals);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (request.ownGroup) {
    posix_spawnattr_setpgroup(&setup.attributes, 0);  // a group whose id is the child's
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&setup.attributes, flags);

  // File actions run in the order they were added, so the child has changed its folder before the
  // output files below are opened.
  if (!request.folder.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, request.folder.c_str());
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  const Redirect* redirects[2] = {&request.out, &request.err};
  int* pipes[2] = {outPipe, errPipe};
  for (int i = 0; i < 2; ++i) {
    // Descriptor 1 is standard output and 2 is standard error.
    const int target = i + 1;
    if (redirects[i]->kind == ProcessOptions::Output::File) {
      posix_spawn_file_actions_addopen(&setup.actions, target, redirects[i]->file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0666);
    } else if (redirects[i]->kind == ProcessOptions::Output::Capture) {
      // With O_CLOEXEC, a child started at the same time on another thread does not inherit the
      // write end and keep the pipe from ending. The copy made by dup2 lacks the flag and stays
      // open in our child.
      if (::pipe2(pipes[i], O_CLOEXEC) != 0) {
        SetLastError(vorm::win::ErrorFromErrno(errno));
        ClosePipe(outPipe);
        return nullptr;
      }
      posix_spawn_file_actions_adddup2(&setup.actions, pipes[i][1], target);
    }
  }
  // Nothing but the standard streams reaches the child (no registry locks,
  // no log files of ours).
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

  // The pointers lead into the strings of `request`, which must stay unchanged until posix_spawn
  // returns. A null pointer ends each list.
  std::vector<char*> argv;
  for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : request.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int rc =
      ::posix_spawn(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
  // Our copies of the write ends must go, whether the start succeeded or not; while one is open,
  // reading never reaches the end of the output.
  for (int* p : pipes)
    if (p[1] >= 0) {
      ::close(p[1]);
      p[1] = -1;
    }
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    ClosePipe(outPipe);
    ClosePipe(errPipe);
    SetLastError(rc == ENOENT ? ERROR_PATH_NOT_FOUND : vorm::win::ErrorFromErrno(rc));
    return nullptr;
  }
  // Only our read ends become non-blocking, as ReadAvailable needs. The child's ends are separate
  // and still block when a pipe is full.
  for (int* p : pipes)
    if (p[0] >= 0) ::fcntl(p[0], F_SETFL, ::fcntl(p[0], F_GETFL) | O_NONBLOCK);

  auto process = std::make_shared<Process>();
  process->pid = pid;
  process->captures = outPipe[0] >= 0 || errPipe[0] >= 0;
  process->leadsGroup = request.ownGroup;
  // A pidfd becomes readable when the child ends, so one poll can watch it together with the
  // pipes. On failure it is -1, which Monitor copes with.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  {
    // Counted before the thread starts, since Monitor could otherwise reap a short-lived child and
    // lower the count first.
    std::lock_guard lock(vorm::win::WaitMutex());
    ++g_unreaped;
  }
  try {
    std::thread(Monitor, process, pidfd, outPipe[0], errPipe[0]).detach();
  } catch (const std::system_error&) {
    {
      std::lock_guard lock(vorm::win::WaitMutex());
      --g_unreaped;
    }
    // No one could reap it later: end it now.
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (pidfd >= 0) ::close(pidfd);
    ClosePipe(outPipe);
    ClosePipe(errPipe);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return process;
}

std::vector<std::string> EnvironmentBlock(const char* block) {
  std::vector<std::string> environment;
  // Strings follow each other and an empty one ends the block: "A=1", zero, "B=2", zero, zero
  // gives two entries. A block that starts with a zero gives the child no variables.
  for (const char* p = block; *p; p += std::strlen(p) + 1) environment.emplace_back(p);
  return environment;
}

FILETIME FromTimeval(const timeval& t) {
  // Counts units of 100 nanoseconds: 1 second and 500000 microseconds are 15000000. This is a
  // duration, so no calendar offset is added.
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(t.tv_sec) * 10'000'000u + static_cast<std::uint64_t>(t.tv_usec) * 10u;
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// When this process started, from the kernel's count of clock ticks since
// boot and the boot time.
FILETIME ProcessStartTime() {
  std::ifstream statFile("/proc/self/stat");
  std::string line;
  std::getline(statFile, line);
  // The program's name stands in parentheses and may itself contain spaces or ")", so fields are
  // counted from the last one.
  const size_t close = line.rfind(')');
  std::istringstream fields(close == std::string::npos ? std::string() : line.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  // Field 22 of the line; the text after ")" starts at field 3.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
  std::ifstream systemStat("/proc/stat");
  long long bootTime = 0;
  while (std::getline(systemStat, line))
    if (line.rfind("btime ", 0) == 0) bootTime = std::atoll(line.c_str() + 6);
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  const long long seconds =
      bootTime + static_cast<long long>(startTicks / static_cast<unsigned long long>(ticksPerSecond));
  // The rest of the division becomes nanoseconds. With 100 ticks a second, 12345 ticks are 123
  // seconds and 45 ticks of 10000000 nanoseconds each, or 450000000.
  const long nanoseconds = static_cast<long>((startTicks % static_cast<unsigned long long>(ticksPerSecond)) *
                                             (1'000'000'000 / ticksPerSecond));
  return vorm::win::FileTimeFromUnix(seconds, nanoseconds);
}

}  // namespace

namespace vorm::win {

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  const char* p = commandLine.c_str();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (blank(*p)) ++p;
  if (!*p) return arguments;

  // The program name: quotes group, backslashes are plain characters.
  std::string program;
  // Quotes are dropped wherever they stand: "C:\My Tools\x.exe" in quotes, followed by -v, gives
  // the path with its space and leaves -v for the loop below.
  bool quoted = false;
  for (; *p && (quoted || !blank(*p)); ++p) {
    if (*p == '"')
      quoted = !quoted;
    else
      program += *p;
  }
  arguments.push_back(program);

  for (;;) {
    while (blank(*p)) ++p;
    if (!*p) break;
    std::string argument;
    quoted = false;
    while (*p && (quoted || !blank(*p))) {
      // A run of backslashes has to be counted first, as its meaning depends on what follows.
      // Three and a quote give one backslash and a literal quote; two and a quote give one
      // backslash, and the quote opens or closes a quoted part.
      size_t backslashes = 0;
      while (p[backslashes] == '\\') ++backslashes;
      if (p[backslashes] == '"') {
        // 2n backslashes and a quote: n backslashes, the quote delimits;
        // 2n+1: n backslashes and a literal quote.
        argument.append(backslashes / 2, '\\');
        p += backslashes;
        if (backslashes % 2) {
          argument += '"';
          ++p;
        } else if (quoted && p[1] == '"') {
          argument += '"';  // "" inside quotes is one literal quote
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else if (backslashes) {
        // With no quote after them, backslashes stand for themselves, so C:\dir\file needs no
        // doubling.
        argument.append(backslashes, '\\');
        p += backslashes;
      } else {
        argument += *p++;
      }
    }
    // Added even when empty: a pair of quotes alone is an empty argument and must keep its place.
    arguments.push_back(argument);
  }
  return arguments;
}

HANDLE StartProcess(const std::vector<std::string>& arguments, const ProcessOptions& options) {
  if (arguments.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SpawnRequest request;
  // Sets the last error itself when nothing is found. The first argument is still passed to the
  // child as the caller wrote it.
  request.program = FindProgram(arguments[0]);
  if (request.program.empty()) return nullptr;
  request.arguments = arguments;
  if (!options.workingFolder.empty()) request.folder = FullPath(options.workingFolder);
  request.environment = WithVariables(EnvironmentStrings(), options.environment);
  // Output files are the caller's: relative names are taken from the
  // caller's folder, not the child's.
  request.out = {options.standardOutput,
                 options.standardOutput == ProcessOptions::Output::File ? FullPath(options.standardOutputFile) : ""};
  request.err = {options.standardError,
                 options.standardError == ProcessOptions::Output::File ? FullPath(options.standardErrorFile) : ""};
  request.ownGroup = options.ownProcessGroup;
  std::shared_ptr<Process> process = Spawn(request);
  return process ? AddHandle(process) : nullptr;
}

// Counts the children of StartProcess, CreateProcessA and WinExec alike, even if their handles are
// closed. Returns false when the time runs out first.
bool WaitForStartedProcesses(DWORD milliseconds) {
  std::unique_lock lock(WaitMutex());
  const auto reaped = [] { return g_unreaped == 0; };
  if (milliseconds == INFINITE) {
    WaitCondition().wait(lock, reaped);
    return true;
  }
  return WaitCondition().wait_for(lock, std::chrono::milliseconds(milliseconds), reaped);
}

bool GetCapturedOutput(HANDLE handle, std::string* standardOutput, std::string* standardError) {
  auto process = FindHandleOf<Process>(handle, KernelObject::Kind::Process);
  if (!process) return false;
  std::lock_guard lock(WaitMutex());
  // Fails until the child has been reaped, so partial output is not handed out. If only one stream
  // was captured, the other comes back empty.
  if (!process->ended || !process->captures) return false;
  if (standardOutput) *standardOutput = process->out;
  if (standardError) *standardError = process->err;
  return true;
}

}  // namespace vorm::win

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
  if (!processInformation || (!applicationName && (!commandLine || !*commandLine))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Refused, not ignored: the child starts running at once, environment blocks are read as
  // single-byte text, and handles cannot be passed on.
  if ((creationFlags & (CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT)) ||
      (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES))) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  SpawnRequest request;
  // The first word of the command line becomes the child's own name even if another application is
  // given. A command line of blanks alone yields no arguments and fails below.
  request.arguments = commandLine && *commandLine ? vorm::win::SplitCommandLine(commandLine)
                                                  : std::vector<std::string>{applicationName};
  if (request.arguments.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (applicationName) {
    // The application is a path as given, never looked up in PATH.
    std::string program = vorm::win::ToLinuxPath(applicationName);
    // The added "./" gives the name a slash, which makes FindProgram treat it as a path and skip
    // PATH.
    if (program.find('/') == std::string::npos) program = "./" + program;
    request.program = FindProgram(program);
  } else {
    request.program = FindProgram(request.arguments[0]);
  }
  if (request.program.empty()) return FALSE;
  if (currentDirectory && *currentDirectory) request.folder = vorm::win::FullPath(currentDirectory);
  // A given block replaces the whole environment; nothing of ours is added to it.
  request.environment =
      environment ? EnvironmentBlock(static_cast<const char*>(environment)) : vorm::win::EnvironmentStrings();
  std::shared_ptr<Process> process = Spawn(request);
  if (!process) return FALSE;
  // Both handles refer to the same object, so a wait on the thread handle ends with the process.
  // Each is added separately and has to be closed separately.
  processInformation->hProcess = vorm::win::AddHandle(process);
  processInformation->hThread = vorm::win::AddHandle(process);
  processInformation->dwProcessId = static_cast<DWORD>(process->pid);
  processInformation->dwThreadId = static_cast<DWORD>(process->pid);  // the main thread's id is the process id
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The pseudo handle is not in the handle table, so it must be dealt with before the lookup.
  if (handle == GetCurrentProcess()) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto process = vorm::win::FindHandleOf<Process>(handle, KernelObject::Kind::Process);
  if (!process) return FALSE;
  std::lock_guard lock(vorm::win::WaitMutex());
  *exitCode = process->exitCode;
  return TRUE;
}

namespace {

// Kills the process, or its whole group, while it has not been reaped: its
// id (and so its group's) cannot have gone to another process yet.
BOOL Terminate(HANDLE handle, UINT exitCode, bool wholeGroup) {
  auto process = vorm::win::FindHandleOf<Process>(handle, KernelObject::Kind::Process);
  if (!process) return FALSE;
  // Without a group of its own, the child's id does not name its group, and the negative id passed
  // to kill would not reach it.
  if (wholeGroup && !process->leadsGroup) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(vorm::win::WaitMutex());
  // Once reaped, the id may belong to another process, so nothing is signalled. Monitor sets this
  // flag under the same lock that is held here until after the kill.
  if (process->ended) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Noted under the lock that Monitor takes before it reads them, so it sees both when it works
  // out the exit code.
  process->terminated = true;
  process->terminateCode = exitCode;
  ::kill(wholeGroup ? -process->pid : process->pid, SIGKILL);
  return TRUE;
}

}  // namespace

BOOL TerminateProcess(HANDLE handle, UINT exitCode) { return Terminate(handle, exitCode, false); }

BOOL vorm::win::TerminateProcessGroup(HANDLE handle, UINT exitCode) { return Terminate(handle, exitCode, true); }

UINT WinExec(LPCSTR commandLine, UINT) {
  if (!commandLine) return 0;
  const std::vector<std::string> arguments = vorm::win::SplitCommandLine(commandLine);
  if (arguments.empty()) return ERROR_FILE_NOT_FOUND;
  HANDLE process = vorm::win::StartProcess(arguments);
  if (!process) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return error;
    // Callers of WinExec take results above 31 as success. This code is 193 and would pass for
    // one, so it is replaced by ERROR_BAD_FORMAT, which is 11.
    if (error == ERROR_BAD_EXE_FORMAT) return ERROR_BAD_FORMAT;
    return 0;
  }
  CloseHandle(process);  // the platform still reaps it when it ends
  return 33;
}

// A fixed value that stands for the calling process. It is not in the handle table, and functions
// here recognise it by comparison.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL GetProcessTimes(HANDLE handle, FILETIME* creationTime, FILETIME* exitTime, FILETIME* kernelTime,
                     FILETIME* userTime) {
  if (handle != GetCurrentProcess()) {
    // Tells a valid handle of something else, for which times are not offered, from a value that
    // is no handle.
    SetLastError(vorm::win::FindHandle(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!creationTime || !exitTime || !kernelTime || !userTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  rusage usage{};
  // Covers all threads of this process but not its children.
  if (::getrusage(RUSAGE_SELF, &usage) != 0) {
    SetLastError(vorm::win::ErrorFromErrno(errno));
    return FALSE;
  }
  *creationTime = ProcessStartTime();
  *exitTime = {0, 0};
  *kernelTime = FromTimeval(usage.ru_stime);
  *userTime = FromTimeval(usage.ru_utime);
  return TRUE;
}
