// Windows and dialogs of the add-in that its commands run, until that
// subsystem joins the build. Each keeps the interface the subsystem offers;
// the dialogs refuse with the not-available status (thrown, so the
// command's wrapper shows it).
#pragma once

#include "base/vormstring.h"
#include "platform/com/comdef.h"

namespace vorm::addin {

class VormAboutDialog {
 public:
  int DoModal();
};

class VormOptionsDialog {
 public:
  int DoModal();
};

class GettingStartedGuide {
 public:
  void run();
};

// The remote-report dialog: the template chosen for a domain and keyword;
// end code 1 selects the web-page road.
class RemoteReportDialog {
 public:
  RemoteReportDialog(const VormString& domainName, const VormString& keyword);
  int DoModal();
  VormString templatePath() const { return templatePath_; }

 private:
  VormString templatePath_;
};

// The suite library's object. The suite library lies outside the system and
// is not installed here: extended help is never available.
class SuiteObject {
 public:
  bool IsExtendedHelpAvailable();
  void InvokeExtendedHelp();
};
SuiteObject* GetSuiteObject();
// The suite library's error display: the COM error in a warning box.
void DisplayError(const _com_error& error);

}  // namespace vorm::addin
