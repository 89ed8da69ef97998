// The row answers the guard (guard.h) gives every server.
#include "platform/com/atl/guard.h"

#include <string>

#include "platform/com/errortext.h"

namespace vorm::atl {

ErrorAnswer AnswerComError(const _com_error& error) { return {error.Error(), vorm::com::ErrorText(error)}; }

}  // namespace vorm::atl
