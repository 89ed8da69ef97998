// The guard of the add-in's handlers; see handlerguard.h.
#include "addin/handlerguard.h"

#include <iostream>

#include "addin/vormwordaddin.h"
#include "base/messagebox.h"
#include "platform/com/atl/error.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

// The answer is E_FAIL whatever the status's code; only its text is carried on.
vorm::atl::ErrorAnswer AnswerHandlerStatus(const VormStatus& status) { return {E_FAIL, status.getText().str()}; }

// The same text goes to the log, the user and the error information, while answer.hr keeps the
// failure's own HRESULT.
HRESULT ReportHandlerFailure(const char* handler, const vorm::atl::ErrorAnswer& answer) {
  std::cerr << "*** VormWordAddIn::" << handler << ": " << answer.text << std::endl;
  ShowMessage(answer.text.c_str(), MB_OK | MB_ICONERROR);
  return vorm::atl::ReportError(CLSID_VormWordAddIn, answer.text, GUID_NULL, answer.hr);
}

}  // namespace vorm::addin
