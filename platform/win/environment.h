// The process environment and facts about the system: environment
// variables, the user and computer names, the system version the code asks
// for, the Windows and system folders, clocks and ids.
#pragma once

#include <string>
#include <vector>

#include "platform/win/winerror.h"

// Buffer sizes follow the platform: a call that fits returns the length
// without the terminating zero; a buffer too small gets nothing and the call
// returns the size needed, the zero included. Variable names are matched as
// the C library matches them (with regard to case).
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);  // 0 + ERROR_ENVVAR_NOT_FOUND when unset
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);               // a null value removes the variable
// Replaces each %NAME% of a defined variable by its value; other text,
// unknown names included, stays as it is. Returns the size of the result
// with its zero (needed size when the buffer is too small).
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR buffer, DWORD size);

#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15
// `size` is the buffer size in, the length with its zero out; a buffer too
// small fails with ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
// The host name up to its first dot. `size` is the buffer size in, the
// length without the zero out; too small: ERROR_BUFFER_OVERFLOW and the size
// needed with the zero.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA : OSVERSIONINFOA {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
using OSVERSIONINFO = OSVERSIONINFOA;
using OSVERSIONINFOEX = OSVERSIONINFOEXA;
using LPOSVERSIONINFO = OSVERSIONINFOA*;
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);

// The system version is the setting VORM_OS_VERSION of the environment,
// "major.minor.build" (default 10.0.19045), always on the NT platform.
// dwOSVersionInfoSize must be the size of one of the two records, else the
// call fails with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
// Major version in the low byte, minor in the next, build in the high word.
DWORD GetVersion();

// Both are the registry folder, where per-machine files such as win.ini live.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);

void Sleep(DWORD milliseconds);  // INFINITE never returns
DWORD GetTickCount();            // milliseconds since the system started, wrapping
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

#define GetEnvironmentVariable GetEnvironmentVariableA
#define SetEnvironmentVariable SetEnvironmentVariableA
#define ExpandEnvironmentStrings ExpandEnvironmentStringsA
#define GetUserName GetUserNameA
#define GetComputerName GetComputerNameA
#define GetVersionEx GetVersionExA
#define GetWindowsDirectory GetWindowsDirectoryA
#define GetSystemDirectory GetSystemDirectoryA

namespace vorm::win {

// The process environment as "NAME=value" texts, read under the same lock
// as SetEnvironmentVariableA writes.
std::vector<std::string> EnvironmentStrings();

}  // namespace vorm::win
