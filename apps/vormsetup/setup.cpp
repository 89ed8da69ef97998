#include "apps/vormsetup/setup.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "apps/vormsetup/domainlibraries.h"
#include "apps/vormsetup/registrykeys.h"
#include "platform/tools/suite/suite_interfaces.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/host/startup.h"

namespace fs = std::filesystem;

namespace vorm::setup {
namespace {

using DllEntry = HRESULT (*)();

std::string HexResult(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

std::string DefaultUserData() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "vorm").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "vorm").string();
}

std::string KeyDefaultValue(HKEY key, const char* subKey) {
  char buf[1024] = {0};
  LONG size = sizeof buf;
  if (RegQueryValueA(key, subKey, buf, &size) != ERROR_SUCCESS) return {};
  return buf;
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

// The classes whose in-process server is `library`, read back from the registry.
std::vector<RegisteredClass> ClassesServedBy(const std::string& library) {
  std::vector<RegisteredClass> found;
  HKEY clsidKey = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsidKey) != ERROR_SUCCESS) return found;
  const std::string wanted = Canonical(library);
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    if (RegEnumKeyExA(clsidKey, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY classKey = nullptr;
    if (RegOpenKeyExA(clsidKey, name, 0, KEY_READ, &classKey) != ERROR_SUCCESS) continue;
    std::string server = KeyDefaultValue(classKey, "InprocServer32");
    if (!server.empty() && Canonical(server) == wanted)
      found.push_back({name, KeyDefaultValue(classKey, "ProgID"), KeyDefaultValue(classKey, nullptr)});
    RegCloseKey(classKey);
  }
  RegCloseKey(clsidKey);
  return found;
}

LibraryResult RunEntry(const std::string& path, bool unregister) {
  LibraryResult result;
  result.path = path;
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    result.error = "cannot be loaded: " + vorm::win::LastLoaderError();
    return result;
  }
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<DllEntry>(GetProcAddress(module, entryName));
  // The classes a server takes back leave their parent keys behind when
  // they were the last ones there.
  const std::vector<RegisteredClass> served = unregister ? ClassesServedBy(path) : std::vector<RegisteredClass>();
  if (!entry) {
    result.error = std::string("does not export ") + entryName;
  } else if (HRESULT hr = entry(); FAILED(hr)) {
    result.error = std::string(entryName) + " failed with " + HexResult(hr);
  } else {
    result.ok = true;
    if (!unregister) result.classes = ClassesServedBy(path);
    for (const RegisteredClass& c : served) RemoveEmptyKeys(HKEY_CLASSES_ROOT, "CLSID\\" + c.clsid);
  }
  // Servers stay loaded until the program ends: a server may have handed out
  // nothing, but unloading one that keeps threads or atexit handlers is not
  // worth the risk in a short-lived program.
  return result;
}

// Values of the add-in's key that remember what set-up did to the word
// processor, so that unregistering undoes that and nothing else.
constexpr const char* kStartupTemplateValue = "STARTUP_TEMPLATE";  // the link it made
constexpr const char* kStartupFolderValue = "STARTUP_FOLDER";      // the start-up folder it set

std::string ReadValue(HKEY root, const char* key, const char* name) {
  std::string value;
  return vorm::win::ReadRegistryString(root, key, name, value) ? value : std::string();
}

// Deletes a value; the keys too that nothing is left in.
void DeleteValue(HKEY root, const char* subKey, const char* name) { DeleteValueAndEmptyKeys(root, subKey, name); }

bool Write(HKEY root, const char* key, const char* name, const std::string& value, std::ostream& out) {
  const LONG rc = vorm::win::WriteRegistryString(root, key, name, value);
  if (rc != ERROR_SUCCESS) out << "Cannot write " << name << " under " << key << " (error " << rc << ")\n";
  return rc == ERROR_SUCCESS;
}

// The stand-ins for outside servers that serve the fixture their registry
// value names: the remote data bridge (its data) and the suite library (its
// extended help, which is this installation's help). Set-up gives each the
// home folder's sample when nothing names one yet, so that a fresh
// installation starts with servers that answer; unregistering takes back
// only a value that still names that sample.
struct SampleFixture {
  const char* key;
  const char* value;
  const char* homePath;  // the sample, in the home folder
  const char* serves;    // what set-up says: "<serves> <the sample>"
  const char* removed;   // what unregistering says
};

