// EditorLauncher; see editorlauncher.h.
#include "edit/launcher/editorlauncher.h"

#include "base/messageids.h"
#include "base/status.h"
#include "document/cursorhelpers.h"
#include "document/elementlookup.h"
#include "domains/domainhandle.h"
#include "edit/display/fieldeditor.h"
#include "edit/limit/stipulatoreditor.h"
#include "edit/open/connectoreditor.h"
#include "edit/repeat/replicatoreditor.h"
#include "ui/dialogs/commanddialogs.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordmoves.h"
#include "wordops/wordtableinfo.h"

namespace {

// Word's text holds a paragraph end as a lone carriage return, so the same constant serves to
// insert a mark and to recognise one that TextAt has read.
constexpr const char* kParagraphMark = "\r";
constexpr const char* kBlank = " ";
constexpr long kCharacterUnit = 1;

// Reading goes through the selection, which is left on the range that was read. A caller that
// still needs the earlier selection has to set it again, as prepareRegionSelection and
// finishRegionSelection do.
VormString TextAt(long start, long end) {
  SetSelectionRange(start, end);
  return GetSelectionText();
}

// A DISPLAY in one column of a table stays in its cell's line.
bool SelectionInOneTableColumn() { return SelectionIsInTable() && SelectionStartColumn() == SelectionEndColumn(); }

// The selection is collapsed to the position first, so the text goes in there and replaces
// nothing. Everything behind the position shifts by the text's length, which the callers add to
// their own offsets.
void InsertAt(long position, const char* text) {
  SetSelectionRange(position, position);
  InsertTextAfterSelection(VormString(text), 0);
}

// Takes the blank at the position out of the document itself: the user's
// clipboard keeps what the user put there.
void RemoveBlankAt(long position) {
  SetSelectionRange(position, position + 1);
  DeleteAtSelection(kCharacterUnit, 1);
}

}  // namespace

EditorLauncher::EditorLauncher() = default;
EditorLauncher::~EditorLauncher() = default;

int EditorLauncher::runConnectorEditor(int promptMode, CWnd* parent) {
  VormConnectorEditor editor(promptMode, parent);
  return editor.run();
}

int EditorLauncher::runFieldEditor(CWnd* parent) {
  VormFieldEditor editor(parent);
  return editor.run();
}
int EditorLauncher::runStipulatorEditor(CWnd* parent) {
  VormStipulatorEditor editor(parent);
  return editor.run();
}

// Brackets an editor between the two selection steps, which share region_; a second region must
// not be started from inside run, because its preparation would overwrite that state. A result
// other than 1 and a thrown VormStatus are undone the same way. Other exceptions pass through
// without the finishing step.
int EditorLauncher::addRegion(RegionKind kind, const std::function<int()>& run) {
  prepareRegionSelection();
  int result = 0;
  try {
    result = run();
  } catch (const VormStatus&) {
    // A refusing editor leaves the text as a cancelled one does.
    finishRegionSelection(0, kind);
    throw;
  }
  finishRegionSelection(result, kind);
  return result;
}

int EditorLauncher::addLimitCommand(CWnd* parent) {
  return addRegion(RegionKind::Limit, [&] { return runStipulatorEditor(parent); });
}

int EditorLauncher::addSpecialLimit(bool omit) {
  // No dialog is run here: buildSpecial works from the cursor's element alone, and its bool
  // becomes the 1 or 0 that finishRegionSelection expects.
  return addRegion(RegionKind::Limit, [omit] { return VormStipulatorEditor(nullptr).buildSpecial(omit) ? 1 : 0; });
}

int EditorLauncher::runReplicatorEditor(CWnd* parent) {
  VormReplicatorEditor editor(parent);
  return editor.run();
}

int EditorLauncher::addRepeatCommand(CWnd* parent) {
  return addRegion(RegionKind::Repeat, [&] { return runReplicatorEditor(parent); });
}

int EditorLauncher::addOpenCommand(CWnd* parent) {
  const int result = runConnectorEditor(kPromptNone, parent);
  // The mark goes in at the selection the editor leaves behind, and only after OK, so a cancelled
  // OPEN adds no empty paragraph.
  if (result == 1) InsertTextAfterSelection(VormString(kParagraphMark), 0);
  return result;
}

int EditorLauncher::addDisplayCommand(CWnd* parent) {
  const int result = runFieldEditor(parent);
  if (result == 1) InsertTextAfterSelection(VormString(kParagraphMark), 0);
  return result;
}

int EditorLauncher::addCommand() {
  const int kind = CommandKindChooser().run();
  switch (kind) {
    case kAddOpen:
      return addOpenCommand(nullptr);
    case kAddCancelled:
      return 0;
    case kAddDisplay:
      // Inside one table column the editor is run directly, because addDisplayCommand would add a
      // paragraph mark and so break the cell's line. A selection across several columns takes the
      // ordinary way.
      return SelectionInOneTableColumn() ? runFieldEditor(nullptr) : addDisplayCommand(nullptr);
    case kAddRepeat:
      return SelectionIsInTable() ? addRepeatInTable() : addRepeatCommand(nullptr);
    case kAddOmit:
    case kAddOtherwise:
      return addSpecialLimit(kind == kAddOmit);
    default:
      return addLimitCommand(nullptr);
  }
}

void EditorLauncher::selectBlankAtCursor() {
  if (GetSelectionStart() != GetSelectionEnd()) return;
  InsertTextAfterSelection(VormString(kBlank), -1);
}

