// The adapters' registrations: one key per adapter under
// HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters, with
//   Name         the domain's name (the key's name when missing);
//   ConnectData  the adapter's COM class: a class identifier "{...}" or a
//                ProgID; the core creates it as an in-process server;
// Read once when a session starts; a key without ConnectData still names a
// domain, whose loading then fails with a clear error. Other names of a
// domain (the file-system domain's "Unix") are the add-in's business: its
// domain registry finds the domain by them and asks the core by its name.
#pragma once

#include <string>
#include <vector>

namespace vorm::kdvi {

inline constexpr const char* kAdaptersKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters";
inline constexpr const char* kCoreKey = "SOFTWARE\\Halvern Software\\KDVI";

struct AdapterRegistration {
  std::string key;
  std::string name;
  std::string connectData;
};

// In the order of the keys.
std::vector<AdapterRegistration> ReadAdapterRegistrations();

// The file the adapters' trace lines are appended to: the value TraceFile
// of the core's key, empty when none is set (the adapters then trace
// nothing, and only their error lines are written, to standard error).
std::string ReadTraceFile();

}  // namespace vorm::kdvi
