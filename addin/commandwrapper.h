// The failure wrapper of the add-in's commands, and the refusal with which a
// service whose part of the system is not in this build answers.
#pragma once

#include <functional>

#include "base/status.h"
#include "base/vormstring.h"
#include "platform/win/winerror.h"

namespace vorm::addin {

// Runs the body of the command `name`: a thrown VormStatus is shown with its
// own box, any other exception (a COM error of the word processor included)
// gives kMsgUnexpectedWordError. The result is the body's, or 0 after a
// failure.
int RunWrapped(const char* name, const std::function<int()>& body);

// The commands that make something (the generating ones) tell their caller
// whether they did their work. The body runs as RunWrapped runs it and
// answers "" when it did its work, else the reason it did not; a failure the
// wrapper catches gives the reason too (the text of what it showed). The
// command answers 1 when the work was done; else 0, and the reason is left
// as the thread's COM error information, as a failing COM call leaves it,
// for the word processor to tell whoever ran the command (its script step).
int RunReporting(const char* name, const std::function<VormString()>& body);
// The same run, answering the reason itself: "" when the work was done.
VormString RunForReason(const char* name, const std::function<VormString()>& body);

// What a command that answered `result` leaves its caller: S_OK, or, when
// it answered 0 and left a failure (RunReporting), DISP_E_EXCEPTION with the
// failure's error information in place.
HRESULT CommandOutcome(int result);

// Names the command that runs while it lives (bodies without the wrapper use
// it), so a refusal can say which command is not available. The outermost
// scope closes the Word operation brackets an earlier command left open, so
// their restore cannot swallow this command's.
class CommandScope {
 public:
  explicit CommandScope(const char* name);
  ~CommandScope();
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  const char* previous_;
};

// The command running now; "" outside one.
const char* CurrentCommandName();

// Code 61 with "The command <name> is not available: <what> is not part of
// this build yet." Thrown, it reaches the command's wrapper, which shows it.
VormStatus NotAvailableStatus(const char* what);
[[noreturn]] void ThrowNotAvailable(const char* what);

}  // namespace vorm::addin
