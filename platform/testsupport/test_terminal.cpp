// The pseudo-terminal session: the program starts with the terminal's far
// end as its controlling terminal and standard streams.
#include "platform/testsupport/test_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/testsupport/test_folders.h"

namespace vorm::testing {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// This process's variables with `added` ("NAME=VALUE" each) in place of
// those of the same names.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> variables = added;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& a : added) replaced = replaced || a.compare(0, name.size(), name) == 0;
    if (!replaced) variables.push_back(text);
  }
  return variables;
}

// The texts as the null-ended array that exec takes.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TerminalSession::TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& folder, const std::vector<std::string>& environment) {
  const std::string path = BuildProgramFolder() + "/" + program;
  std::vector<std::string> words = {path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = Environment(environment);
  const std::vector<char*> argv = Pointers(words), envp = Pointers(variables);
  int terminal = -1;
  if (::openpty(&master_, &terminal, nullptr, nullptr, nullptr) != 0) return;
  pid_ = ::fork();
  if (pid_ != 0) {
    // The test keeps the terminal's far end open too: what the program wrote
    // last stays readable after it ended, the terminal never hanging up.
    slave_ = terminal;
    return;
  }
  // The child: nothing that allocates, the test process having threads.
  ::close(master_);
  if (::login_tty(terminal) != 0) ::_exit(126);
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
  ::execve(path.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

TerminalSession::~TerminalSession() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

TerminalSession::Read TerminalSession::ReadSome(int milliseconds) {
  pollfd waiting{master_, POLLIN, 0};
  const int ready = ::poll(&waiting, 1, milliseconds);
  if (ready < 0) return errno == EINTR ? Read::Nothing : Read::Ended;
  if (ready == 0) return Read::Nothing;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return Read::Nothing;
  if (n <= 0) return Read::Ended;
  screen_.append(buffer, static_cast<size_t>(n));
  return Read::Some;
}

bool TerminalSession::WaitFor(const std::string& text, int seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const size_t at = screen_.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0 || ReadSome(left) == Read::Ended) return false;
  }
}

void TerminalSession::Type(const std::string& line) {
  const std::string typed = line + "\n";
  size_t done = 0;
  while (done < typed.size()) {
    const ssize_t n = ::write(master_, typed.data() + done, typed.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

int TerminalSession::Finish(int seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  bool ended = false;
  // Until the program has ended and what it wrote last has been read.
  while (MillisecondsLeft(deadline) > 0) {
    const Read read = ReadSome(std::min(100, MillisecondsLeft(deadline)));
    if (read == Read::Some) continue;
    if (ended || read == Read::Ended) break;
    ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
  }
  if (!ended && ::waitpid(pid_, &status, WNOHANG) != pid_) return -1;  // the destructor ends it
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorm::testing
