// The settings file of the real-time model domain library: "vorm.ini", as
// the installation spells it (the user's copy lies in the user-data folder
// that set-up makes and registers), section "Halvern Vorm". File names are
// case-sensitive here: "Vorm.ini" would be another file, one nothing writes. Every setting
// the library reads, and the folders it reads from the profile, come
// through ReadSettingsValue, so that the file has one name and one reader.
#pragma once

#include <string>

namespace vorm::rt {

inline constexpr char kSettingsFileName[] = "vorm.ini";
inline constexpr char kSettingsSection[] = "Halvern Vorm";

// "<folder>/vorm.ini" for a folder the registry named; for any other (one
// the registry folder's profile named, or none) the registry folder's own
// "vorm.ini": never a file of the current folder.
std::string SettingsFileIn(const std::string& folder, bool fromRegistry);

// The key's value in the library's section of the file, blanks trimmed at
// both ends; "" when the file or the key is missing.
std::string ReadSettingsValue(const std::string& file, const char* key);

// A flag setting is on when its value is exactly "TRUE".
bool IsSettingOn(const std::string& value);

}  // namespace vorm::rt
