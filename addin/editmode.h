// The editing mode while an editor runs for the add-in: the mode the
// editors read (SetEditorMode) and the add-in's own copy (CommandEditMode),
// set for one body and back to idle however it ends.
#pragma once

#include "addin/commands.h"
#include "edit/context/commandtextstore.h"

namespace vorm::addin {

class EditMode {
 public:
  explicit EditMode(int mode) {
    CommandEditMode = mode;
    SetEditorMode(mode);
  }
  ~EditMode() {
    CommandEditMode = kEditorModeIdle;
    SetEditorMode(kEditorModeIdle);
  }
  EditMode(const EditMode&) = delete;
  EditMode& operator=(const EditMode&) = delete;
};

}  // namespace vorm::addin
