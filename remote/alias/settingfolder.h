// A folder named by a setting (VORM_HOME, USER_DATA), for building paths
// under it. A setting that is undefined or empty is an error with a message
// naming it: a path built from it would start at the root folder instead.
#pragma once

#include "base/vormstring.h"

namespace vorm::remote {

// True with the folder (as set, without a trailing separator) when the
// setting has a value; false with `error` saying which setting is missing.
bool SettingFolder(const VormString& setting, VormString& folder, VormString& error);

}  // namespace vorm::remote
