// The row answers the guard (guard.h) gives every server.
#include "platform/com/atl/guard.h"

#include <string>

namespace vorm::atl {

ErrorAnswer AnswerComError(const _com_error& error) {
  const _bstr_t description = error.Description();
  const char* text = description.length() != 0 ? static_cast<const char*>(description) : nullptr;
  return {error.Error(), text != nullptr ? std::string(text) : std::string(error.ErrorMessage())};
}

}  // namespace vorm::atl
