/*
 * Refuses the add-in's dialogs and the guide by throwing the not-available status, reports
 * extended help as unavailable, and shows COM errors in a warning box.
 */
#include "addin/standins/uiservices.h"

#include "addin/commandwrapper.h"
#include "base/messagebox.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

int VormAboutDialog::DoModal() { ThrowNotAvailable("the About box"); }
int VormOptionsDialog::DoModal() { ThrowNotAvailable("the options dialog"); }
void GettingStartedGuide::run() { ThrowNotAvailable("the getting-started guide"); }

// Both arguments are ignored, and templatePath stays empty.
RemoteReportDialog::RemoteReportDialog(const VormString&, const VormString&) {}
int RemoteReportDialog::DoModal() { ThrowNotAvailable("the remote-report dialog"); }

bool SuiteObject::IsExtendedHelpAvailable() { return false; }
void SuiteObject::InvokeExtendedHelp() {}

SuiteObject* GetSuiteObject() {
  // Created on the first call and shared by all callers, who must not delete it.
  static SuiteObject suite;
  return &suite;
}

void DisplayError(const _com_error& error) {
  const _bstr_t description = error.Description();
  // Prefers the error's own description and falls back to the general message when that is empty.
  VormString text(description.length() ? static_cast<const char*>(description) : error.ErrorMessage());
  ShowMessage(text.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace vorm::addin
