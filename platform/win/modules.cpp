/*
 * Loads shared libraries under Windows names and keeps a process-wide table of the module handles
 * it has given out. A load resolves the name to a file, opens it and enters the handle in the
 * table with a count. Freeing, symbol lookup and file names then check handles against that table,
 * so a handle must be entered before it is of use. The main program is handled apart and needs no
 * entry. The table has one mutex, which is released before libraries are opened or closed, and the
 * loader's error text is kept per thread.
 */
#include "platform/win/modules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/win/files.h"
#include "platform/win/lasterror.h"

namespace {

// Every module handle given out: the handle of dlopen and how many loads by
// LoadLibrary it holds. Handles of GetModuleHandle hold none.
struct Module {
  void* handle;
  int loads;
  // Recorded when the handle is first entered, and empty when the loader has no name for it.
  // GetModuleFileNameA answers from this copy.
  std::string path;
};

struct ModuleTable {
  std::mutex mutex;
  std::vector<Module> modules;  // in the order they became known
};

ModuleTable& Modules() {
  static ModuleTable* table = new ModuleTable;  // libraries may be freed during static destruction
  return *table;
}

// Written on failure and not cleared on success, so it means something only right after a failed
// call on the same thread.
thread_local std::string t_loaderError;

// The program's own handle, opened once and kept. Callers compare with it to treat an explicit
// handle of the program like a null module.
void* MainProgram() {
  static void* handle = ::dlopen(nullptr, RTLD_NOW);
  return handle;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which bytes above 127 can
           // be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && EqualsIgnoringCase(text.substr(text.size() - end.size()), end);
}

// Accepts "libz.so" and, through ".so.", versioned names such as "libz.so.1". The test is
// case-sensitive, so "X.SO" is still mapped as a Windows name.
bool IsSharedObjectName(const std::string& name) {
  return name.size() > 3 && (name.compare(name.size() - 3, 3, ".so") == 0 || name.find(".so.") != std::string::npos);
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `folder` named `name`: the exact name when it exists, else the
// first name equal to it without regard to case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  const std::string dir = folder.empty() ? "." : folder;
  if (IsFile(dir + "/" + name)) return dir + "/" + name;
  std::vector<std::string> matches;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(d))
      if (EqualsIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
    ::closedir(d);
  }
  // readdir returns entries in no fixed order. Sorting makes the choice repeatable: of "libfoo.so"
  // and "libFoo.so", the second wins, as capitals sort first.
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches)
    if (IsFile(dir + "/" + match)) return dir + "/" + match;
  return {};
}

// What dlopen is given for a library name: a path, or a bare file name for
// the loader's own search. Empty when a folder was named and holds no match.
std::string ResolveLibrary(const std::string& windowsName) {
  const std::string given = vorm::win::ToLinuxPath(windowsName);
  const size_t slash = given.rfind('/');
  // For a file directly under the root the slash is at 0, and the folder must stay "/" and not
  // become empty, which would mean that no folder was named.
  const std::string folder = slash == std::string::npos ? "" : given.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? given : given.substr(slash + 1);
  // Returned without looking for the file, so a missing one shows up as a failure of dlopen.
  if (IsSharedObjectName(base)) return given;
  if (!folder.empty()) {
    // An existing file under the exact name goes before the mapped one. Otherwise "bin\Foo.DLL" is
    // sought as "libFoo.so" in "bin", without regard to case.
    if (IsFile(given)) return given;
    return FindInFolder(folder, vorm::win::LinuxLibraryName(base));
  }
  const std::string linuxName = vorm::win::LinuxLibraryName(base);
  const std::string found = FindInFolder(vorm::win::PlatformLibraryFolder(), linuxName);
  return found.empty() ? linuxName : found;
}

// Whether a file looks like a shared library this process could load.
bool IsLoadableElf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  ElfW(Ehdr) header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  // The ELF class must match this process's pointer size, and the type must be that of a shared
  // object. A file shorter than the header has already been turned down.
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
         header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) && header.e_type == ET_DYN;
}

std::string PathOf(void* handle) {
  link_map* map = nullptr;
  // The loader gives the main program an empty name, which ends up here as an empty path.
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return {};
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(map->l_name, ec);
  return ec ? std::string(map->l_name) : path.lexically_normal().string();
}

