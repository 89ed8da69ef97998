// The suite library's client side; see suiteobjects.h.
#include "ui/options/suiteobjects.h"

#include "base/messagebox.h"
#include "platform/com/errortext.h"

namespace HalvernSuite {

SuiteObjects::SuiteObjects(const _bstr_t& productName, float version) : productName_(productName), version_(version) {}

SuiteObjects::~SuiteObjects() = default;

ISuiteObjects* SuiteObjects::server() {
  if (server_) return server_;
  ISuiteObjectsPtr made;
  const HRESULT hr = made.CreateInstance(kSuiteObjectsProgId);
  if (FAILED(hr)) _com_issue_error(hr);
  made->Register(productName_, version_);
  const _bstr_t texts[] = {pathText(), productText(), toolText(), itemText(), operationText(), requestText()};
  for (long i = 0; i < kProductTextCount; ++i) made->SetProductText(i, texts[i]);
  // Kept only once it knows the product, so a failed start is tried again.
  server_ = made;
  return server_;
}

void SuiteObjects::AboutSuite() { server()->AboutSuite(); }

bool SuiteObjects::IsExtendedHelpAvailable() { return server()->IsExtendedHelpAvailable(); }

void SuiteObjects::InvokeExtendedHelp() { server()->InvokeExtendedHelp(); }

void DisplayError(const _com_error& error) {
  const _bstr_t description = error.Description();
  const _bstr_t source = error.Source();
  ISuiteObjectsPtr suite;
  if (SUCCEEDED(suite.CreateInstance(kSuiteObjectsProgId))) {
    try {
      suite->DisplayError(error.Error(), description, source);
      return;
    } catch (const _com_error&) {
      // the suite refused: the add-in shows the error itself below
    }
  }
  ShowWarning(VormString(vorm::com::ErrorText(error).c_str()));
}

}  // namespace HalvernSuite
