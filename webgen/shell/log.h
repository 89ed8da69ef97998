// The web-page generator's levelled log: dated lines on standard error, which
// the start-up sends into the generator's log file. The setting debugLevel
// (setting store only) says how much is written: a line is written when its
// level is not above the configured one; without the setting only levels 0
// and 1 are. The configured level is read on the first line of the process.
//
// Nothing here fails; a line that is not written is simply dropped. Callers
// never hand it a password: the log is a file other people read.
#pragma once

#include "base/vormstring.h"

namespace vorm::webgen {

enum LogLevel : int {
  kLogInformational = 0,
  kLogCritical = 1,
  kLogError = 2,
  kLogWarning = 3,
  kLogNotice = 4,
  kLogDebug = 5,
};

// Writes "<weekday month day hh:mm:ss><label><text>" when `level` is not
// above the configured level; answers the configured level.
int LogMessage(const VormString& text, int level);
// Reads the setting again on the next line. For tests.
void ResetLogLevel();

}  // namespace vorm::webgen
