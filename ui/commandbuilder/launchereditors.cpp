// LauncherEditors: the builder's editor calls on its own launcher.
#include "ui/commandbuilder/launchereditors.h"

#include <functional>

#include "base/messageids.h"
#include "base/status.h"
#include "edit/launcher/editorlauncher.h"
#include "wordops/wordcursor.h"

namespace vorm::commandbuilder {

namespace {

constexpr int kCancelled = -1;

::EditorLauncher& Launcher() {
  static ::EditorLauncher launcher;
  return launcher;
}

// An editor this build does not have refuses with a status: shown here,
// so the builder sees a cancelled editor and writes nothing.
int Shown(const std::function<int()>& run, int refused) {
  try {
    return run();
  } catch (const VormStatus& status) {
    status.show();
    return refused;
  }
}

// A region editor between the launcher's preparation and finish of the
// selection; the finish also runs when the editor refuses, so the blank
// put in for the region goes again.
int AddRegion(RegionKind kind, const std::function<int()>& run) {
  Launcher().prepareRegionSelection();
  int result = 0;
  try {
    result = run();
  } catch (const VormStatus& status) {
    Launcher().finishRegionSelection(0, kind);
    status.show();
    return 0;
  }
  Launcher().finishRegionSelection(result, kind);
  return result;
}

[[noreturn]] int NotBuilt(const char* what) {
  throw VormStatus(kStatusNotImplemented, VormString(std::string("This build does not have ") + what + " yet."));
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
  return Shown(
      [] {
        // A new DISPLAY is followed by a paragraph mark, as a new OPEN is.
        const int result = Launcher().runFieldEditor(nullptr);
        if (result == 1) InsertTextAfterSelection(VormString("\r"), 0);
        return result;
      },
      0);
}

int LauncherEditors::addRepeatCommand() {
  return AddRegion(RegionKind::Repeat, [] { return Launcher().runReplicatorEditor(nullptr); });
}

int LauncherEditors::addLimitCommand() {
  return AddRegion(RegionKind::Limit, [] { return Launcher().runStipulatorEditor(nullptr); });
}

int LauncherEditors::addOmitCommand() {
  return AddRegion(RegionKind::Limit, [] { return NotBuilt("the OMIT form of the LIMIT editor"); });
}

int LauncherEditors::addOtherwiseCommand() {
  return AddRegion(RegionKind::Limit, [] { return NotBuilt("the OTHERWISE form of the LIMIT editor"); });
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
