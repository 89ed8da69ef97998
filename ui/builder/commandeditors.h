// The command editors as the command builder runs them: the builder's own
// editor launcher, which lies in the editors' layer above this one's
// neighbours. The add-in registers it at start-up (`SetCommandBuilderEditors`)
// and takes it away at shut-down; until then every editor refuses with
// message 55209, shown to the user, and nothing is written.
//
// Each add operation runs its editor at the word processor's cursor (or
// around its selection, for OMIT) and answers a value above 0 when it wrote
// a command. Each run operation edits the command at the cursor and answers
// above 0 when it changed it. The confirmations answer 0 (remove the marks
// only), 1 (remove the command with what it encloses), or below 0 when the
// user cancelled.
#pragma once

namespace vorm::builder {

class CommandEditors {
 public:
  virtual ~CommandEditors() = default;

  virtual int addOpenCommand() = 0;
  virtual int addDisplayCommand() = 0;
  virtual int addRepeatCommand() = 0;
  virtual int addLimitCommand() = 0;
  virtual int addOmitCommand() = 0;
  virtual int addOtherwiseCommand() = 0;

  // `promptMode` as the OPEN editor takes it.
  virtual int runConnectorEditor(int promptMode) = 0;
  virtual int runFieldEditor() = 0;
  virtual int runReplicatorEditor() = 0;
  virtual int runStipulatorEditor() = 0;

  virtual int confirmDeleteOpen() = 0;
  virtual int confirmDeleteDisplay() = 0;
  virtual int confirmDeleteRepeat() = 0;
  virtual int confirmDeleteLimit() = 0;
};

// The registered editors (not owned); null takes them away.
void SetCommandBuilderEditors(CommandEditors* editors);
// The registered editors, or the stand-in that refuses.
CommandEditors& CommandBuilderEditors();

}  // namespace vorm::builder
