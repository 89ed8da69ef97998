// Modules: shared libraries loaded at run time.
//
// LoadLibrary maps the Windows name of a library to its Linux file: "X.DLL"
// (or "X") becomes "libX.so", found case-insensitively in the folder given,
// else in the folder of libVormPlatform.so (the build's or installation's
// library folder), else by the dynamic loader's search. A name that already
// ends in ".so" or holds a path is used as given. GetModuleHandle(NULL) is
// the main program; GetProcAddress on it searches the main program and every
// library loaded into the process's global scope, so an export of a library
// loaded by the main program is found as if the program had exported it.
#pragma once

#include <string>

#include "platform/win/winerror.h"

using FARPROC = void (*)();

HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);  // null name: the main program
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

#define LoadLibrary LoadLibraryA
#define LoadLibraryEx LoadLibraryExA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA

namespace vorm::win {

// The Linux file name a Windows library name maps to ("Foo.DLL" -> "libFoo.so").
std::string LinuxLibraryName(const std::string& windowsName);

// The folder holding libVormPlatform.so: where the build puts every library.
std::string PlatformLibraryFolder();

// The loader's text for the last failure of LoadLibrary or GetProcAddress on
// this thread (dlerror), for error descriptions.
std::string LastLoaderError();

}  // namespace vorm::win
