// The terminal dialog driver: each dialog is shown as text (its caption and
// its controls with their ids and values) and answered at a prompt with the
// steps of the answers language (see driver_scripted.h), plus `ok`,
// `cancel` and `show`. `set ID` alone on a password box asks for the text
// without echo. Message boxes show their buttons and take an answer word (or
// its first letter; an empty line is the default button). A progress window
// is a progress bar with its message, redrawn in place on the output; a
// line holding "c" (or Escape) typed while it runs presses its Cancel.
#pragma once

#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/win/dialogdriver.h"

namespace vorm::win {

class TerminalDriver : public DialogDriver {
 public:
  // Reads answers from `input` and writes to `output`.
  explicit TerminalDriver(int input = STDIN_FILENO, int output = STDERR_FILENO);

  const char* Name() const override { return "terminal"; }
  int ShowMessageBox(const MessageBoxRequest& request) override;
  void RunDialog(DialogView& dialog) override;
  void DialogChanged(DialogView& dialog) override;
  void DialogClosed(DialogView& dialog) override;
  bool PickFile(const FilePickerRequest& request, std::string& path) override;
  bool PickFolder(const FolderPickerRequest& request, std::string& path) override;
  UINT ChoosePopupCommand(const PopupMenuRequest& request) override;
  void Beep(UINT type) override;

 private:
  // Writes the prompt and reads one line without its end; false at the end
  // of the input. A secret line is read with the terminal's echo off, turned
  // off before the prompt appears.
  bool ReadLine(std::string& line, bool secret, const std::string& prompt = "");
  void Write(const std::string& text);
  void Show(DialogView& dialog);
  void DrawProgress(DialogView& dialog);
  // Reads what was typed, without waiting; true when it asks to cancel.
  bool CancelKeyTyped();

  int input_;
  int output_;
  std::mutex writeMutex_;
  std::mutex inputMutex_;  // held while a prompt reads
  std::mutex progressMutex_;
  std::map<const DialogView*, std::string> progress_;  // the line last drawn per progress window
};

}  // namespace vorm::win
