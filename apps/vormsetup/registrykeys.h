// Taking away the registry keys that unregistering leaves empty: set-up's
// own key, the keys of the links it noted and those of the classes the
// servers took back, so that what set-up wrote goes without a trace.
#pragma once

#include <string>

#include "platform/win/registry.h"

namespace vorm::setup {

// Removes `subKey` of `root` when nothing (no value, no subkey) is left in
// it, then each of its parents left empty, up to the root. A missing key
// counts as removed, so the walk goes on to its parent.
void RemoveEmptyKeys(HKEY root, std::string subKey);

// Deletes the value `name` of `subKey`, then the keys it leaves empty.
void DeleteValueAndEmptyKeys(HKEY root, const std::string& subKey, const std::string& name);

}  // namespace vorm::setup
