#include "addin/commandwrapper.h"

#include <exception>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "document/wordoperation.h"
#include "platform/com/comdef.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

namespace {
const char* g_current = "";
int g_scopes = 0;
}  // namespace

CommandScope::CommandScope(const char* name) : previous_(g_current) {
  if (g_scopes == 0) {
    try {
      ResetWordOperations();
    } catch (const _com_error&) {
      // Putting back what an earlier command left is best effort: when the
      // word processor refuses it, this command starts all the same.
    }
  }
  ++g_scopes;
  g_current = name ? name : "";
}

CommandScope::~CommandScope() {
  g_current = previous_;
  --g_scopes;
}

const char* CurrentCommandName() { return g_current; }

int RunWrapped(const char* name, const std::function<int()>& body) {
  try {
    CommandScope scope(name);
    return body();
  } catch (const VormStatus& status) {
    status.show();
  } catch (...) {  // the system's rule: any other failure is the unexpected-error message
    ShowResourceMessage(kMsgUnexpectedWordError, MB_OK | MB_ICONERROR);
  }
  return 0;
}

VormStatus NotAvailableStatus(const char* what) {
  VormString text("The command ");
  text.append(*g_current ? g_current : "you chose");
  text.append(" is not available: this build does not have ");
  text.append(what);
  text.append(" yet.");
  return VormStatus(kStatusNotImplemented, text);
}

void ThrowNotAvailable(const char* what) { throw NotAvailableStatus(what); }

}  // namespace vorm::addin
