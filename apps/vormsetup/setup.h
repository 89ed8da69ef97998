// The set-up program's work, as functions the program and its tests share.
//
// Set-up registers every COM server found in a library folder (a shared
// library that exports DllRegisterServer), writes the installation and
// user-data folders to the add-in's registry key and creates the user-data
// folder. Unregistering undoes the registrations and removes the two values;
// the user-data folder is removed only when it is empty, since it holds the
// user's logs and settings. Running either twice changes nothing more.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vorm::setup {

// The add-in's registry key under HKEY_LOCAL_MACHINE.
inline constexpr const char* kVormKey = "SOFTWARE\\Halvern Software\\VormWord";

struct SetupOptions {
  std::string libraryFolder;   // where the COM servers are; default: the platform library's folder
  std::string homeFolder;      // VORM_HOME; default: "home" beside the build's bin folder
  std::string userDataFolder;  // USER_DATA; default: $XDG_DATA_HOME/vorm or ~/.local/share/vorm
  bool unregister = false;
  bool verbose = false;
};

// One COM class found registered by a library.
struct RegisteredClass {
  std::string clsid;
  std::string progId;
  std::string description;
};

struct LibraryResult {
  std::string path;
  bool ok = false;
  std::string error;                     // why it failed, when it did
  std::vector<RegisteredClass> classes;  // what it registered (empty when unregistering)
};

struct SetupResult {
  std::vector<LibraryResult> libraries;
  std::string homeFolder;
  std::string userDataFolder;
  bool ok = true;
};

// Fills in the defaults of the options left empty.
SetupOptions WithDefaults(SetupOptions options);

// Registers (or unregisters) and writes a report of what was done to `out`.
SetupResult RunSetup(const SetupOptions& options, std::ostream& out);

// The libraries of a folder that export DllRegisterServer, sorted by name.
std::vector<std::string> FindComServers(const std::string& folder);

}  // namespace vorm::setup
