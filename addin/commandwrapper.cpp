#include "addin/commandwrapper.h"

#include <exception>

#include "base/messagebox.h"
#include "document/wordoperation.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

namespace {
const char* g_current = "";
int g_scopes = 0;
}  // namespace

CommandScope::CommandScope(const char* name) : previous_(g_current) {
  if (g_scopes++ == 0) {
    try {
      ResetWordOperations();
    } catch (...) {
      // Putting back what an earlier command left is best effort; this
      // command starts all the same.
    }
  }
  g_current = name ? name : "";
}

CommandScope::~CommandScope() {
  g_current = previous_;
  --g_scopes;
}

const char* CurrentCommandName() { return g_current; }

int RunWrapped(const char* name, const std::function<int()>& body) {
  CommandScope scope(name);
  try {
    return body();
  } catch (const VormStatus& status) {
    status.show();
  } catch (...) {
    ShowResourceMessage(56020, MB_OK | MB_ICONERROR);
  }
  return 0;
}

VormStatus NotAvailableStatus(const char* what) {
  VormString text("The command ");
  text.append(*g_current ? g_current : "you chose");
  text.append(" is not available: ");
  text.append(what);
  text.append(" is not part of this build yet.");
  return VormStatus(61, text);
}

void ThrowNotAvailable(const char* what) { throw NotAvailableStatus(what); }

}  // namespace vorm::addin
