// EditorLauncher: the one place through which the add-in's commands start
// the command editors, and the place that fits an editor's result into the
// text: a paragraph mark after a new OPEN, the blank and paragraph marks
// around a new REPEAT or LIMIT region. Everything runs on the word
// processor's thread inside one of the add-in's commands, which brackets it
// in a block of Word edits and sets the editing mode (SetEditorMode).
//
// Cancelled dialogs are not failures: nothing further is inserted. A
// failure of the word processor is raised as _com_error and ends the
// command; an editor's refusal thrown as a VormStatus goes up to the
// caller, which shows it.
#pragma once

#include <functional>

class CWnd;

// The region kinds of finishRegionSelection.
enum class RegionKind { Repeat, Limit };

class EditorLauncher {
 public:
  EditorLauncher();
  ~EditorLauncher();

  // The editors; each answers 1 when its dialog ended with OK.
  int runConnectorEditor(int promptMode = 0, CWnd* parent = nullptr);
  int runFieldEditor(CWnd* parent = nullptr);
  int runStipulatorEditor(CWnd* parent = nullptr);
  int runReplicatorEditor(CWnd* parent = nullptr);

  // Add Command: asks the kind (the add-command dialog), then adds a command
  // of that kind.
  int addCommand();
  // The same under the add-in's name for it.
  int runAddCommand() { return addCommand(); }
  // A new OPEN at the selection, followed by a paragraph mark.
  int addOpenCommand(CWnd* parent = nullptr);
  // A new LIMIT or REPEAT region around the selection (see prepareRegionSelection);
  // an editor's refusal (a VormStatus) takes the region's blank out again
  // and goes up.
  int addLimitCommand(CWnd* parent = nullptr);
  int addRepeatCommand(CWnd* parent = nullptr);
  // An OMIT or OTHERWISE for the REPEAT in or before the selection.
  int addSpecialLimit(bool omit);
  // A new DISPLAY at the selection, followed by a paragraph mark.
  int addDisplayCommand(CWnd* parent = nullptr);
  // When nothing is selected, a blank after the cursor, selected.
  void selectBlankAtCursor();
  // A new REPEAT in a table: its rows are the region, so no paragraph mark
  // is fitted around it; with nothing selected it encloses a blank at the
  // cursor (selectBlankAtCursor), which goes again when nothing is added.
  int addRepeatInTable();

  // Delete Command: the delete confirmation titled by the kind; 0 the
  // markers only (always for OPEN and DISPLAY), 1 with the enclosed text,
  // -1 cancelled.
  int confirmDeleteOpen(CWnd* parent = nullptr);
  int confirmDeleteDisplay(CWnd* parent = nullptr);
  int confirmDeleteRepeat(CWnd* parent = nullptr);
  int confirmDeleteLimit(CWnd* parent = nullptr);

  // The selection a new REPEAT or LIMIT region will enclose, and the marks
  // fitted around it once its editor returned (1: OK).
  void prepareRegionSelection();
  void finishRegionSelection(int result, RegionKind kind);

  // Cleans every registered domain.
  void refreshDomains();

  // The generator dialog, then the generation or the document process
  // over the command at the cursor (generatorroad.cpp).
  void generateDocument();
  void runDocumentProcess();
  // Visits the source of the generated text at the cursor.
  void visitSource();
  // The LINK dialogs; 1 when the dialog ended with OK.
  int editLink();
  int adjustLinks();

 private:
  // Runs a region's editor between the preparation and the finish of the selection.
  int addRegion(RegionKind kind, const std::function<int()>& run);

  struct RegionSelection {
    bool hadSelection = false;
    bool paddedBlank = false;
    long length = 0;
  };
  RegionSelection region_;
};
