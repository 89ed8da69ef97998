// LauncherEditors: the builder's editor calls on its own launcher.
#include "ui/commandbuilder/launchereditors.h"

#include <functional>

#include "base/status.h"
#include "edit/launcher/editorlauncher.h"

namespace vorm::commandbuilder {

namespace {

// Runs each editor call of the builder on one shared launcher and turns a refusal into a plain
// return value. Each override hands its launcher call, as a lambda, to a common wrapper together
// with the answer to give on refusal: 0 for the add and run calls, this -1 for the delete
// confirmations. The lambda runs at once, inside the wrapper, so the override returns only when
// the launcher has answered.
constexpr int kCancelled = -1;

::EditorLauncher& Launcher() {
  // Built at the first editor call and kept until the process ends, so the overrides share
  // whatever state the launcher holds.
  static ::EditorLauncher launcher;
  return launcher;
}

// An editor's refusal is a status: shown here, so the builder sees a
// cancelled editor and writes nothing.
int Shown(const std::function<int()>& run, int refused) {
  try {
    // Only a VormStatus is turned into an answer; other exceptions pass through to the builder.
    return run();
  } catch (const VormStatus& status) {
    status.show();
    return refused;
  }
}

}  // namespace

LauncherEditors& BuilderEditors() {
  static LauncherEditors editors;
  return editors;
}

int LauncherEditors::addOpenCommand() {
  return Shown([] { return Launcher().addOpenCommand(nullptr); }, 0);
}

int LauncherEditors::addDisplayCommand() {
  return Shown([] { return Launcher().addDisplayCommand(nullptr); }, 0);
}

// The launcher takes the region's blank out again also when an editor refuses.
int LauncherEditors::addRepeatCommand() {
  return Shown([] { return Launcher().addRepeatCommand(nullptr); }, 0);
}

int LauncherEditors::addLimitCommand() {
  return Shown([] { return Launcher().addLimitCommand(nullptr); }, 0);
}

int LauncherEditors::addOmitCommand() {
  // Omit and Otherwise share one launcher call; the flag alone tells them apart, true for Omit and
  // false for Otherwise.
  return Shown([] { return Launcher().addSpecialLimit(true); }, 0);
}

int LauncherEditors::addOtherwiseCommand() {
  return Shown([] { return Launcher().addSpecialLimit(false); }, 0);
}

int LauncherEditors::runConnectorEditor(int promptMode) {
  return Shown([promptMode] { return Launcher().runConnectorEditor(promptMode, nullptr); }, 0);
}

int LauncherEditors::runFieldEditor() {
  return Shown([] { return Launcher().runFieldEditor(nullptr); }, 0);
}

int LauncherEditors::runReplicatorEditor() {
  return Shown([] { return Launcher().runReplicatorEditor(nullptr); }, 0);
}

int LauncherEditors::runStipulatorEditor() {
  return Shown([] { return Launcher().runStipulatorEditor(nullptr); }, 0);
}

int LauncherEditors::confirmDeleteOpen() {
  // A refused confirmation answers -1, which the caller can tell from 0.
  return Shown([] { return Launcher().confirmDeleteOpen(nullptr); }, kCancelled);
}

int LauncherEditors::confirmDeleteDisplay() {
  return Shown([] { return Launcher().confirmDeleteDisplay(nullptr); }, kCancelled);
}

int LauncherEditors::confirmDeleteRepeat() {
  return Shown([] { return Launcher().confirmDeleteRepeat(nullptr); }, kCancelled);
}

int LauncherEditors::confirmDeleteLimit() {
  return Shown([] { return Launcher().confirmDeleteLimit(nullptr); }, kCancelled);
}

}  // namespace vorm::commandbuilder
