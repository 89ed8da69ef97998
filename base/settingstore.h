// The setting store: the first stop of every setting lookup. A setting's
// value comes from the in-process override table, else from the add-in's
// registry key under HKEY_LOCAL_MACHINE, else from the settings file's
// setting section; nothing is cached between lookups. The store also reads
// and writes keys of the settings file by section for callers that keep
// their own sections there.
//
// The settings file is the user's own file <home>/<login name>/vorm.ini when
// it exists and may be read and written, else the one in the user-data
// folder. Without a user-data folder, or when that folder does not exist,
// there is no settings file: reads give "" and writes fail.
#pragma once

#include "base/vormstring.h"

// Open modes of CanOpenFile, with the values of the MFC file class.
namespace vorm::base {
constexpr unsigned kFileModeRead = 0x0000;
constexpr unsigned kFileModeWrite = 0x0001;
constexpr unsigned kFileModeReadWrite = 0x0002;
constexpr unsigned kFileShareDenyNone = 0x0040;
constexpr unsigned kFileModeCreate = 0x1000;
constexpr unsigned kFileModeNoTruncate = 0x2000;
}  // namespace vorm::base

// The value of a setting, or "" when no source has one. The environment is
// not asked here (EnvironmentVariable does that).
VormString LookupSetting(const VormString& name);
// The value of that name under the add-in's registry key, whole, or "".
VormString ReadRegistrySetting(const VormString& name);
// The key's value in the settings file (at most 4095 bytes), or "".
VormString ReadIniSetting(const VormString& section, const VormString& key);
bool WriteIniSetting(const VormString& section, const VormString& key, const VormString& value);
// Binds a name for the rest of the process; the first binding of a name wins.
void BindSettingOverride(const VormString& name, const VormString& value);
// True when the key's number in the setting section of the settings file
// named without a folder (so, in the registry folder) is not 0.
bool ReadProfileFlag(const VormString& key);
// The user's login name, or "".
VormString GetLoginUserName();
// True when the file exists (or, with kFileModeCreate, could be made) and
// opens in that mode; it is closed again at once. A folder never opens, nor
// does a read-only file (its owner may not write it) for writing.
bool CanOpenFile(const VormString& path, unsigned mode);

namespace vorm::base {

// Writes section/key=value into a settings file. The file is made when it
// is missing, readable and writable by the user alone (saved logins are kept
// in it); its folder is never made.
bool WriteSettingsFile(const VormString& file, const char* section, const char* key, const char* value);

// Empties the override table. For tests.
void ResetSettingOverrides();

}  // namespace vorm::base
