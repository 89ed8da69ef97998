#include "platform/win/driver_noninteractive.h"

#include <cstdio>

namespace vorm::win {

namespace {

void Log(const std::string& line) {
  std::fprintf(stderr, "vorm: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

int NonInteractiveDriver::ShowMessageBox(const MessageBoxRequest& request) {
  Log("message box " + Quote(request.caption) + ": " + Quote(request.text) + " -> " +
      AnswerName(request.defaultAnswer) + " (default)");
  return request.defaultAnswer;
}

void NonInteractiveDriver::RunDialog(DialogView& dialog) {
  std::string name = "dialog " + std::to_string(dialog.TemplateId()) + " " + Quote(dialog.Title());
  if (dialog.Passive()) {
    Log(name + " shown");
    return;
  }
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
