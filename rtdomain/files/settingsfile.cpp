// The library's settings file: see settingsfile.h.
#include "rtdomain/files/settingsfile.h"

#include "platform/win/profile.h"

namespace vorm::rt {

namespace {

// Values are read into a buffer of this many characters.
constexpr DWORD kValueSize = 256;
constexpr char kBlanks[] = " \t\r\n\v\f";
constexpr char kOn[] = "TRUE";

}  // namespace

std::string SettingsFileIn(const std::string& folder, bool fromRegistry) {
  return fromRegistry && !folder.empty() ? folder + "/" + kSettingsFileName : std::string(kSettingsFileName);
}

std::string ReadSettingsValue(const std::string& file, const char* key) {
  char value[kValueSize] = {};
  GetPrivateProfileStringA(kSettingsSection, key, "", value, kValueSize, file.c_str());
  const std::string text = value;
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsSettingOn(const std::string& value) { return value == kOn; }

}  // namespace vorm::rt
