// Registry strings for the web-page generator's callers: the add-in reads
// the remote report's locator through them. A key is named by its root (the
// table of RegistryRootByName) and its path below it; it is opened, never
// created.
//
// Failures are not reported: a key or value that cannot be read reads as "",
// a write that cannot be made writes nothing.
#pragma once

#include <string>

#include "platform/com/comdef.h"
#include "platform/win/registry.h"

namespace vorm::webgen {

// The root a Root text names, compared exactly ("HKEY_CURRENT_USER" or
// "HKCU", "HKEY_LOCAL_MACHINE" or "HKLM", "HKEY_CLASSES_ROOT" or "HKCR",
// "HKEY_USERS", "HKEY_CURRENT_CONFIG"); null for any other text.
HKEY RegistryRootByName(const std::string& root);
// The value's text up to its first NUL; "" when it cannot be read.
std::string ReadRegString(const std::string& root, const std::string& keyPath, const std::string& valueName);
// Writes a string value into an existing key.
void WriteRegString(const std::string& root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data);

// Under the class key: the empty key Programmable and the type library's
// identifier, which the generic class registration does not write.
HRESULT RegisterAutomationKeys();

}  // namespace vorm::webgen
