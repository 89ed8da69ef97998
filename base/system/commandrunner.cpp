#include "base/system/commandrunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "platform/win/files.h"
#include "platform/win/lasterror.h"
#include "platform/win/process.h"
#include "platform/win/shellopen.h"

namespace {

const char FailureMarker[] = "@scriptFailed@";

std::string CommandText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

// Milliseconds a captured command may run, from the setting; INFINITE when
// it is unset, 0 or not a number, so that by default the runner waits as
// long as the command runs. The caller's thread (the word processor's) waits
// all that time: a script that never ends would hang it for good, and the
// setting lets an administrator bound that wait.
DWORD CommandTimeLimit() {
  VormString value = EnvironmentVariable(VormString("VormCommandTimeLimit")).getValue();
  const char* text = value.c_str();
  char* end = nullptr;
  errno = 0;
  unsigned long seconds = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || seconds == 0 || seconds >= INFINITE / 1000) return INFINITE;
  return static_cast<DWORD>(seconds * 1000);
}

// A new, empty file of our own for the output: "~S<random>.tmp" in the
// temporary folder, made exclusively so no other user can slip one in.
std::string MakeOutputFile() {
  char folder[MAX_PATH];
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return std::string();
  std::string name = std::string(folder) + "~SXXXXXX.tmp";
  int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) {
    SetLastError(vorm::win::ErrorFromErrno(errno));
    return std::string();
  }
  ::close(fd);
  return name;
}

enum class ReadResult { Read, CannotOpen, CannotRead };

ReadResult ReadOutputFile(const std::string& path, std::string& content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(vorm::win::ErrorFromErrno(errno));
    return ReadResult::CannotOpen;
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      content.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    int err = errno;
    ::close(fd);
    if (got == 0) return ReadResult::Read;
    SetLastError(vorm::win::ErrorFromErrno(err));
    return ReadResult::CannotRead;
  }
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace

void RunSystemCommand(const VormString& command, VormStatus& status) {
  if (std::system(command.c_str()) == 0) {
    status = OkStatus();
    return;
  }
  std::cerr << "Failed to run command " << command << std::endl;
  status = VormStatus(kStatusCommandFailed, kMsgCommandFailed, command);
}

// Fails, with code 63, only when the program cannot be started: no
// ComSpec is needed (see ShellCommand).
void RunDetachedCommand(const VormString& command, VormStatus& status) {
  status = OkStatus();
  vorm::base::StartDetached(vorm::base::ShellCommand(command.str()), status);
}

void RunCapturedCommand(const VormString& program, const VormString& arguments, VormString& output,
                        VormStatus& status) {
  output.clear();
  // Whether a failure was recorded, apart from its message: a message
  // missing from the resource library must not turn a failure into success.
  bool failed = false;
  VormString message;
  DWORD error = 0;
  const std::string tempFile = MakeOutputFile();
  if (tempFile.empty()) {
    failed = true;
    message = FormatResourceString(kMsgNoTemporaryFile, program);
    error = GetLastError();
  } else {
    // The arguments come from templates and domain data: each is quoted for
    // the shell, so none can add a command of its own (";", "$(...)") or
    // change where the output goes. The program text is the domain
    // description's own and runs as written.
    std::string command = program.str() + " " + vorm::base::QuoteArgumentsForShell(arguments.str());
    std::vector<std::string> shell = vorm::base::ShellCommand(command);
    VormString commandLine(CommandText(shell));
    vorm::win::ProcessOptions options;
    options.hidden = true;
    options.standardOutput = vorm::win::ProcessOptions::Output::File;
    options.standardOutputFile = tempFile;
    // Whatever the command starts stays in its group, so a command past its
    // time is ended with everything it started, not only its shell.
    options.ownProcessGroup = true;
    HANDLE process = vorm::win::StartProcess(shell, options);
    DWORD exitCode = 0;
    bool ran = false;
    if (process == nullptr) {
      failed = true;
      message = FormatResourceString(kMsgCommandNotStarted, commandLine);
      error = GetLastError();
    } else {
      DWORD waited = WaitForSingleObject(process, CommandTimeLimit());
      if (waited == WAIT_OBJECT_0) {
        GetExitCodeProcess(process, &exitCode);
        ran = true;
      } else {
        failed = true;
        error = waited == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError();
        message = FormatResourceString(kMsgCommandWaitFailed, commandLine);
        // A command past its time is ended, so it writes no more.
        if (vorm::win::TerminateProcessGroup(process, 1)) WaitForSingleObject(process, INFINITE);
      }
      CloseHandle(process);
    }
    bool keepFile = false;
    if (ran) {
      std::string content;
      switch (ReadOutputFile(tempFile, content)) {
        case ReadResult::CannotOpen:
          failed = true;
          message = FormatResourceString(kMsgOutputFileNotOpened, VormString(tempFile));
          error = GetLastError();
          keepFile = true;
          break;
        case ReadResult::CannotRead:
          failed = true;
          message = FormatResourceString(kMsgOutputFileNotRead, VormString(tempFile));
          error = GetLastError();
          break;
        case ReadResult::Read:
          output = VormString(WithoutCarriageReturns(content));
          // The exit status counts, as the failure marker of cmd.exe did:
          // /bin/sh has no " || echo @scriptFailed@" appended, and a
          // script that fails would otherwise report success. A marker the
          // command prints itself still counts.
          if (exitCode != 0 || output.indexOf(FailureMarker) >= 0) {
            failed = true;
            message =
                FormatResourceString(kMsgCommandExitStatus, VormString(command), VormString(std::to_string(exitCode)));
          }
          break;
      }
    }
    if (!keepFile) ::unlink(tempFile.c_str());
  }
  if (failed || error != 0) {
    VormString text = message;
    if (error != 0) {
      text.append('\n');
      text.append(SystemErrorText(static_cast<int>(error)));
    }
    std::cerr << text << std::endl;
    status = VormStatus(kStatusCommandFailed, text);
    return;
  }
  status = VormStatus(kStatusOk, kMsgCommandCompleted);
}

