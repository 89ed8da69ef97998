// The command builder's editors: the builder's own editor launcher, apart
// from the one the add-in's commands use, behind the interface the builder
// declares (ui/builder/commandeditors.h). The add-in registers it at
// start-up.
//
// An editor's refusal (a VormStatus) is shown in a message and writes
// nothing; a region's blank is taken out again also then. The word
// processor's failures go up as _com_error.
#pragma once

#include "ui/builder/commandeditors.h"

namespace vorm::commandbuilder {

class LauncherEditors : public vorm::builder::CommandEditors {
 public:
  int addOpenCommand() override;
  int addDisplayCommand() override;
  int addRepeatCommand() override;
  int addLimitCommand() override;
  int addOmitCommand() override;
  int addOtherwiseCommand() override;
  int runConnectorEditor(int promptMode) override;
  int runFieldEditor() override;
  int runReplicatorEditor() override;
  int runStipulatorEditor() override;
  int confirmDeleteOpen() override;
  int confirmDeleteDisplay() override;
  int confirmDeleteRepeat() override;
  int confirmDeleteLimit() override;
};

// The process-wide editors the add-in registers.
LauncherEditors& BuilderEditors();

}  // namespace vorm::commandbuilder
