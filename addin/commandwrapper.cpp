// The failure wrapper of the add-in's commands (commandwrapper.h).
#include "addin/commandwrapper.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "addin/vormwordaddin.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "document/wordoperation.h"
#include "generator/core/failureplace.h"
#include "platform/com/atl/error.h"
#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/com/errortext.h"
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

namespace {

// A failure nobody expected ends the command with the unexpected-error
// message, which names nothing: the log and standard error say which
// command it ended, where in the template the generator stood (when it ran)
// and what the failure itself said.
void ReportUnexpected(const char* name, const std::string& what) {
  std::string line = std::string("The command ") + (name && *name ? name : "?") + " ended on an unexpected error";
  const std::string place = vorm::generator::TakeFailurePlace();
  if (!place.empty()) line += " while " + place;
  line += ": " + what;
  std::cerr << "*** " << line << std::endl;
  std::fprintf(stderr, "vorm: %s\n", line.c_str());
  // The message box says what the failure itself said too (a save's real
  // cause: a full disk, a read-only folder), under the unexpected-error text:
  // that is what the user needs to know to act, and the fixed text alone
  // names nothing.
  const std::string text = LoadResourceString(kMsgUnexpectedWordError).str() + (what.empty() ? "" : "\n" + what);
  ShowMessage(text.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

int RunWrapped(const char* name, const std::function<int()>& body) {
  try {
    CommandScope scope(name);
    return body();
  } catch (const VormStatus& status) {
    status.show();
  } catch (const _com_error& error) {
    ReportUnexpected(name, vorm::com::ErrorText(error));
  } catch (const std::exception& error) {
    ReportUnexpected(name, error.what());
  } catch (...) {  // the system's rule: any other failure is the unexpected-error message
    ReportUnexpected(name, "an exception of no known kind");
  }
  return 0;
}

VormString RunForReason(const char* name, const std::function<VormString()>& body) {
  VormString reason;
  const int done = RunWrapped(name, [&] {
    try {
      reason = body();
    } catch (const VormStatus& status) {
      reason = status.getText().isEmpty() ? status.getCodeMessage() : status.getText();
      throw;
    }
    return reason.isEmpty() ? 1 : 0;
  });
  if (done) return VormString();
  return reason.isEmpty() ? LoadResourceString(kMsgUnexpectedWordError) : reason;
}

int RunReporting(const char* name, const std::function<VormString()>& body) {
  const VormString reason = RunForReason(name, body);
  if (reason.isEmpty()) return 1;
  vorm::atl::ReportError(CLSID_VormWordAddIn, reason.str());
  return 0;
}

HRESULT CommandOutcome(int result) {
  if (result != 0) return S_OK;
  IErrorInfo* failure = nullptr;
  if (GetErrorInfo(0, &failure) != S_OK || !failure) return S_OK;
  SetErrorInfo(0, failure);
  failure->Release();
  return DISP_E_EXCEPTION;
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
