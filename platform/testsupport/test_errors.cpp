/*
 * Turns COM errors into plain values a test can compare, whether thrown as _com_error or left on
 * the thread.
 */
#include "platform/testsupport/test_errors.h"

#include "platform/com/errorinfo.h"
#include "platform/testsupport/test_text.h"

namespace vorm::testing {

Raised Catch(const std::function<void()>& call) {
  Raised r;
  try {
    call();
  } catch (const _com_error& e) {
    r.hr = e.Error();
    r.description = TextOf(e.Description());
  }
  return r;
}

std::string TakeErrorDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  // With false the _bstr_t takes over the string without copying and frees it.
  return TextOf(_bstr_t(text, false));
}

}  // namespace vorm::testing
