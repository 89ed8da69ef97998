/*
 * Filters messages by level and writes the ones that pass to standard error. The threshold is one
 * process-wide integer, filled lazily: LogMessage has the setting read when it finds the not-read
 * mark, and ResetLogLevel puts that mark back.
 */
#include "webgen/shell/log.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>

#include "base/settingstore.h"

namespace vorm::webgen {
namespace {

constexpr int kLevelNotRead = 6;
constexpr int kDefaultLevel = kLogCritical;
constexpr const char* kDebugLevelSetting = "debugLevel";

int configuredLevel = kLevelNotRead;

const char* LevelLabel(int level) {
  static const char* const kLabels[] = {" Informational: ", " Critical error: ", " Error: ",
                                        " Warning: ",       " Notice: ",         " Debug: "};
  // A level outside the table gets an empty label, so its line, if written, runs the text straight
  // on after the stamp.
  return level >= 0 && level < static_cast<int>(std::size(kLabels)) ? kLabels[level] : "";
}

void ReadConfiguredLevel() {
  // Set before the lookup, so that an absent or empty setting leaves level 1 in force.
  configuredLevel = kDefaultLevel;
  const VormString value = LookupSetting(kDebugLevelSetting);
  if (value.isEmpty()) return;
  // A value that is no number counts as 0: the informational lines only.
  configuredLevel = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
  VormString line("Setting debug level to ");
  line.append(value);
  LogMessage(line, kLogInformational);
}

}  // namespace

int LogMessage(const VormString& text, int level) {
  if (configuredLevel == kLevelNotRead) ReadConfiguredLevel();
  if (level > configuredLevel) return configuredLevel;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  // %e pads a one-digit day with a blank, which keeps the columns aligned.
  std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S", &local);
  std::cerr << stamp << LevelLabel(level) << text.c_str() << std::endl;
  return configuredLevel;
}

void ResetLogLevel() { configuredLevel = kLevelNotRead; }

}  // namespace vorm::webgen
