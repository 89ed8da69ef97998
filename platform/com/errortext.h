// What a COM error says, in one place: the description its error
// information carries, else the system's text for its HRESULT.
#pragma once

#include <string>

#include "platform/com/comdef.h"

namespace vorm::com {

std::string ErrorText(const _com_error& error);

}  // namespace vorm::com
