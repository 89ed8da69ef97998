/*
 * Answers prompts without waiting for anyone and writes what it did through Log. RunDialog settles
 * an ordinary dialog before it returns, but leaves a passive one open, and that one is then
 * followed by DialogChanged and DialogClosed. These two share progressText_, keyed by the dialog's
 * address and guarded by progressMutex_, so that a repeated message is not logged again.
 */
#include "platform/win/driver_noninteractive.h"

#include <cstdio>
#include <vector>

namespace vorm::win {

namespace {

void Log(const std::string& line) {
  std::fprintf(stderr, "vorm: %s\n", line.c_str());
  std::fflush(stderr);
}

std::string DialogName(const DialogView& dialog) {
  return "dialog " + std::to_string(dialog.TemplateId()) + " " + Quote(dialog.Title());
}

// The first text a passive dialog shows: its message line.
std::string ProgressMessage(const std::vector<ControlState>& controls) {
  for (const ControlState& c : controls)
    if ((c.kind == ControlKind::Edit || c.kind == ControlKind::Static) && c.visible) return c.text;
  return "";
}

}  // namespace

int NonInteractiveDriver::ShowMessageBox(const MessageBoxRequest& request) {
  Log("message box " + Quote(request.caption) + ": " + Quote(request.text) + " -> " +
      AnswerName(request.defaultAnswer) + " (default)");
  return request.defaultAnswer;
}

void NonInteractiveDriver::RunDialog(DialogView& dialog) {
  std::string name = DialogName(dialog);
  if (dialog.Passive()) {
    Log(name + " shown");
    return;
  }
  // Zero means there is no safe default button. Ended(), not the text Apply returns, decides
  // whether the click worked; that text only adds a reason to the log.
  if (int button = dialog.SafeDefaultButton()) {
    ControlAction click;
    click.kind = ControlAction::Kind::Click;
    click.id = button;
    std::string why = dialog.Apply(click);
    if (dialog.Ended()) {
      Log(name + " -> button " + std::to_string(button) + " (default)");
      return;
    }
    Log(name + ": default button " + std::to_string(button) + " did not end it" + (why.empty() ? "" : " (" + why + ")"));
  }
  dialog.Cancel();
  // Forces the end when the dialog's own Cancel leaves it open.
  if (!dialog.Ended()) dialog.End(IDCANCEL);
  Log(name + " -> cancel");
}

bool NonInteractiveDriver::PickFile(const FilePickerRequest& request, std::string&) {
  Log(std::string(request.save ? "save" : "open") + " file picker " + Quote(request.title) + " -> cancel");
  return false;
}

bool NonInteractiveDriver::PickFolder(const FolderPickerRequest& request, std::string&) {
  Log("folder picker " + Quote(request.title) + " -> cancel");
  return false;
}

UINT NonInteractiveDriver::ChoosePopupCommand(const PopupMenuRequest&) {
  Log("popup menu -> cancel");
  return 0;
}

}  // namespace vorm::win

namespace vorm::win {

void NonInteractiveDriver::DialogChanged(DialogView& dialog) {
  if (!dialog.Passive()) return;
  const std::string message = ProgressMessage(dialog.Controls());
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    // A dialog not yet in the map gets an empty text here, so an empty first message counts as
    // unchanged.
    std::string& last = progressText_[&dialog];
    if (last == message) return;
    last = message;
  }
  Log(DialogName(dialog) + ": " + Quote(message));
}

void NonInteractiveDriver::DialogClosed(DialogView& dialog) {
  if (!dialog.Passive()) return;
  // The last text may have come just before the end, with no change seen.
  DialogChanged(dialog);
  {
    std::lock_guard<std::mutex> lock(progressMutex_);
    // Must follow DialogChanged, which would add the entry again. A leftover entry could silence
    // the first message of a later dialog at the same address.
    progressText_.erase(&dialog);
  }
  Log(DialogName(dialog) + " closed (" + std::to_string(dialog.EndCode()) + ")");
}

}  // namespace vorm::win
