/*
 * Reads and moves Word's live selection, and wraps the clipboard, table and view calls that
 * editing code needs. Many functions hand over to a single Word call; the others save the
 * selection, look at another position and come back, or turn a refusal by Word into a plain
 * answer. SaveSelection and RestoreSavedSelection share one saved range for the whole process, so
 * a second save overwrites the first and saves cannot be nested.
 */
#include "document/cursorhelpers.h"

#include "wordops/wordapplication.h"
#include "wordops/wordbasic.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/wordfields.h"
#include "wordops/wordformat.h"
#include "wordops/wordtableinfo.h"
#include "wordops/wordviews.h"
#include "base/status.h"
#include "document/clipboardkeeper.h"
#include "document/selectionrange.h"
#include "platform/mfc/oledispatch.h"
#include "platform/word/om/application.h"
#include "platform/word/om/selection.h"

namespace {

WordSelectionRange g_savedSelection;

}  // namespace

void SaveSelection(VormStatus& status) { g_savedSelection = WordSelectionRange(status, GetSelectionStart(), GetSelectionEnd()); }

void RestoreSavedSelection(VormStatus& status) { g_savedSelection.select(status); }

void SelectRange(VormStatus&, int start, int end) { SetSelectionRange(start, end); }

void MoveCursorTo(VormStatus&, int position) { SetSelectionRange(position, position); }

int CursorPosition(VormStatus&) { return GetSelectionStart(); }

int SelectionEndPosition() { return GetSelectionEnd(); }

bool HasSelection() { return GetSelectionStart() != GetSelectionEnd(); }

bool GoToTarget(const VormString& target) {
  const LONG before = GetSelectionStart();
  // A refused target is answered as "did not move", not raised: the answer
  // is the whole question its callers ask (is there a further table, a cell,
  // the document's end), the cursor stays where it stood, and a missing
  // bookmark must not end a whole generation or edit with a general error.
  try {
    WordBasicEditGoto(target);
  } catch (const COleDispatchException&) {
    return false;
  } catch (const COleException&) {
    return false;
  }
  // False also when the target is where the cursor already stands, such as "\StartOfDoc" with the
  // cursor at 0. Callers learn whether it moved, not whether the target exists.
  return GetSelectionStart() != before;
}

void CopyToClipboard(bool& flag) {
  flag = false;
  // Must come before the copy, which overwrites what the user had on the clipboard.
  KeepUserClipboard();
  CopySelectionToClipboard();
}

void PasteAtSelection(bool&) { CurrentWordApplication()->GetSelection()->Paste(); }

VormString GetWordCaption() {
  const _bstr_t caption = CurrentWordApplication()->GetCaption();
  // An empty _bstr_t can convert to a null character pointer, so the length is tested before the
  // conversion.
  return VormString(caption.length() ? static_cast<const char*>(caption) : "");
}

void HideSelectionText() { SetSelectionHidden(true); }

void ShowSelectionText() { SetSelectionHidden(false); }

bool SelectionInTable() { return SelectionStartColumn() >= 0 && SelectionEndColumn() >= 0; }

bool SelectionInOneColumn() {
  const short start = SelectionStartColumn(), end = SelectionEndColumn();
  // Equal columns alone would not do: with both ends outside a table the two negative values could
  // match as well.
  return start >= 0 && end >= 0 && start == end;
}

int ColumnAtPosition(int position) {
  const LONG start = GetSelectionStart(), end = GetSelectionEnd();
  // The column can only be read from the selection, so the cursor visits the position and the old
  // range is set again afterwards.
  SetSelectionRange(position, position);
  const int column = SelectionStartColumn();
  SetSelectionRange(start, end);
  return column;
}

bool PrintPreviewActive() { return IsPrintPreview(); }

void RefreshWordScreen() { CurrentWordApplication()->ScreenRefresh(); }

void ToggleActiveDocumentFlag() {
  if (GetActiveDocumentFlag()) {
    SetActiveDocumentFlag(false);
    SetActiveDocumentFlag(true);
  } else {
    SetActiveDocumentFlag(true);
    SetActiveDocumentFlag(false);
  }
}

void WordLayerNoOp() {}

namespace vorm::document {

void ResetSavedSelection() { g_savedSelection = WordSelectionRange(); }

}  // namespace vorm::document