const SampleFixture kSampleFixtures[] = {
    {"SOFTWARE\\Halvern Software\\Daskin", "Fixture", "bridge/sample.json", "The remote data bridge serves",
     "Removed the remote data bridge's sample fixture"},
    {HalvernSuite::kSuiteKey, HalvernSuite::kSuiteFixtureValue, "suite/suite.json",
     "The suite library answers from", "Removed the suite library's sample fixture"},
};

std::string SamplePath(const SetupOptions& options, const SampleFixture& sample) {
  return (fs::path(options.homeFolder) / sample.homePath).string();
}

bool InstallSampleFixtures(const SetupOptions& options, std::ostream& out) {
  for (const SampleFixture& sample : kSampleFixtures) {
    if (!ReadValue(HKEY_LOCAL_MACHINE, sample.key, sample.value).empty()) continue;
    const std::string path = SamplePath(options, sample);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    if (!Write(HKEY_LOCAL_MACHINE, sample.key, sample.value, path, out)) return false;
    out << sample.serves << " " << path << "\n";
  }
  return true;
}

void UninstallSampleFixtures(const SetupOptions& options, std::ostream& out) {
  for (const SampleFixture& sample : kSampleFixtures) {
    if (ReadValue(HKEY_LOCAL_MACHINE, sample.key, sample.value) != SamplePath(options, sample)) continue;
    DeleteValue(HKEY_LOCAL_MACHINE, sample.key, sample.value);
    out << sample.removed << "\n";
  }
}

// Links the home folder's macro library into the word processor's start-up
// folder, giving the word processor that folder when it has none.
bool InstallMacroLibrary(const SetupOptions& options, SetupResult& result, std::ostream& out) {
  namespace host = vorm::word::host;
  const fs::path library = fs::path(options.homeFolder) / kMacroLibrary;
  std::error_code ec;
  if (!fs::is_regular_file(library, ec)) {
    out << "Warning: " << library.string() << " does not exist; the word processor has no macro library to load\n";
    return true;
  }
  const std::string& folder = options.startupFolder;
  if (host::StartupFolder() != folder) {
    if (!Write(HKEY_CURRENT_USER, host::kFileLocationsKey, host::kStartupPathValue, folder, out) ||
        !Write(HKEY_LOCAL_MACHINE, kVormKey, kStartupFolderValue, folder, out))
      return false;
  }
  const fs::path link = fs::path(folder) / kMacroLibrary;
  fs::create_directories(folder, ec);
  const fs::file_type there = fs::symlink_status(link, ec).type();
  if (there == fs::file_type::symlink) {
    fs::remove(link, ec);
  } else if (there != fs::file_type::not_found) {
    out << "Cannot install " << kMacroLibrary << ": " << link.string() << " is a file of someone else's\n";
    return false;
  }
  ec.clear();
  fs::create_symlink(library, link, ec);
  if (ec) {
    out << "Cannot install " << kMacroLibrary << " in " << folder << ": " << ec.message() << "\n";
    return false;
  }
  if (!Write(HKEY_LOCAL_MACHINE, kVormKey, kStartupTemplateValue, link.string(), out)) return false;
  result.startupTemplate = link.string();
  out << "Start-up folder of the word processor: " << folder << "\n";
  out << "  " << kMacroLibrary << " -> " << library.string() << "\n";
  return true;
}

// Removes the link set-up made, and the start-up folder setting when set-up
// made that too; folders only when nothing else is in them.
void UninstallMacroLibrary(std::ostream& out) {
  namespace host = vorm::word::host;
  std::error_code ec;
  const std::string link = ReadValue(HKEY_LOCAL_MACHINE, kVormKey, kStartupTemplateValue);
  if (!link.empty() && fs::is_symlink(link, ec)) {
    fs::remove(link, ec);
    out << "Removed " << link << "\n";
  }
  const std::string folder = ReadValue(HKEY_LOCAL_MACHINE, kVormKey, kStartupFolderValue);
  if (!folder.empty()) {
    if (host::StartupFolder() == folder) {
      DeleteValue(HKEY_CURRENT_USER, host::kFileLocationsKey, host::kStartupPathValue);
      out << "Removed the word processor's start-up folder setting " << folder << "\n";
    }
    if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
  }
  DeleteValue(HKEY_LOCAL_MACHINE, kVormKey, kStartupTemplateValue);
  DeleteValue(HKEY_LOCAL_MACHINE, kVormKey, kStartupFolderValue);
}

}  // namespace

