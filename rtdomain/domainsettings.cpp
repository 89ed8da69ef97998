// The library's own settings: see domainsettings.h.
#include "rtdomain/domainsettings.h"

#include <map>

#include "rtdomain/files/settingsfile.h"
#include "rtdomain/messages.h"

namespace vorm::rt {

namespace {

// A flag is looked up in a process-wide map first and read from the settings file only on a miss,
// so an edit to the file goes unseen until the map is cleared.
std::map<std::string, bool>& ReadFlags() {
  static std::map<std::string, bool> flags;
  return flags;
}

}  // namespace

std::string DomainSettingsFile() {
  SettingSource source = SettingSource::None;
  const std::string folder = GetUserDataDir(&source);
  return SettingsFileIn(folder, source == SettingSource::Registry);
}

bool DomainSettingIsOn(const char* key) {
  auto& flags = ReadFlags();
  const auto found = flags.find(key);
  if (found != flags.end()) return found->second;
  // A false answer is stored as well, so a flag that is off costs no second read.
  return flags[key] = IsSettingOn(ReadSettingsValue(DomainSettingsFile(), key));
}

bool LegacyAnswers() { return DomainSettingIsOn(kLegacyAnswersSetting); }

void ForgetDomainSettings() { ReadFlags().clear(); }

}  // namespace vorm::rt
