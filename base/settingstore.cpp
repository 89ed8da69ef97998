#include "base/settingstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/kq/table.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "platform/win/environment.h"
#include "platform/win/files.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"

namespace {

KQ_TTable<VormString, VormString, 31>& SettingOverrides() {
  static KQ_TTable<VormString, VormString, 31> overrides(HashString);
  return overrides;
}

// Locating the settings file looks up the home and user-data folders, and a
// lookup may read the settings file: while the file is being located, the
// lookups stop before the file, so a folder missing everywhere ends as "".
thread_local bool locatingSettingsFile = false;

VormString Joined(const VormString& folder, const VormString& name) {
  VormString path = folder;
  path.append('/');
  path.append(name);
  return path;
}

// The settings file to use, or "" when there is none. A folder that is not
// named is not taken as "": joined to the file name it would name a file
// at the root of the file system, outside any installation, which a write
// would make and later reads would trust (base/README.md).
VormString SettingsFile(bool forWriting) {
  VormString fileName = LoadResourceString(kResSettingsFileName);
  if (fileName.isEmpty()) return VormString();
  VormString home, folder;
  {
    bool outer = locatingSettingsFile;
    locatingSettingsFile = true;
    home = LookupSetting(LoadResourceString(kResHomeVariable));
    folder = LookupSetting(forWriting ? VormString("USER_DATA") : LoadResourceString(kResUserDataVariable));
    locatingSettingsFile = outer;
  }
  VormString user = GetLoginUserName();
  if (!home.isEmpty() && !user.isEmpty()) {
    VormString own = Joined(Joined(home, user), fileName);
    if (CanOpenFile(own, vorm::base::kFileModeReadWrite | vorm::base::kFileShareDenyNone)) return own;
  }
  if (!vorm::win::IsFolder(vorm::win::ToLinuxPath(folder.str()))) return VormString();
  return Joined(folder, fileName);
}

}  // namespace

VormString LookupSetting(const VormString& name) {
  const VormString* bound = SettingOverrides().ValueOf(name);
  VormString value = bound != nullptr ? *bound : ReadRegistrySetting(name);
  if (value.isEmpty() && !locatingSettingsFile) {
    VormString section = LoadResourceString(kResSettingsSection);
    if (!section.isEmpty()) value = ReadIniSetting(section, name);
  }
  return value;
}

VormString ReadRegistrySetting(const VormString& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, LoadResourceString(kResRegistryKey).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return VormString();
  VormString value;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    std::vector<char> buffer(size);
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS)
      value = VormString(std::string_view(buffer.data(), size));  // up to the first zero byte
  }
  RegCloseKey(key);
  return value;
}

VormString ReadIniSetting(const VormString& section, const VormString& key) {
  VormString file = SettingsFile(false);
  if (file.isEmpty()) return VormString();
  char buffer[4096];
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer, file.c_str());
  return VormString(buffer);
}

bool WriteIniSetting(const VormString& section, const VormString& key, const VormString& value) {
  VormString file = SettingsFile(true);
  return !file.isEmpty() && vorm::base::WriteSettingsFile(file, section.c_str(), key.c_str(), value.c_str());
}

void BindSettingOverride(const VormString& name, const VormString& value) { SettingOverrides().Bind(name, value); }

bool ReadProfileFlag(const VormString& key) {
  return GetPrivateProfileIntA(LoadResourceString(kResSettingsSection).c_str(), key.c_str(), 0,
                               LoadResourceString(kResSettingsFileName).c_str()) != 0;
}

VormString GetLoginUserName() {
  char buffer[257];
  DWORD size = sizeof buffer;
  return GetUserNameA(buffer, &size) ? VormString(buffer) : VormString();
}

bool CanOpenFile(const VormString& path, unsigned mode) {
  using namespace vorm::base;
  if (path.isEmpty()) return false;
  int flags = (mode & 3) == kFileModeReadWrite ? O_RDWR : (mode & 3) == kFileModeWrite ? O_WRONLY : O_RDONLY;
  if (mode & kFileModeCreate) flags |= O_CREAT | ((mode & kFileModeNoTruncate) ? 0 : O_TRUNC);
  const std::string file = vorm::win::ToLinuxPath(path.str());
  struct stat info;
  // A read-only file (its owner may not write it) does not open for
  // writing, even for root, whom the system lets write any file. Asked
  // before opening, which could empty it.
  if ((flags & (O_WRONLY | O_RDWR)) && ::stat(file.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR)) return false;
  int fd = ::open(file.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return isFile;
}

namespace vorm::base {

bool WriteSettingsFile(const VormString& file, const char* section, const char* key, const char* value) {
  const std::string path = vorm::win::ToLinuxPath(file.str());
  // Saved log-ins are kept in the file: one made here is its owner's alone,
  // so that other users of the machine cannot read them (base/README.md).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool made = fd >= 0;
  if (made) ::close(fd);
  // The write keeps the permissions of the file it replaces.
  if (WritePrivateProfileStringA(section, key, value, file.c_str())) return true;
  if (made) ::unlink(path.c_str());
  return false;
}

void ResetSettingOverrides() { SettingOverrides().Clear(); }

}  // namespace vorm::base
