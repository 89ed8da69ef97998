// The non-interactive dialog driver, for runs with nobody to answer: a
// message box takes its default button, a dialog ends with Cancel unless it
// names a safe default button, pickers and popup menus are cancelled. Each
// is logged to standard error in one line, so the log tells what was
// answered for the user. A progress window logs each new message it shows
// (a text replaced before its window looked again is not seen) and its end.
#pragma once

#include <map>
#include <mutex>
#include <string>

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
  void DialogChanged(DialogView& dialog) override;
  void DialogClosed(DialogView& dialog) override;

 private:
  std::mutex progressMutex_;
  std::map<const DialogView*, std::string> progressText_;  // the message last logged per progress window
};

}  // namespace vorm::win
