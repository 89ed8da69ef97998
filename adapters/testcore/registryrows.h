// What an adapter library's registration wrote in the test's registry, as
// the tests of its rows read it.
#pragma once

#include <string>

#include "platform/win/registry.h"

namespace adaptertest {

// The text of a value; "<none>" when the key or the value is missing.
std::string RegistryText(HKEY root, const std::string& key, const std::string& value);
bool KeyExists(HKEY root, const std::string& key);

}  // namespace adaptertest
