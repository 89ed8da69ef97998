#include "document/cursorhelpers.h"

#include "addin/word/wordapplication.h"
#include "addin/word/wordbasic.h"
#include "addin/word/wordcursor.h"
#include "addin/word/worddocstate.h"
#include "addin/word/wordfields.h"
#include "addin/word/wordformat.h"
#include "addin/word/wordtableinfo.h"
#include "addin/word/wordviews.h"
#include "base/status.h"
#include "document/clipboardkeeper.h"
#include "document/selectionrange.h"
#include "platform/mfc/oledispatch.h"
#include "platform/word/om/application.h"
#include "platform/word/om/selection.h"

namespace {

WordSelectionRange g_savedSelection;

// The Word operations sit below this layer: they get the selection source
// when this layer is in the program (this file is in every program that uses
// the layer's cursor operations).
[[maybe_unused]] const bool g_selectionSourceSet = (SetWordSelectionSource(&GetWordSelection), true);

}  // namespace

void GetWordSelection(Word::SelectionPtr& selection) { selection = CurrentWordApplication()->GetSelection(); }

void SaveSelection(VormStatus& status) { g_savedSelection = WordSelectionRange(status, GetSelectionStart(), GetSelectionEnd()); }

void RestoreSavedSelection(VormStatus& status) { g_savedSelection.select(status); }

void SelectRange(VormStatus&, int start, int end) { SetSelectionRange(start, end); }

void MoveCursorTo(VormStatus&, int position) { SetSelectionRange(position, position); }

int CursorPosition(VormStatus&) { return GetSelectionStart(); }

int SelectionEndPosition() { return GetSelectionEnd(); }

bool HasSelection() { return GetSelectionStart() != GetSelectionEnd(); }

bool GoToTarget(const VormString& target) {
  const LONG before = GetSelectionStart();
  try {
    WordBasicEditGoto(target);
  } catch (const COleDispatchException&) {
    return false;
  } catch (const COleException&) {
    return false;
  }
  return GetSelectionStart() != before;
}

void CopyToClipboard(int& flag) {
  flag = 0;
  KeepUserClipboard();
  CopySelectionToClipboard();
}

void PasteAtSelection(int&) { CurrentWordApplication()->GetSelection()->Paste(); }

VormString GetWordCaption() {
  const _bstr_t caption = CurrentWordApplication()->GetCaption();
  return VormString(caption.length() ? static_cast<const char*>(caption) : "");
}

void HideSelectionText() { SetSelectionHidden(1); }

void ShowSelectionText() { SetSelectionHidden(0); }

bool SelectionInTable() { return SelectionStartColumn() >= 0 && SelectionEndColumn() >= 0; }

bool SelectionInOneColumn() {
  const short start = SelectionStartColumn(), end = SelectionEndColumn();
  return start >= 0 && end >= 0 && start == end;
}

int ColumnAtPosition(int position) {
  const LONG start = GetSelectionStart(), end = GetSelectionEnd();
  SetSelectionRange(position, position);
  const int column = SelectionStartColumn();
  SetSelectionRange(start, end);
  return column;
}

bool PrintPreviewActive() { return IsPrintPreview() != 0; }

void RefreshWordScreen() { CurrentWordApplication()->ScreenRefresh(); }

void ToggleActiveDocumentFlag() {
  if (GetActiveDocumentFlag()) {
    SetActiveDocumentFlag(0);
    SetActiveDocumentFlag(1);
  } else {
    SetActiveDocumentFlag(1);
    SetActiveDocumentFlag(0);
  }
}

void WordLayerNoOp() {}

namespace vorm::document {

void ResetSavedSelection() { g_savedSelection = WordSelectionRange(); }

}  // namespace vorm::document
