// The non-interactive dialog driver, for runs with nobody to answer: a
// message box takes its default button, a dialog ends with Cancel unless it
// names a safe default button, pickers and popup menus are cancelled. Each
// is logged to standard error in one line, so the log tells what was
// answered for the user.
#pragma once

#include "platform/win/dialogdriver.h"

namespace vorm::win {

class NonInteractiveDriver : public DialogDriver {
 public:
  const char* Name() const override { return "non-interactive"; }
  int ShowMessageBox(const MessageBoxRequest& request) override;
  void RunDialog(DialogView& dialog) override;
  bool PickFile(const FilePickerRequest& request, std::string& path) override;
  bool PickFolder(const FolderPickerRequest& request, std::string& path) override;
  UINT ChoosePopupCommand(const PopupMenuRequest& request) override;
};

}  // namespace vorm::win
