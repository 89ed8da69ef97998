// What the add-in's registration writes besides its class keys: the
// class's Programmable and TypeLib keys, its type library, and the word
// processor's add-ins key that makes the word processor connect the add-in
// at start-up. Unregistration removes exactly these again.
#pragma once

#include <string>

#include "platform/com/interfaces.h"

namespace vorm::addin {

// The add-in's key under the word processor's add-ins key (HKEY_CURRENT_USER).
std::string AddInRegistryKey();

HRESULT RegisterAddInKeys(const std::string& libraryPath);
HRESULT UnregisterAddInKeys();

}  // namespace vorm::addin
