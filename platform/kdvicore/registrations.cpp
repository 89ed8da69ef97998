// The adapters' registrations and the core's own settings, read from the registry.
#include "platform/kdvicore/registrations.h"

#include "platform/win/registry.h"

namespace vorm::kdvi {
std::vector<AdapterRegistration> ReadAdapterRegistrations() {
  std::vector<AdapterRegistration> registrations;
  HKEY adapters = nullptr;
  // A missing or unreadable key means no adapters, not an error.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAdaptersKey, 0, KEY_READ, &adapters) != ERROR_SUCCESS) return registrations;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Set anew on each turn: RegEnumKeyExA takes the buffer's size in it and overwrites it with
    // the length of the name it found.
    DWORD size = sizeof name;
    if (RegEnumKeyExA(adapters, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    AdapterRegistration registration;
    registration.key = name;
    const std::string subKey = std::string(kAdaptersKey) + "\\" + name;
    // A Name that is present but empty falls back to the key's name just like a missing one.
    if (!vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, subKey, "Name", registration.name) ||
        registration.name.empty())
      registration.name = name;
    vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, subKey, "ConnectData", registration.connectData);
    registrations.push_back(std::move(registration));
  }
  RegCloseKey(adapters);
  return registrations;
}

std::string ReadTraceFile() {
  std::string path;
  // Cleared so that the result does not depend on what a failed read left in it.
  if (!vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, kCoreKey, "TraceFile", path)) path.clear();
  return path;
}

}  // namespace vorm::kdvi