void RunCapturedCommand(const VormString& command, VormString& output, VormStatus& status) {
  RunCapturedCommand(command, VormString(), output, status);
}

VormString SystemErrorText(int code) {
  char buffer[256];
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
  return length > 0 ? VormString(std::string_view(buffer, length)) : VormString();
}

void QuoteIfBlank(VormString& text) {
  if (text.indexOf(' ') < 0 || text.indexOf('"') >= 0) return;
  text.prepend('"');
  text.append('"');
}

namespace vorm::base {

// The shell of this platform is /bin/sh, present everywhere as the
// command interpreter is on the system the runner was made for, so a
// command runs without VormComSpec or ComSpec set (they were required
// there, and a missing one failed every run). A shell they name is given
// "-c" and the command as one argument: the command is never pasted into a
// longer command line, the output goes to the temporary file by the process's
// own redirection (" > " and the file name would be read by the shell), and
// no switches for command.com or cmd.exe apply.
std::vector<std::string> ShellCommand(const std::string& command) {
  std::vector<std::string> arguments;
  for (const char* name : {"VormComSpec", "ComSpec"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      arguments = vorm::win::SplitCommandLine(value);
      if (!arguments.empty()) break;
    }
  }
  if (arguments.empty()) arguments.push_back("/bin/sh");
  arguments.push_back("-c");
  arguments.push_back(command);
  return arguments;
}

std::string QuoteArgumentsForShell(const std::string& arguments) {
  std::string out;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  auto finish = [&] {
    if (!inArgument) return;
    if (!out.empty()) out += ' ';
    out += '\'';
    for (char c : current) {
      if (c == '\'')
        out += "'\\''";
      else
        out += c;
    }
    out += '\'';
    current.clear();
    inArgument = false;
  };
  for (char c : arguments) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      finish();
    } else {
      current += c;
      inArgument = true;
    }
  }
  finish();
  return out;
}

bool StartDetached(const std::vector<std::string>& arguments, VormStatus& status) {
  vorm::win::ProcessOptions options;
  options.hidden = true;
  HANDLE process = vorm::win::StartProcess(arguments, options);
  if (process == nullptr) {
    status =
        VormStatus(kStatusNotAvailable, LoadResourceString(kMsgProgramNotStarted), VormString(CommandText(arguments)));
    return false;
  }
  // The platform reaps the program when it ends; we do not wait for it.
  CloseHandle(process);
  return true;
}

bool OpenWithShell(const std::string& pathOrAddress, VormStatus& status) {
  if (vorm::win::ShellOpen(pathOrAddress) != vorm::win::ShellOpenResult::NotStarted) return true;
  status = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgProgramNotStarted),
                      VormString(CommandText({vorm::win::kDesktopOpener, pathOrAddress})));
  return false;
}

}  // namespace vorm::base
