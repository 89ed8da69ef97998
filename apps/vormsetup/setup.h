// The set-up program's work, as functions the program and its tests share.
//
// Set-up registers every COM server found in a library folder (a shared
// library that exports DllRegisterServer), writes the installation and
// user-data folders to the add-in's registry key and creates the user-data
// folder. It also installs the macro library vormmacros.dot of the home
// folder as a global template: a link to it goes into the word processor's
// start-up folder, whose templates the word processor loads when it starts.
// A link rather than a copy, so that the installed library is always the
// home folder's and unregistering can tell its own file from a user's. When
// the word processor has no start-up folder yet, set-up gives it one
// ("startup" in the user-data folder) and notes that it did.
// Unregistering undoes the registrations, removes the two values and the
// link, and the start-up folder setting when set-up made it; the start-up
// and user-data folders are removed only when empty, since they hold the
// user's files. The build's legacy domain libraries are linked into the
// home's domains folder (domainlibraries.h). Running either twice changes
// nothing more.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vorm::setup {

// The add-in's registry key under HKEY_LOCAL_MACHINE.
inline constexpr const char* kVormKey = "SOFTWARE\\Halvern Software\\VormWord";
// The macro library that set-up installs in the start-up folder.
inline constexpr const char* kMacroLibrary = "vormmacros.dot";

struct SetupOptions {
  std::string libraryFolder;   // where the COM servers are; default: the platform library's folder
  std::string homeFolder;      // VORM_HOME; default: "home" beside the build's bin folder
  std::string userDataFolder;  // USER_DATA; default: $XDG_DATA_HOME/vorm or ~/.local/share/vorm
  std::string startupFolder;   // the word processor's start-up folder; default: the one it has, else
                               // "startup" in the user-data folder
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
  std::string startupTemplate;  // the link to the macro library, when it was installed
  bool ok = true;
  // Why set-up failed: why nothing was registered when it refused to
  // start, else that a later step failed (the report says which).
  std::string problem;
};

// Fills in the defaults of the options left empty.
SetupOptions WithDefaults(SetupOptions options);

// Registers (or unregisters) and writes a report of what was done to `out`.
SetupResult RunSetup(const SetupOptions& options, std::ostream& out);

// Why set-up may not register an installation from `options` with these
// servers (a folder missing, no server found); empty when it may.
std::string WhyNotInstallable(const SetupOptions& options, const std::vector<std::string>& servers);

// Why set-up may not use the registry, user-data, start-up and domains
// folders of `options` (one is no folder and cannot be made, or cannot be
// written in, or the macro library's or a domain library link's place
// holds a file of someone else's); empty when it may. Registering makes the folders it checks (the start-up folder only
// when the home holds the macro library) and takes back what it made when
// one fails; unregistering checks only that the registry folder is a folder.
std::string WhyFoldersUnusable(const SetupOptions& options);

// The libraries of a folder that export DllRegisterServer, sorted by name.
std::vector<std::string> FindComServers(const std::string& folder);

}  // namespace vorm::setup
