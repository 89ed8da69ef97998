// Processes: starting programs, their exit codes, waiting for and ending
// them.
//
// A program is started directly with an argument vector, never through a
// shell unless the caller names one. A name without a folder is looked up in
// PATH (not in the current folder); `\` in the program's path reads as `/`.
// The child gets the standard input, output and error of this process (or
// the redirections asked for) and no other open file. Every child is waited
// for by the platform as soon as it ends, so none is left behind as a
// zombie, whether or not its handle is closed or waited on. A child killed by
// a signal ends with 128 + the signal's number, or with the code given to
// TerminateProcess.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win/handles.h"

// Show states. No window is ever shown here: they are accepted and ignored.
#ifndef SW_HIDE
#define SW_HIDE 0
#endif
#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif
#ifndef SW_NORMAL
#define SW_NORMAL 1
#endif
#ifndef SW_SHOWMINIMIZED
#define SW_SHOWMINIMIZED 2
#endif
#ifndef SW_SHOWMAXIMIZED
#define SW_SHOWMAXIMIZED 3
#endif
#ifndef SW_SHOW
#define SW_SHOW 5
#endif
#ifndef SW_SHOWMINNOACTIVE
#define SW_SHOWMINNOACTIVE 7
#endif

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100

// Creation flags accepted (and meaning nothing here); CREATE_SUSPENDED and
// CREATE_UNICODE_ENVIRONMENT are refused with ERROR_NOT_SUPPORTED.
#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#define CREATE_NO_WINDOW 0x08000000

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;
using STARTUPINFO = STARTUPINFOA;
using LPSTARTUPINFO = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // also the process: waiting on it waits for the process
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The program is `applicationName` when given (used as a path, not looked up
// in PATH), else the first word of the command line. The command line is
// split into arguments by the platform's rules (blanks separate, double
// quotes group, backslashes escape only quotes). `environment` is a block of
// "NAME=value" texts each ending in a zero, the block ending in one more.
// STARTF_USESTDHANDLES is not served (ERROR_NOT_SUPPORTED); the child never
// inherits other open files, whatever `inheritHandles` says.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);  // STILL_ACTIVE while it runs
// Fails with ERROR_ACCESS_DENIED when the process has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Starts the command line (split as by CreateProcessA) without waiting.
// Returns a value above 31 on success, else ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT or 0.
UINT WinExec(LPCSTR commandLine, UINT showWindow);

// The pseudo handle of this process, for GetExitCodeProcess and
// GetProcessTimes; it needs no closing.
HANDLE GetCurrentProcess();
// Served for this process only (other handles: ERROR_NOT_SUPPORTED).
BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime, FILETIME* kernelTime,
                     FILETIME* userTime);

#define CreateProcess CreateProcessA

namespace vorm::win {

struct ProcessOptions {
  std::string workingFolder;  // empty: this process's current folder
  // Variables set for the child on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  bool hidden = false;  // there are no windows here; accepted for callers that ask

  enum class Output { Inherit, File, Capture };
  Output standardOutput = Output::Inherit;
  std::string standardOutputFile;  // with Output::File: created or emptied
  Output standardError = Output::Inherit;
  std::string standardErrorFile;
  // The child leads a process group of its own, which the programs it starts
  // join, so TerminateProcessGroup can end them all. A program of such a group
  // that reads from this process's terminal is stopped by the system.
  bool ownProcessGroup = false;
};

// Starts arguments[0] with the whole vector as its arguments. Returns the
// process handle (close it with CloseHandle), or null with the last error
// set: ERROR_FILE_NOT_FOUND for a missing program, ERROR_ACCESS_DENIED for
// one that may not be run, ERROR_DIRECTORY for a missing working folder.
HANDLE StartProcess(const std::vector<std::string>& arguments, const ProcessOptions& options = {});

// Ends a process started with ownProcessGroup together with every process of
// its group, as TerminateProcess ends the process alone. Fails with
// ERROR_ACCESS_DENIED when the process has already ended (its group may be
// gone, its number given to another) and ERROR_INVALID_PARAMETER when it
// does not lead a group of its own.
BOOL TerminateProcessGroup(HANDLE process, UINT exitCode);

// What a process started with Output::Capture wrote, once it has ended
// (false while it runs, or for another handle). Output that the child's own
// children write after it ended is not kept.
bool GetCapturedOutput(HANDLE process, std::string* standardOutput, std::string* standardError);

// Waits until every process this process has started so far has ended and
// been reaped, for at most `milliseconds` (INFINITE: no limit); false when
// the time ran out. For callers that start programs without waiting for
// them (the shell's "Open") and must know later that they are done.
bool WaitForStartedProcesses(DWORD milliseconds);

// A command line split into arguments as CreateProcessA splits it.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace vorm::win
