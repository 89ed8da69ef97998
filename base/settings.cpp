#include "base/settings.h"

#include <string>

#include "base/settingstore.h"
#include "platform/win/crt.h"
#include "platform/win/environment.h"
#include "platform/win/files.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"

const char VormRegistryKey[] = "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD";

namespace {

// The variable of that name, matched first exactly and then, as the system's
// own environment always matched, without regard to case. The exact match
// comes first because this environment, unlike that one, can hold two
// variables differing only in case ("Path" and "PATH"), and the one spelled
// as asked is the one meant, not whichever of them comes first in the
// list.
bool ReadEnvironment(const VormString& name, VormString& value) {
  DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (size > 0) {
    std::string buffer(size, '\0');
    DWORD length = GetEnvironmentVariableA(name.c_str(), buffer.data(), size);
    if (length < size) {
      value = VormString(buffer.c_str());
      return true;
    }
  }
  for (const std::string& entry : vorm::win::EnvironmentStrings()) {
    size_t equals = entry.find('=');
    if (equals == std::string::npos || equals != static_cast<size_t>(name.length())) continue;
    if (_strnicmp(entry.c_str(), name.c_str(), equals) == 0) {
      value = VormString(entry.c_str() + equals + 1);
      return true;
    }
  }
  return false;
}

VormString SettingsFileIn(const VormString& folder) {
  VormString file = folder;
  file.append("/vorm.ini");
  return file;
}

}  // namespace

EnvironmentVariable::EnvironmentVariable(const VormString& name) { lookupValue(name); }

EnvironmentVariable::~EnvironmentVariable() {
  name_.clear();
  value_.clear();
}

void EnvironmentVariable::lookupValue(const VormString& name) {
  if (name == name_) return;
  name_ = name;
  value_.clear();
  found_ = false;
  if (name_.isEmpty()) return;
  value_ = LookupSetting(name_);
  if (!value_.isEmpty()) {
    found_ = true;
    return;
  }
  found_ = ReadEnvironment(name_, value_);
}

bool OpenRegistryKey(HKEY root, const char* subKey, HKEY* key) {
  return RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, key) == ERROR_SUCCESS;
}

bool ReadRegistryValue(HKEY root, const char* subKey, const char* valueName, BYTE* data, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool read = RegQueryValueExA(key, valueName, nullptr, nullptr, data, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return read;
}

VormString ReadVormRegistryValue(const char* valueName) {
  char buffer[256] = {};
  DWORD size = 255;
  if (!ReadRegistryValue(HKEY_LOCAL_MACHINE, VormRegistryKey, valueName, reinterpret_cast<BYTE*>(buffer), &size))
    return VormString();
  buffer[255] = '\0';
  return VormString(buffer);
}

bool RegistryKeyExists(const char* objectPath) {
  static const struct {
    const char* name;
    HKEY root;
  } roots[] = {
      {"CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"CURRENT_USER", HKEY_CURRENT_USER},
      {"MACHINE", HKEY_LOCAL_MACHINE},     {"USERS", HKEY_USERS},
      {"CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
  };
  if (objectPath == nullptr) return true;
  std::string path = objectPath;
  size_t separator = path.find('\\');
  std::string rootName = path.substr(0, separator);
  for (const auto& root : roots) {
    if (_stricmp(rootName.c_str(), root.name) != 0) continue;
    if (separator == std::string::npos) return true;
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root.root, path.c_str() + separator + 1, 0, KEY_READ, &key);
    if (result == ERROR_SUCCESS) RegCloseKey(key);
    return result != ERROR_FILE_NOT_FOUND;
  }
  return true;
}

// Without a home folder the user's own file is not looked for, and without
// a user-data folder there is no settings folder at all: the file is never
// read from or written to the file system's root ("/vorm.ini", or
// "/<login name>/vorm.ini"), where a system without those settings would
// have it. That folder belongs to no user of Vorm: a file there would be
// shared by every user of the machine, logins saved in it included, and one
// planted there would set anyone's settings.
VormString SettingsDirectory() {
  VormString home = ReadVormRegistryValue("VORM_HOME");
  VormString user = GetLoginUserName();
  if (!home.isEmpty() && !user.isEmpty()) {
    VormString own = home;
    own.append('/');
    own.append(user);
    if (CanOpenFile(SettingsFileIn(own), vorm::base::kFileModeReadWrite | vorm::base::kFileShareDenyNone)) return own;
  }
  return ReadVormRegistryValue("USER_DATA");
}

VormString ReadVormSetting(const char* section, const char* key) {
  VormString folder = SettingsDirectory();
  if (folder.isEmpty()) return VormString();
  char buffer[255];
  GetPrivateProfileStringA(section, key, nullptr, buffer, sizeof buffer, SettingsFileIn(folder).c_str());
  return VormString(buffer);
}

bool WriteVormSetting(const char* section, const char* key, const char* value) {
  VormString folder = SettingsDirectory();
  if (!vorm::win::IsFolder(vorm::win::ToLinuxPath(folder.str()))) return false;
  return vorm::base::WriteSettingsFile(SettingsFileIn(folder), section, key, value);
}
