// Modules: shared libraries loaded at run time.
//
// LoadLibrary maps the Windows name of a library to its Linux file: "X.DLL"
// (or "X") becomes "libX.so", found case-insensitively in the folder given,
// else in the folder of libVormPlatform.so (the build's or installation's
// library folder), else by the dynamic loader's search. A name that already
// ends in ".so" is used as given; a file that exists under the very name
// given is loaded as it is.
//
// Libraries are loaded privately (RTLD_LOCAL), as DLLs are: a library's
// exports never take the place of another library's own functions, although
// every COM server exports the same entry points. GetModuleHandle(NULL) is
// the main program; GetProcAddress on it searches the main program and its
// libraries, then every library loaded by LoadLibrary in the order they were
// loaded, so an export of a loaded library is found as if the program had
// exported it (the first loaded wins when two export one name).
// GetProcAddress on a library's handle finds only that library's exports.
#pragma once

#include <string>

#include "platform/win/winerror.h"

using FARPROC = void (*)();

// LoadLibraryExA flag served: dependencies are found from the library's own
// folder anyway (through its run path), so it changes nothing.
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// Each load counts; FreeLibrary unloads when the count falls to zero.
// Failures: ERROR_MOD_NOT_FOUND (no such library, or one it needs is
// missing), ERROR_BAD_FORMAT (the file is not a shared library of this
// system), ERROR_PROC_NOT_FOUND (a function it imports is missing).
HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);  // null module: the main program
HMODULE GetModuleHandleA(LPCSTR name);                // null name: the main program
// The full path of the module's file (null module: the main program). A
// buffer too small gets the path cut to size - 1 characters and a zero; the
// call then returns `size` with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

#define LoadLibrary LoadLibraryA
#define LoadLibraryEx LoadLibraryExA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA

namespace vorm::win {

// The Linux file name a Windows library name maps to ("Foo.DLL" -> "libFoo.so",
// "Foo" -> "libFoo.so"); a folder part is kept, `\` read as `/`, and a name
// ending in ".so" is returned as it is.
std::string LinuxLibraryName(const std::string& windowsName);

// The folder holding libVormPlatform.so: where the build puts every library.
std::string PlatformLibraryFolder();

// The loader's text for the last failure of LoadLibrary or GetProcAddress on
// this thread (dlerror), for error descriptions.
std::string LastLoaderError();

}  // namespace vorm::win