// Call with the table's mutex held, and drop the pointer before releasing it: adding or erasing a
// module can move the entries.
Module* Find(ModuleTable& table, void* handle) {
  for (Module& module : table.modules)
    if (module.handle == handle) return &module;
  return nullptr;
}

// dlopen returns the same handle for a library that is already open, so a second load raises the
// count of the existing entry. With `loads` 0 the handle only becomes known, and an existing count
// stays as it was.
void Remember(void* handle, int loads) {
  ModuleTable& table = Modules();
  std::lock_guard lock(table.mutex);
  if (Module* known = Find(table, handle)) {
    known->loads += loads;
    return;
  }
  table.modules.push_back({handle, loads, PathOf(handle)});
}

// The symbol `name` of the library `handle` itself, not of a library it uses.
void* OwnSymbol(void* handle, const char* name) {
  ::dlerror();
  void* symbol = ::dlsym(handle, name);
  if (!symbol) {
    // The error state was cleared before the lookup, so this text belongs to it. A symbol whose
    // value is null leaves no error, hence the text of our own.
    const char* error = ::dlerror();
    t_loaderError = error ? error : std::string(name) + ": symbol not found";
    return nullptr;
  }
  // dlsym on a handle also searches the libraries it depends on. Comparing the link map of the
  // object that holds the address with the handle's own tells an export from a borrowed symbol.
  link_map* own = nullptr;
  link_map* owner = nullptr;
  Dl_info info{};
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &own) == 0 &&
      ::dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) && owner != own) {
    t_loaderError = std::string(name) + ": not exported by this module";
    return nullptr;
  }
  return symbol;
}

}  // namespace