int EditorLauncher::addRepeatInTable() {
  // Must be noted before selectBlankAtCursor, which turns an empty selection into one of a single
  // blank; afterwards the two cases look alike and a user's own character could be deleted.
  const bool blank = GetSelectionStart() == GetSelectionEnd();
  selectBlankAtCursor();
  // Read after the blank went in and before the editor runs, so the blank can still be found if
  // the editor moves the selection.
  const long at = GetSelectionStart();
  int result = 0;
  try {
    result = runReplicatorEditor(nullptr);
  } catch (const VormStatus&) {
    if (blank) RemoveBlankAt(at);
    throw;
  }
  // A REPEAT that was not added leaves the cell as it was, as every add
  // does: the blank was only there for the region to enclose.
  if (result != 1 && blank) RemoveBlankAt(at);
  return result;
}

int EditorLauncher::confirmDeleteOpen(CWnd* parent) { return DeleteConfirmation(kMsgDeleteOpenTitle).run(parent); }
int EditorLauncher::confirmDeleteDisplay(CWnd* parent) {
  return DeleteConfirmation(kMsgDeleteDisplayTitle).run(parent);
}
int EditorLauncher::confirmDeleteRepeat(CWnd* parent) { return DeleteConfirmation(kMsgDeleteRepeatTitle).run(parent); }
int EditorLauncher::confirmDeleteLimit(CWnd* parent) { return DeleteConfirmation(kMsgDeleteLimitTitle).run(parent); }

// Leaves selected what the editor will enclose and records in region_ what finishRegionSelection
// has to undo. There are three cases: a bare cursor gets a blank, a selection for which
// CursorIsInCommand answers true is widened by a blank in front, and any other selection is taken
// as it stands.
void EditorLauncher::prepareRegionSelection() {
  long start = GetSelectionStart(), end = GetSelectionEnd();
  region_ = RegionSelection{};
  region_.hadSelection = start != end;
  if (!region_.hadSelection) {
    // A blank for the region to enclose; it goes again afterwards.
    InsertTextAfterSelection(VormString(kBlank), 0);
    // Extends the selection back over the blank just inserted, so that the region has one
    // character to enclose.
    MoveSelectionLeft(1, true);
  } else if (CursorIsInCommand()) {
    // Both ends are read again after CursorIsInCommand, so the arithmetic below rests on the
    // selection as that call leaves it.
    start = GetSelectionStart();
    end = GetSelectionEnd();
    // A command at the very start has nothing before it: it gets a blank too.
    const bool blankBefore = start > 0 && TextAt(start - 1, start).str() == kBlank;
    // TextAt has moved the selection, so both branches set it anew. With a command at 10 to 20, a
    // blank at 9 gives the selection 9 to 20. Without one, a blank is inserted at 10, the command
    // moves to 11 to 21, and 10 to 21 is selected.
    if (blankBefore) {
      SetSelectionRange(start - 1, end);
    } else {
      InsertAt(start, kBlank);
      SetSelectionRange(start, end + 1);
      // Set only for a blank inserted here; one that already stood before the command belongs to
      // the user's text and stays.
      region_.paddedBlank = true;
    }
  }
  // Counts a padded blank too, which is why finishRegionSelection shortens its end by one when it
  // removes that blank.
  region_.length = GetSelectionEnd() - GetSelectionStart();
}

// Expects the selection to start at the region's first enclosed character, since every position is
// counted from there. The value extra is how many characters are stepped over after the enclosed
// text before the outer paragraph mark: 2 for a REPEAT, 1 for a LIMIT.
void EditorLauncher::finishRegionSelection(int result, RegionKind kind) {
  const long extra = kind == RegionKind::Repeat ? 2 : 1;
  const long p = GetSelectionStart();
  if (!region_.hadSelection) {
    // The blank is removed whatever the result, as it only gave the editor something to enclose.
    RemoveBlankAt(p);
    if (result == 1) {
      // Steps out of the now empty region, adds the mark behind it and returns. For a LIMIT at p
      // the cursor goes to p + 1, stands at p + 2 after the mark, and moves 2 left to p; for a
      // REPEAT it is p + 2, p + 3 and 3 left.
      MoveSelectionRightBy(kCharacterUnit, extra, false);
      InsertTextAfterSelection(VormString(kParagraphMark), 0);
      MoveSelectionLeft(static_cast<short>(extra + 1), false);
    }
    return;
  }
  // For example, a LIMIT with p = 30, length 12 and a padded blank: end is 42, then 41 once the
  // blank is gone. A mark inserted at 41 makes it 42, extra makes it 43, and the outer mark is
  // looked for at 43.
  long end = p + region_.length;
  if (result != 1) {
    if (region_.paddedBlank) {
      RemoveBlankAt(p);
    }
    return;
  }
  if (region_.paddedBlank) {
    RemoveBlankAt(p);
    --end;
  }
  // The enclosed text has to end in a paragraph mark; a selection that already took in its own
  // mark gets no second one.
  if (TextAt(end - 1, end).str() != kParagraphMark) {
    InsertAt(end, kParagraphMark);
    ++end;
  }
  end += extra;
  if (TextAt(end, end + 1).str() != kParagraphMark) InsertAt(end, kParagraphMark);
  // The checks and insertions above moved the selection, so the cursor is put back at the start of
  // the region's text.
  SetSelectionRange(p, p);
}

void EditorLauncher::refreshDomains() { CleanAllDomains(); }
