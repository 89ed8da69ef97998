// The adapters' registrations: one key per adapter under
// HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters, with
//   Name         the domain's name (the key's name when missing);
//   ConnectData  the adapter's COM class: a class identifier "{...}" or a
//                ProgID; the core creates it as an in-process server;
//   Alias        optional: further names under which locator texts may
//                address the domain, separated by ";" (the file-system
//                adapter's "Unix").
// Read once when a session starts; a key without ConnectData still names a
// domain, whose loading then fails with a clear error.
#pragma once

#include <string>
#include <vector>

namespace vorm::kdvi {

inline constexpr const char* kAdaptersKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters";

struct AdapterRegistration {
  std::string key;
  std::string name;
  std::string connectData;
  std::vector<std::string> aliases;
};

// In the order of the keys.
std::vector<AdapterRegistration> ReadAdapterRegistrations();

}  // namespace vorm::kdvi