namespace vorm::win {

std::string LinuxLibraryName(const std::string& windowsName) {
  const std::string given = ToLinuxPath(windowsName);
  const size_t slash = given.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : given.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? given : given.substr(slash + 1);
  if (base.empty() || IsSharedObjectName(base)) return given;
  // Only ".dll" is cut off, in any case; another ending stays part of the name. "bin\Foo.DLL"
  // gives "bin/libFoo.so", while "foo.ocx" gives "libfoo.ocx.so".
  if (EndsWithIgnoringCase(base, ".dll")) base.resize(base.size() - 4);
  return folder + "lib" + base + ".so";
}

std::string PlatformLibraryFolder() {
  Dl_info info{};
  // The address of this very function leads to the file it was loaded from, whatever the current
  // folder or search path is.
  if (::dladdr(reinterpret_cast<void*>(&PlatformLibraryFolder), &info) && info.dli_fname)
    return std::filesystem::absolute(info.dli_fname).parent_path().string();
  return {};
}

std::string LastLoaderError() { return t_loaderError; }

}  // namespace vorm::win

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags) {
  if (!name || (flags & ~static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string target = ResolveLibrary(name);
  // Empty means that a folder was named and nothing in it matched. The loader's own search is not
  // tried then, so a library of the same name elsewhere is not picked up.
  if (target.empty()) {
    t_loaderError = vorm::win::LinuxLibraryName(name) + ": no such library in its folder";
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Not under the table's lock: the library's constructors may load others.
  void* handle = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    t_loaderError = error ? error : target + ": cannot be loaded";
    // The cause is narrowed down only when the target is a path to an existing file; for a bare
    // name it is not known which file the loader tried. An existing library that fails for another
    // reason, such as a missing dependency, keeps this code.
    DWORD code = ERROR_MOD_NOT_FOUND;
    if (target.find('/') != std::string::npos && IsFile(target)) {
      if (!IsLoadableElf(target))
        code = ERROR_BAD_FORMAT;
      else if (t_loaderError.find("undefined symbol") != std::string::npos)
        code = ERROR_PROC_NOT_FOUND;
    }
    SetLastError(code);
    return nullptr;
  }
  Remember(handle, 1);
  return reinterpret_cast<HMODULE>(handle);
}

BOOL FreeLibrary(HMODULE module) {
  void* handle = module;
  // The main program cannot be unloaded, so freeing it succeeds and changes nothing.
  if (!handle || handle == MainProgram()) return TRUE;
  {
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    Module* known = Find(table, handle);
    if (!known) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    // A handle that was only looked up holds no load to give back.
    if (known->loads == 0) return TRUE;
    // `known` points into the vector, so its distance from the start is the index to erase. The
    // dlclose below runs for each counted load, also when the entry stays, because each
    // LoadLibrary made one dlopen.
    if (--known->loads == 0) table.modules.erase(table.modules.begin() + (known - table.modules.data()));
  }
  ::dlclose(handle);  // outside the lock: destructors may free other libraries
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  // Small values are ordinals, which our libraries do not export.
  if (!name || reinterpret_cast<ULONG_PTR>(name) < 0x10000) {
    t_loaderError = "exports are found by name only";
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* handle = module ? static_cast<void*>(module) : MainProgram();
  void* symbol = nullptr;
  if (handle == MainProgram()) {
    ::dlerror();
    // The program's handle covers the program and the libraries it was started with. Those loaded
    // later are RTLD_LOCAL and invisible here, so they are searched one by one below.
    symbol = ::dlsym(handle, name);
    if (!symbol) {
      std::vector<void*> loaded;
      {
        ModuleTable& table = Modules();
        std::lock_guard lock(table.mutex);
        // Modules that were only looked up are left out. The order of the table decides which
        // library wins when two export the same name.
        for (const Module& m : table.modules)
          if (m.loads > 0) loaded.push_back(m.handle);
      }
      for (void* library : loaded) {
        ::dlerror();
        if ((symbol = ::dlsym(library, name))) break;
      }
      if (!symbol) t_loaderError = std::string(name) + ": not exported by the program or a loaded library";
    }
  } else {
    {
      ModuleTable& table = Modules();
      std::lock_guard lock(table.mutex);
      // Only known handles reach dlsym. A handle whose last load was freed has left the table and
      // is reported as an error.
      if (!Find(table, handle)) {
        t_loaderError = "not a module handle";
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
    }
    symbol = OwnSymbol(handle, name);
  }
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return reinterpret_cast<HMODULE>(MainProgram());
  // Which loaded object answers to the name: the same file when a folder is
  // named, else the same file name without regard to case.
  const std::string given = vorm::win::ToLinuxPath(name);
  const bool hasFolder = given.find('/') != std::string::npos;
  const std::string base = hasFolder ? given.substr(given.rfind('/') + 1) : given;
  std::string wanted = IsSharedObjectName(base) ? base : vorm::win::LinuxLibraryName(base);
  std::string wantedPath;
  if (hasFolder) {
    std::error_code ec;
    const std::string resolved = ResolveLibrary(name);
    // Resolving links on both sides lets a library match even when it was loaded through another
    // path or a symbolic link. A file that does not exist sets `ec` and ends the search.
    wantedPath = resolved.empty() ? std::string() : std::filesystem::canonical(resolved, ec).string();
    if (ec || wantedPath.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  // The callback is a plain function pointer and cannot capture, so its input and its result
  // travel through this struct.
  struct Query {
    std::string wanted, wantedPath, found;
  } query{wanted, wantedPath, {}};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* q = static_cast<Query*>(data);
        // Returning 0 goes on to the next object and 1 stops the walk, so the first match wins.
        // The main program has an empty name and is passed over.
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        const std::string path = info->dlpi_name;
        if (!q->wantedPath.empty()) {
          std::error_code ec;
          if (std::filesystem::canonical(path, ec).string() != q->wantedPath) return 0;
        } else {
          const size_t slash = path.rfind('/');
          if (!EqualsIgnoringCase(slash == std::string::npos ? path : path.substr(slash + 1), q->wanted)) return 0;
        }
        q->found = path;
        return 1;
      },
      &query);
  if (query.found.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // RTLD_NOLOAD gives the handle of the loaded object; its extra count goes
  // back at once, as looking a module up does not hold it.
  void* handle = ::dlopen(query.found.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // The object may have been unloaded since the walk found it.
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ::dlclose(handle);
  // The entry lets GetProcAddress and GetModuleFileNameA accept the handle. Its count of 0 makes
  // FreeLibrary leave the library loaded.
  Remember(handle, 0);
  return reinterpret_cast<HMODULE>(handle);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::string path;
  void* handle = module;
  if (!handle || handle == MainProgram()) {
    std::error_code ec;
    // A link that cannot be read gives an empty path, which is reported as an error below.
    path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  } else {
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    if (Module* known = Find(table, handle)) path = known->path;
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The zero needs a place too: a path of 10 characters needs a size of 11. With size 5 the buffer
  // gets 4 characters and a zero, and 5 is returned.
  if (path.size() + 1 > size) {
    if (size > 0) {
      std::memcpy(buffer, path.data(), size - 1);
      buffer[size - 1] = '\0';
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}
