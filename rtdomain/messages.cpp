// The library's message files and installation folders: see messages.h.
#include "rtdomain/messages.h"

#include <dirent.h>
#include <strings.h>

#include <map>
#include <memory>

#include "platform/win/registry.h"
#include "platform/win/stringtable.h"
#include "rtdomain/files/settingsfile.h"

namespace vorm::rt {

namespace {

// Where the installation keeps its folders: the add-in's key; without it,
// the older frame's key and its profile file.
constexpr char kAddinKey[] = "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD";
constexpr char kFrameKey[] = "SOFTWARE\\HALVERN SOFTWARE\\VormFrame";

// One folder setting: the registry value and the profile key that hold it.
struct FolderSetting {
  const char* registryValue;
  const char* profileKey;
};
constexpr FolderSetting kHomeSetting{"VORM_HOME", "VORM_HOME"};
constexpr FolderSetting kResourceSetting{"VORM_RESOURCE", "VORM_RESOURCE"};
// The user-data folder has a profile key of its own (the registry's name
// for it, and the add-in's): read by the home's key, a profile that names both folders would
// put the logs and the settings file in the home folder.
constexpr FolderSetting kUserDataSetting{"USER_DATA", "USER_DATA"};

bool ReadValue(HKEY key, const char* name, std::string& value) {
  char buffer[260] = {};
  DWORD size = sizeof buffer - 1;
  DWORD type = REG_NONE;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  value.assign(buffer);
  return true;
}

bool ReadProfile(const char* key, std::string& value) {
  value = ReadSettingsValue(kSettingsFileName, key);
  return !value.empty();
}

// Values are read only from a key that opened; the profile file is tried
// only when the add-in's key is missing.
std::string LookUpFolder(const FolderSetting& setting, SettingSource* source) {
  std::string value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAddinKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    key = nullptr;
    if (ReadProfile(setting.profileKey, value)) {
      if (source) *source = SettingSource::Profile;
      return value;
    }
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFrameKey, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
  }
  if (key == nullptr) return std::string();
  const bool found = ReadValue(key, setting.registryValue, value);
  RegCloseKey(key);
  if (!found) return std::string();
  if (source) *source = SettingSource::Registry;
  return value;
}

// The entry of `folder` named `name` ignoring case, else `name` itself.
std::string EntryIgnoringCase(const std::string& folder, const char* name) {
  std::string found = name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (::strcasecmp(entry->d_name, name) == 0) return entry->d_name;
  }
  return found;
}

using MessageTable = std::map<unsigned, std::string>;

struct ResourceModules {
  std::unique_ptr<MessageTable> common;
  std::unique_ptr<MessageTable> own;
};

ResourceModules& Modules() {
  static ResourceModules modules;
  return modules;
}

// A message file of the resource folder; null when the folder is not
// configured or the file cannot be read. Never by the bare file name, also
// when the folder came from the profile file: a bare name is looked for in
// whatever folder the calling program runs in, where the installation's
// files never are and anyone's files could stand in for them.
std::unique_ptr<MessageTable> LoadResourceModule(const std::string& fileName) {
  const std::string folder = GetResourceDir();
  if (fileName.empty() || folder.empty()) return nullptr;
  auto table = std::make_unique<MessageTable>();
  if (!win::ReadStringTableFile(folder + "/" + fileName, *table)) return nullptr;
  return table;
}

}  // namespace

bool LoadResourceModules(const std::string& ownModule) {
  ResourceModules& modules = Modules();
  if (!modules.common) modules.common = LoadResourceModule(kCommonMessageModule);
  if (!modules.common) return false;
  if (!modules.own) modules.own = LoadResourceModule(ownModule);
  return modules.own != nullptr;
}

bool ResourceModulesLoaded() { return Modules().common && Modules().own; }

std::vector<std::string> UnreadableResourceModules(const std::string& ownModule) {
  std::vector<std::string> unreadable;
  for (const std::string& name : {std::string(kCommonMessageModule), ownModule})
    if (!LoadResourceModule(name)) unreadable.push_back(name);
  return unreadable;
}

void FreeResourceModules() {
  Modules().own.reset();
  Modules().common.reset();
}

std::string LoadMessageText(unsigned id) {
  for (const MessageTable* table : {Modules().own.get(), Modules().common.get()}) {
    if (table == nullptr) continue;
    const auto found = table->find(id);
    if (found != table->end()) return found->second;
  }
  return std::string();
}

std::string FormatDomainMessage(unsigned id, const std::optional<std::string>& insert1,
                                const std::optional<std::string>& insert2, const std::optional<std::string>& insert3) {
  const std::string text = LoadMessageText(id);
  const std::optional<std::string>* inserts[] = {&insert1, &insert2, &insert3};
  // One pass, so that an insert holding a marker is not replaced again.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int n = text[i] == '%' && i + 1 < text.size() ? text[i + 1] - '1' : -1;
    if (n >= 0 && n < 3 && inserts[n]->has_value()) {
      out += **inserts[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string GetHomeDir(SettingSource* source) { return LookUpFolder(kHomeSetting, source); }

std::string GetResourceDir(SettingSource* source) {
  std::string folder = LookUpFolder(kResourceSetting, source);
  if (!folder.empty()) return folder;
  const std::string home = GetHomeDir(source);
  // Without a home there is no resource folder: never a folder at the root
  // or beside the current one.
  if (home.empty()) return std::string();
  return home + "/" + EntryIgnoringCase(home, "Domains");
}

std::string GetUserDataDir(SettingSource* source) {
  const std::string folder = LookUpFolder(kUserDataSetting, source);
  return folder.empty() ? GetHomeDir(source) : folder;
}

}  // namespace vorm::rt
