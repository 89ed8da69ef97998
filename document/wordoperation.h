// Word operation brackets. Everything that moves the word processor's
// selection, inserts or deletes comments or reads positions runs between
// `BeginWordOperation` and `EndWordOperation`: the outermost bracket puts the
// word processor into a fixed state (comments pane closed, window frozen,
// non-printing characters and field codes shown, normal view, no
// save-properties prompt, the document format as default save format, no
// document map) and puts every setting back at its end, with the user's
// selection or cursor on request. Inner brackets only count.
//
// Use the `WordOperation` guard rather than the bare pair: it closes its
// bracket however the code leaves the scope, so an exception cannot leave the
// word processor frozen with the user's settings changed. Each exported entry
// point starts with `ResetWordOperations`, so brackets that an earlier call
// left open never swallow the restore of this one.
//
// Word's user-interface thread only; the state is process-wide.
#pragma once

class VormStatus;

// Opens a bracket; the outermost one captures and sets the word processor's
// state. When a step fails, what was changed so far is put back (a bracket
// that never opened is never closed, so nothing else would restore the
// user's view), the depth stays as it was and the failure is raised.
void BeginWordOperation();
// Closes a bracket and returns the depth left. Closing the outermost one puts
// every setting back (each step is tried even when the word processor refused
// an earlier one; its first refusal is raised afterwards, any other failure at
// once), then selects the remembered selection
// (`restoreSelection`) or puts the cursor at its start (`restoreCursor`).
// Without an open bracket: -1 (an unbalanced begin and end shows, where 0
// would hide it), and the depth is set back to 0.
int EndWordOperation(bool restoreSelection, bool restoreCursor);

// The guard: opens a bracket on construction and closes it on destruction
// with the flags given here, or earlier through `end`. Never raises from its
// destructor.
class WordOperation {
 public:
  explicit WordOperation(bool restoreSelection = false, bool restoreCursor = false);
  ~WordOperation();
  WordOperation(const WordOperation&) = delete;
  WordOperation& operator=(const WordOperation&) = delete;

  // Closes the bracket now with these flags; the depth left.
  int end(bool restoreSelection, bool restoreCursor);
  // The flags the destructor will close with.
  void setRestore(bool restoreSelection, bool restoreCursor);

 private:
  bool open_ = false;
  bool restoreSelection_;
  bool restoreCursor_;
};

// Number of open brackets.
int WordOperationDepth();
// The start of an exported call: brackets still open from an earlier call
// are closed (the user's settings put back, refusals ignored) and the depth
// starts from 0 again.
void ResetWordOperations();

// Reads the word processor's user initials; every outermost bracket gives
// them back when it closes (comment insertion changes them). The start-up
// calls it once; the status is not used.
void StoreUserInitials(VormStatus& status);

// Gives the active window back the field-code setting the outermost bracket
// found, when the window's differs; the bracket's close then leaves it.
// Nothing without an open bracket.
// Show-all has no such call: the window a generation's bracket switched it
// on in is the template's, which the run finishes as the report (saved
// under the report's name, the display then switched off) or closes, the
// template opening again in a window of its own; a restore before that
// would show nowhere, and the bracket's close restores it where it stands.
void RestoreSavedFieldCodes();
// The field pass at the end of a generation. A report (`report` true) gets
// its window's field-code setting back (RestoreSavedFieldCodes) and every
// field of its main text updated but form text; a document generated
// within itself also keeps its included pictures and its hidden sequence
// numbers (the sections kept for the next run) as they are
// (UpdateDocumentFields). The word processor's failures are raised.
void FinishFieldPass(bool report);

// The selection remembered when the outermost bracket opened.
void RestoreOperationSelection();
// The cursor at the start of that selection, then one character right and
// one left again.
void RestoreOperationCursor();

// Freezes (`enable` false) or unfreezes the word processor's window unless
// it is in that state already. True when the window changed state.
bool EnableWordWindowUpdates(bool enable);
// Whether the window is frozen by EnableWordWindowUpdates.
bool IsWordWindowFrozen();
// Locks the main window's updates (`enable` false) or releases the lock;
// where no lock can be taken, screen updating is switched instead. True
// when the lock call succeeded, false when screen updating was switched.
bool FreezeWordWindow(bool enable);

namespace vorm::document {

// Forgets the bracket state, the frozen flag and the stored initials. For tests.
void ResetWordOperationState();

}  // namespace vorm::document
