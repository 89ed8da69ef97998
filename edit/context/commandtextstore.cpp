// CommandTextStore and the editing mode; see commandtextstore.h.
#include "edit/context/commandtextstore.h"

#include "base/messageids.h"
#include "base/status.h"

namespace {
// Idle at start, which mode() treats like adding: only kEditorModeChanging makes a store change a
// command.
int g_editorMode = kEditorModeIdle;
}

int GetEditorMode() { return g_editorMode; }
void SetEditorMode(int mode) { g_editorMode = mode; }

CommandTextStore::CommandTextStore() = default;
CommandTextStore::~CommandTextStore() = default;

int CommandTextStore::mode(VormStatus& status) {
  if (!loaded_) {
    // Set before loading, so a failed load is not tried again.
    loaded_ = true;
    load(status, text_);
    mode_ = GetEditorMode() == kEditorModeChanging ? kStoreChangeCommand : kStoreNewCommand;
  }
  status = OkStatus();
  return mode_;
}

bool CommandTextStore::fits(const VormString& text, VormStatus& status) const {
  // A text of 32766 passes and 32767 is refused; status is untouched when it fits.
  if (text.length() <= kMaxCommandTextLength) return true;
  status = VormStatus(kStatusUnreadableForm, kMsgCommandTextTooLong);
  return false;
}

void CommandTextStore::insertText(const VormString& text, VormStatus& status) {
  if (!fits(text, status)) return;
  write(status, text);
  if (!status.isOk()) return;
  text_ = text;
  // Switched only after write succeeds, since write reads the mode to choose between creating and
  // rewriting. A second storeText then replaces the command.
  mode_ = kStoreChangeCommand;
}

void CommandTextStore::replaceText(const VormString& text, VormStatus& status) {
  if (!fits(text, status)) return;
  write(status, text);
  if (status.isOk()) text_ = text;
}

void CommandTextStore::storeText(const VormString& text, VormStatus& status) {
  if (mode(status) == kStoreNewCommand)
    insertText(text, status);
  else
    replaceText(text, status);
}

void CommandTextStore::detach(VormStatus& status) {
  removeFromDocument(status);
  if (!status.isOk()) return;
  text_ = VormString();
  // loaded_ stays true, so the next mode() reports a new command without reading the document
  // again.
  mode_ = kStoreNewCommand;
}
