// What a COM error says; see errortext.h.
#include "platform/com/errortext.h"

namespace vorm::com {

std::string ErrorText(const _com_error& error) {
  const _bstr_t description = error.Description();
  if (description.length() != 0) return static_cast<const char*>(description);
  return error.ErrorMessage();
}

}  // namespace vorm::com
