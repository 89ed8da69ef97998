// Registry strings for the web-page generator's callers: the add-in reads
// the remote report's locator through them. They reach the product's own key
// (SOFTWARE\Halvern Software\VormWord and the keys below it) under the roots
// named in the table of RegistryRootByName, and nothing else: a caller of the
// COM class must not become a reader or writer of any key of the user.
//
// Failures are not reported: a key or value that cannot be read reads as "",
// a write that cannot be made writes nothing. A key is never created.
#pragma once

#include <string>

#include "platform/com/comdef.h"
#include "platform/win/registry.h"

namespace vorm::webgen {

// The root a Root text names, compared exactly ("HKEY_CURRENT_USER" or
// "HKCU", "HKEY_LOCAL_MACHINE" or "HKLM", "HKEY_CLASSES_ROOT" or "HKCR",
// "HKEY_USERS", "HKEY_CURRENT_CONFIG"); null for any other text.
HKEY RegistryRootByName(const std::string& root);
// True for the product's own key and the keys below it, letter case aside.
bool IsProductKey(const std::string& keyPath);
// The value's text up to its first NUL; "" when it cannot be read.
std::string ReadRegString(const std::string& root, const std::string& keyPath, const std::string& valueName);
// Writes a string value into an existing key.
void WriteRegString(const std::string& root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data);

// Under the class key: the empty key Programmable and the type library's
// identifier, which the generic class registration does not write.
HRESULT RegisterAutomationKeys();

}  // namespace vorm::webgen