SetupOptions WithDefaults(SetupOptions options) {
  if (options.libraryFolder.empty()) options.libraryFolder = vorm::win::PlatformLibraryFolder();
  if (options.homeFolder.empty())
    options.homeFolder = (fs::path(options.libraryFolder).parent_path() / "home").string();
  if (options.userDataFolder.empty()) options.userDataFolder = DefaultUserData();
  options.libraryFolder = Canonical(options.libraryFolder);
  options.homeFolder = Canonical(options.homeFolder);
  options.userDataFolder = fs::absolute(options.userDataFolder).lexically_normal().string();
  if (options.userDataFolder.size() > 1 && options.userDataFolder.back() == '/') options.userDataFolder.pop_back();
  if (options.startupFolder.empty()) options.startupFolder = vorm::word::host::StartupFolder();
  if (options.startupFolder.empty()) options.startupFolder = options.userDataFolder + "/startup";
  options.startupFolder = fs::absolute(options.startupFolder).lexically_normal().string();
  if (options.startupFolder.size() > 1 && options.startupFolder.back() == '/') options.startupFolder.pop_back();
  return options;
}

std::vector<std::string> FindComServers(const std::string& folder) {
  std::vector<std::string> servers;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || name.size() < 4 || name.compare(name.size() - 3, 3, ".so") != 0) continue;
    HMODULE module = LoadLibraryA(entry.path().c_str());
    if (!module) continue;
    if (GetProcAddress(module, "DllRegisterServer")) servers.push_back(entry.path().string());
    FreeLibrary(module);
  }
  std::sort(servers.begin(), servers.end());
  return servers;
}

namespace {

// Makes `folder` with its missing parents, noting in `made` each one it
// made (the outermost first); false, with why in `why`, when one cannot be
// made or `folder` cannot be written in. Making a folder is the one sure
// test: a process of the super-user passes every test of access rights, and
// a folder such as /proc refuses new folders whatever they say.
bool MakeFolder(const fs::path& folder, std::vector<fs::path>& made, std::string& why) {
  std::error_code ec;
  std::vector<fs::path> missing;
  fs::path existing = folder;
  while (!existing.empty() && fs::symlink_status(existing, ec).type() == fs::file_type::not_found) {
    missing.push_back(existing);
    if (existing == existing.parent_path()) break;
    existing = existing.parent_path();
  }
  if (!existing.empty() && !fs::is_directory(existing, ec)) {
    why = existing.string() + " is not a folder";
    return false;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, ec) || ec) {
      why = "it cannot be made: " + (ec ? ec.message() : std::string("it is there already"));
      return false;
    }
    made.push_back(*it);
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    why = "it cannot be written in: " + std::error_code(errno, std::generic_category()).message();
    return false;
  }
  return true;
}

// Takes back the folders MakeFolder made, the innermost first.
void RemoveMadeFolders(const std::vector<fs::path>& made) {
  std::error_code ec;
  for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
}

}  // namespace

std::string WhyFoldersUnusable(const SetupOptions& options) {
  const std::string registry = vorm::win::RegistryFolder();
  std::error_code ec;
  if (options.unregister) {
    // Nothing is undone in a registry that is not a folder.
    if (fs::exists(registry, ec) && !fs::is_directory(registry, ec))
      return "the registry folder " + registry + " is not a folder; nothing was unregistered";
    return {};
  }
  // The start-up folder is used only for the macro library.
  const bool startupUsed = fs::is_regular_file(fs::path(options.homeFolder) / kMacroLibrary, ec);
  const struct {
    const char* what;
    std::string folder;
    bool used;
  } folders[] = {{"registry folder", registry, true},
                 {"user-data folder", options.userDataFolder, true},
                 {"start-up folder", options.startupFolder, startupUsed}};
  std::vector<fs::path> made;
  for (const auto& f : folders) {
    std::string why;
    if (f.used && !MakeFolder(f.folder, made, why)) {
      RemoveMadeFolders(made);
      return std::string("the ") + f.what + " " + f.folder + " cannot be used (" + why + "); nothing was registered";
    }
  }
  const fs::path link = fs::path(options.startupFolder) / kMacroLibrary;
  const fs::file_type there = fs::symlink_status(link, ec).type();
  if (startupUsed && there != fs::file_type::not_found && there != fs::file_type::symlink) {
    RemoveMadeFolders(made);
    return link.string() + " is a file of someone else's; nothing was registered";
  }
  // The domains folder is the installation's: a user who shares it may not
  // be allowed to write there.
  if (const std::string why = WhyDomainLibrariesUnlinkable(options.libraryFolder, options.homeFolder); !why.empty()) {
    RemoveMadeFolders(made);
    return why + "; nothing was registered";
  }
  return {};
}

