// The library's own settings, read from the settings file of the
// installation's user-data folder (rtdomain/files/settingsfile.h) on first
// use and kept until "#Refresh#" forgets them.
#pragma once

#include <string>

namespace vorm::rt {

// Use-case diagrams count as class diagrams of a package.
inline constexpr char kUseCaseDiagramsAreClassDiagramsSetting[] = "ZeltRTDomainUseCaseDiagramsAreClassDiagrams";
// The answers of older versions of the library where they were plainly
// wrong: an optional related element the tool does not give fails with
// message 6011 instead of answering empty, a capsule's Diagram without a
// structure diagram fails with message 6104, and the operation images keep
// their old spacing and return-type rules.
inline constexpr char kLegacyAnswersSetting[] = "ZeltRTDomainLegacyAnswers";

// The settings file the library reads: "vorm.ini" of the user-data folder
// the registry names (else of the home folder), else the registry folder's.
std::string DomainSettingsFile();
// Whether the flag setting is "TRUE"; read once until forgotten.
bool DomainSettingIsOn(const char* key);
bool LegacyAnswers();
// Forgets what was read ("#Refresh#").
void ForgetDomainSettings();

}  // namespace vorm::rt
