// What the benchmarks over the data-services core share: the server
// libraries a report over files needs, found in the build's library folder
// and registered into whatever registry the process uses (the benchmark's
// own, through VORM_REGISTRY). Registering throws when a library is missing
// or its registration fails.
#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/com/runtime.h"
#include "platform/win/modules.h"

namespace vorm::bench {

inline const char* const kServers[] = {"libKDVICore.so", "libVormScripting.so", "libVormImaging.so",
                                       "libQYXFolvan.so"};

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

inline std::filesystem::path ExecutableFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }
inline std::filesystem::path LibraryFolder() { return ExecutableFolder().parent_path() / "lib"; }

inline void Register(const std::filesystem::path& library) {
  HMODULE module = LoadLibraryA(library.c_str());
  auto entry = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
  if (!entry || FAILED(entry())) throw std::runtime_error("cannot register " + library.string());
}

inline void RegisterServers() {
  for (const char* server : kServers) Register(LibraryFolder() / server);
}

}  // namespace vorm::bench
