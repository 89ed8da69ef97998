// The registration of the builder's editors, and the stand-in that refuses
// (showing message 55209) while none is registered.
#include "ui/builder/commandeditors.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "platform/win/messagebox.h"

namespace vorm::builder {

namespace {

// Supplies the command editors the builder calls, through one registered pointer and a fallback
// object. While the pointer is null, calls reach the fallback, whose overrides all go through one
// helper that shows the message and gives 0, which add and run callers read as nothing written or
// changed.
class MissingEditors : public CommandEditors {
 public:
  int addOpenCommand() override { return refuse(); }
  int addDisplayCommand() override { return refuse(); }
  int addRepeatCommand() override { return refuse(); }
  int addLimitCommand() override { return refuse(); }
  int addOmitCommand() override { return refuse(); }
  int addOtherwiseCommand() override { return refuse(); }
  int runConnectorEditor(int) override { return refuse(); }
  int runFieldEditor() override { return refuse(); }
  int runReplicatorEditor() override { return refuse(); }
  int runStipulatorEditor() override { return refuse(); }
  // Gives 0 - 1 = -1, which means cancelled; a plain 0 would tell the caller to remove the marks.
  int confirmDeleteOpen() override { return refuse() - 1; }
  int confirmDeleteDisplay() override { return refuse() - 1; }
  int confirmDeleteRepeat() override { return refuse() - 1; }
  int confirmDeleteLimit() override { return refuse() - 1; }

 private:
  static int refuse() {
    ShowResourceMessage(kMsgBuilderEditorsMissing, MB_ICONEXCLAMATION);
    return 0;
  }
};

CommandEditors* g_editors = nullptr;

}  // namespace

void SetCommandBuilderEditors(CommandEditors* editors) { g_editors = editors; }

CommandEditors& CommandBuilderEditors() {
  static MissingEditors missing;
  // The choice is made on each call, so a reference kept from earlier doesn't follow a later
  // registration.
  return g_editors != nullptr ? *g_editors : missing;
}

}  // namespace vorm::builder
