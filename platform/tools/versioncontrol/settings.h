// The version-control tool's settings under HKEY_LOCAL_MACHINE
// (Kestrove::kToolKey) as the tool and its programs read them.
#pragma once

#include <memory>
#include <string>

#include "platform/tools/versioncontrol/store.h"
#include "platform/win/wintypes.h"

namespace vorm::kestrove {

// The text value `name` of the tool's key; empty when there is none.
std::string ToolSetting(const char* name);
// Writes the text value `name` of the tool's key, making the key.
HRESULT WriteToolSetting(const char* name, const std::string& value);
// The store the value "Store" names, opened anew; raises StoreError when
// there is none or it cannot be read.
std::shared_ptr<Store> OpenConfiguredStore();

}  // namespace vorm::kestrove