std::string WhyNotInstallable(const SetupOptions& options, const std::vector<std::string>& servers) {
  std::error_code ec;
  if (!fs::is_directory(options.libraryFolder, ec))
    return "the library folder " + options.libraryFolder + " does not exist; nothing was registered";
  if (!fs::is_directory(options.homeFolder, ec))
    return "the home folder " + options.homeFolder + " does not exist; nothing was registered";
  if (servers.empty()) return "the library folder " + options.libraryFolder + " holds no COM servers; nothing was registered";
  return {};
}

SetupResult RunSetup(const SetupOptions& given, std::ostream& out) {
  const SetupOptions options = WithDefaults(given);
  SetupResult result;
  result.homeFolder = options.homeFolder;
  result.userDataFolder = options.userDataFolder;

  out << (options.unregister ? "Unregistering" : "Registering") << " the COM servers in " << options.libraryFolder
      << "\n";
  out << "Registry folder: " << vorm::win::RegistryFolder() << "\n";
  const std::vector<std::string> servers = FindComServers(options.libraryFolder);
  if (servers.empty()) out << "  no COM servers found\n";
  // An installation without its folders or servers would work for nobody,
  // and one with a folder that cannot be used would be half made: every
  // folder is checked before anything is written.
  if (!options.unregister) result.problem = WhyNotInstallable(options, servers);
  if (result.problem.empty()) result.problem = WhyFoldersUnusable(options);
  if (!result.problem.empty()) {
    result.ok = false;
    return result;
  }
  for (const std::string& path : servers) {
    LibraryResult lib = RunEntry(path, options.unregister);
    const std::string name = fs::path(path).filename().string();
    if (!lib.ok) {
      out << "  " << name << ": " << lib.error << "\n";
      result.ok = false;
    } else {
      out << "  " << name << ": " << (options.unregister ? "unregistered" : "registered") << "\n";
      for (const RegisteredClass& c : lib.classes) {
        out << "    " << c.clsid;
        if (!c.progId.empty()) out << "  " << c.progId;
        if (!c.description.empty()) out << "  \"" << c.description << "\"";
        out << "\n";
      }
    }
    result.libraries.push_back(std::move(lib));
  }

  if (!options.unregister) {
    LONG rc = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "VORM_HOME", options.homeFolder);
    if (rc == ERROR_SUCCESS)
      rc = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "USER_DATA", options.userDataFolder);
    if (rc != ERROR_SUCCESS) {
      out << "Cannot write HKEY_LOCAL_MACHINE\\" << kVormKey << " (error " << rc << ")\n";
      result.ok = false;
    } else {
      out << "HKEY_LOCAL_MACHINE\\" << kVormKey << "\n";
      out << "  VORM_HOME = " << options.homeFolder << "\n";
      out << "  USER_DATA = " << options.userDataFolder << "\n";
    }
    std::error_code ec;
    fs::create_directories(options.userDataFolder, ec);
    if (ec) {
      out << "Cannot create the user-data folder " << options.userDataFolder << ": " << ec.message() << "\n";
      result.ok = false;
    } else {
      out << "User-data folder: " << options.userDataFolder << "\n";
    }
    if (!InstallMacroLibrary(options, result, out)) result.ok = false;
    if (!InstallSampleFixtures(options, out)) result.ok = false;
    if (!InstallDomainLibraries(options.libraryFolder, options.homeFolder, out)) result.ok = false;
  } else {
    UninstallDomainLibraries(options.libraryFolder, options.homeFolder, out);
    UninstallMacroLibrary(out);
    UninstallSampleFixtures(options, out);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVormKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      DeleteValue(HKEY_LOCAL_MACHINE, kVormKey, "VORM_HOME");
      DeleteValue(HKEY_LOCAL_MACHINE, kVormKey, "USER_DATA");
      out << "Removed VORM_HOME and USER_DATA from HKEY_LOCAL_MACHINE\\" << kVormKey << "\n";
    }
    std::error_code ec;
    if (fs::is_directory(options.userDataFolder, ec) && fs::is_empty(options.userDataFolder, ec)) {
      fs::remove(options.userDataFolder, ec);
      out << "Removed the empty user-data folder " << options.userDataFolder << "\n";
    }
  }
  // A step that failed after the checks says what on `out`; the program's
  // caller learns of it here too.
  if (!result.ok) result.problem = "a step failed (said above)";
  return result;
}

}  // namespace vorm::setup
