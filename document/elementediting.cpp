// The operations of VorWordGenericVormElement that change the document.
#include <iostream>
#include <memory>
#include <utility>

#include "wordops/wordcommands.h"
#include "wordops/wordcommentmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordformat.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "wordops/wordtableinfo.h"
#include "base/messageids.h"
#include "base/status.h"
#include "commands/tableinfotext.h"
#include "document/clipboardkeeper.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "platform/com/comdef.h"

namespace {


// Deletes the one character at `position` (a comment mark takes its comment
// with it).
void DeleteMark(VormStatus& status, int position) {
  SelectRange(status, position, position + 1);
  DeleteAtSelection(1, 1);
}

void DeleteSpan(VormStatus& status, int start, int end) {
  SelectRange(status, start, end);
  if (start < end) DeleteAtSelection(1, 1);
}

// The MASTER text of a REPEAT text: its tag letter replaced by "M".
VormString MasterText(const VormString& text) {
  VormString master = text;
  if (master.isEmpty()) return VormString("M");
  *master.at(0) = 'M';
  return master;
}

// A REPEAT wrapped into a MASTER has one whose text is its own with "M"
// (and, for a table, the TABLEINFO that follows).
bool IsWrappingMaster(const VorWordGenericVormElement& parent, const VormString& repeatText) {
  if (!parent.isMaster()) return false;
  const VormString master = MasterText(repeatText);
  const VormString text = parent.annotationText();
  if (text == master) return true;
  VormString table = master;
  table.append(kTableInfoWord);
  return text.indexOf(table) == 0;
}

bool InTable() { return SelectionIsInTable(); }

// The text of a refusal of the word processor: its description, else the
// error's own message.
VormString WordErrorText(const _com_error& error) {
  const _bstr_t description = error.Description();
  if (description.length() != 0) return VormString(static_cast<const char*>(description));
  return VormString(error.ErrorMessage());
}

}  // namespace

void VorWordGenericVormElement::removeCommand(VormStatus& status, bool wholeSpan) {
  // An empty element stands nowhere: there is nothing of it to delete.
  if (isNull()) {
    reset();
    return;
  }
  WordOperation operation;
  switch (kind_) {
    case MarkerOpen:
      DeleteMark(status, start_);
      break;
    case MarkerDisplay:
      DeleteSpan(status, start_, end_ + 1);
      break;
    case MarkerLimit:
      if (wholeSpan) {
        DeleteSpan(status, start_, end_ + 1);
      } else {
        DeleteMark(status, end_);
        DeleteMark(status, start_);
      }
      break;
    case MarkerRepeat: {
      // Only the MASTER this REPEAT was wrapped in goes with it; any other
      // parent (a LIMIT, the whole document) is no part of the command.
      VormStatus lookup;
      std::unique_ptr<VorWordGenericVormElement> parent(std::as_const(*this).toParent(lookup));
      const bool master = parent && IsWrappingMaster(*parent, annotation_);
      if (wholeSpan) {
        if (master) {
          DeleteSpan(status, parent->start_, parent->end_ + 1);
        } else {
          DeleteSpan(status, start_, end_ + 1);
        }
      } else {
        if (master) DeleteMark(status, parent->end_);
        DeleteMark(status, end_);
        DeleteMark(status, start_);
        if (master) DeleteMark(status, parent->start_);
      }
      break;
    }
    default:
      break;
  }
  reset();
}

void VorWordGenericVormElement::wrapWithRepeat(VormStatus& status, const VormString& storedText) {
  if (kind_ != MarkerSelection) {
    status = VormStatus(kStatusNotAvailableHere, kMsgNotASelection);
    std::cerr << "*** attempt to wrap non-selection element with REPEAT command" << std::endl;
    return;
  }
  WordOperation operation;
  if (SelectionEndsAfterDocument()) InsertTextAfterSelection("\r\n", -1);
  if (InTable() && !SelectionInOneColumn()) {
    const short rows = TableMaxRows();
    if (rows > 2) {
      status = VormStatus(kStatusNotImplemented, kMsgTableTooLong);
      std::cerr << "*** attempt to REPEAT table with more than two rows" << std::endl;
      return;
    }
    if (SelectionStartRow() != SelectionEndRow()) {
      status = VormStatus(kStatusNotImplemented, kMsgRepeatAcrossRows);
      std::cerr << "*** attempt to span REPEAT command across table rows" << std::endl;
      return;
    }
    VormString master = MasterText(storedText);
    master.append(VormString(NewTableInfoText(rows != 1)));
    // The repeated row is no heading row: its copies would all repeat on each page.
    SetSelectionRowOption(false);
    WordOperation rowOperation;
    // No comment can stand at a row's end mark: the ENDMAST goes after it,
    // the ENDREP before it.
    int at = end_;
    MoveCursorTo(status, at);
    if (SelectionAtEndOfRowMark()) ++at;
    InsertCommandComment(status, at, MarkerMaster, true, master);
    at = end_ - 1;
    MoveCursorTo(status, at);
    if (SelectionAtEndOfRowMark()) --at;
    InsertCommandComment(status, at, MarkerRepeat, true, storedText);
    InsertCommandComment(status, start_, MarkerRepeat, false, storedText);
    MoveCursorTo(status, start_);
    if (rows == 2) {
      // The first row stays outside the REPEAT and inside the MASTER.
      MoveSelectionUpBy(5, 1, false);
      GoToTarget("\\Cell");
      MoveSelectionLeft(1, false);
    }
    MoveSelectionLeft(1, false);
    InsertCommandComment(status, GetSelectionStart(), MarkerMaster, false, master);
    return;
  }
  const VormString master = MasterText(storedText);
  InsertCommandComment(status, end_, MarkerMaster, true, master);
  InsertCommandComment(status, end_, MarkerRepeat, true, storedText);
  InsertCommandComment(status, start_, MarkerRepeat, false, storedText);
  InsertCommandComment(status, start_, MarkerMaster, false, master);
  MoveCursorTo(status, start_ + 2);
}

void VorWordGenericVormElement::wrapWithLimit(VormStatus& status, const VormString& storedText) {
  if (kind_ != MarkerSelection) {
    status = VormStatus(kStatusNotAvailableHere, kMsgNotASelection);
    std::cerr << "*** attempt to wrap non-selection element with LIMIT command" << std::endl;
    return;
  }
  WordOperation operation;
  InsertCommandComment(status, end_, MarkerLimit, true, storedText);
  InsertCommandComment(status, start_, MarkerLimit, false, storedText);
}

void VorWordGenericVormElement::setCommandText(VormStatus& status, const VormString& text) {
  SetCommentTextAt(status, start_, text);
  if (kind_ != MarkerOpen) SetCommentTextAt(status, end_, text);
}

void VorWordGenericVormElement::setMasterText(VormStatus& status, const VormString& repeatText) {
  VormString master = MasterText(repeatText);
  const TableInfoPart info = TableInfoIn(annotation_.str());
  if (info.found()) {
    VormString kept = annotation_;
    kept.removeLeading(static_cast<int>(info.at));
    master.append(kept);
  }
  SetCommentTextAt(status, start_, master);
  SetCommentTextAt(status, end_, master);
  if (status.isOk()) annotation_ = master;
}

void VorWordGenericVormElement::setTableCommandText(VormStatus& status, const VormString& text) {
  WordOperation operation;
  setMasterText(status, text);
  VormStatus walk;
  std::unique_ptr<VorWordGenericVormElement> repeat(std::as_const(*this).toLastChild(walk));
  if (repeat) repeat->setCommandText(status, text);
}

void VorWordGenericVormElement::retag(VormStatus& status, int kind, const VormString& text) {
  WordOperation operation;
  // The MASTER a REPEAT was wrapped in carries the REPEAT's text: left
  // behind, it would still hold the old condition and keys.
  std::unique_ptr<VorWordGenericVormElement> master;
  if (kind_ == MarkerRepeat && kind == MarkerRepeat) {
    VormStatus lookup;
    master = std::as_const(*this).toParent(lookup);
    if (master && !IsWrappingMaster(*master, annotation_)) master.reset();
  }
  ReplaceCommandComment(status, end_, kind, true, text);
  ReplaceCommandComment(status, start_, kind, false, text);
  kind_ = kind;
  annotation_ = text;
  if (master && status.isOk()) master->setMasterText(status, text);
}

void VorWordGenericVormElement::retagBeforeEnd(VormStatus& status, int kind, const VormString& text) {
  WordOperation operation;
  ReplaceCommandComment(status, end_ - 2, kind, true, text);
  ReplaceCommandComment(status, start_, kind, false, text);
  MoveSelectionLeft(1, false);
}

void VorWordGenericVormElement::unhide(VormStatus& status) {
  WordOperation operation;
  select(status, false);
  if (!InTable()) {
    const LONG start = GetSelectionStart(), end = GetSelectionEnd();
    MoveSelectionDown(1, true);
    if (GetSelectionEnd() - end != 1 && kind_ != MarkerRepeat) SelectRange(status, start, end);
  }
  SetSelectionHidden(false);
  // The command marks in it stay hidden.
  HideCommentMarks(GetSelectionStart(), GetSelectionEnd());
}

void VorWordGenericVormElement::erase(VormStatus& status) {
  if (isNull()) {
    reset();
    return;
  }
  WordOperation operation;
  select(status, false);
  if (!InTable() || SelectionInOneColumn()) {
    if (HasSelection()) DeleteAtSelection(1, 1);
  } else {
    WordBasicCommand134();
  }
  reset();
  // A paragraph left empty by the deletion goes too.
  const LONG at = GetSelectionStart();
  MoveSelectionDown(1, false);
  MoveSelectionLeft(1, false);
  if (GetSelectionStart() == at) DeleteAtSelection(1, 1);
}

void VorWordGenericVormElement::copyToClipboard(VormStatus& status, bool restore) {
  // Only an outer bracket keeps the user's clipboard content (and gives it
  // back when it closes): the caller copies for its own paste inside it.
  // Called outside any bracket, the copy is the result the caller asked
  // for, and this call's own bracket must not take it away again.
  KeepUserClipboard();
  WordOperation operation;
  const WordSelectionRange remembered = WordSelectionRange::current();
  select(status, false);
  const int start = GetSelectionStart(), end = GetSelectionEnd();
  if (InTable()) {
    const int narrower = SelectionInOneColumn() ? 1 : 0;
    SelectRange(status, start + narrower, end - narrower);
    CopySelectionToClipboard();
  } else {
    // The copy ends in the paragraph mark of the range's last paragraph, so
    // what is pasted keeps that paragraph's formatting.
    MoveCursorTo(status, end);
    MoveSelectionDown(1, false);
    MoveSelectionLeft(1, true);
    if (GetSelectionText() != "\r") {
      MoveSelectionRight(1, false);
      MoveSelectionRight(1, true);
    }
    bool pasted = false;
    try {
      CopySelectionToClipboard();
      MoveCursorTo(status, end);
      PasteIntoSelection();
      pasted = true;
      SelectRange(status, start, end + 1);
      CopySelectionToClipboard();
    } catch (const _com_error& error) {
      // Our copy and paste report a refusal by raising, not through the
      // numbered commands' result code, so the refusal's own text is the
      // one reported. The paragraph mark pasted for the copy goes again:
      // a failed copy leaves the document as it was.
      status = VormStatus(kStatusWordProcessorError, WordErrorText(error));
      if (pasted) {
        SelectRange(status, end, end + 1);
        DeleteAtSelection(1, 1);
      }
      if (restore) remembered.select(status);
      return;
    }
    SelectRange(status, end, end + 1);
    DeleteAtSelection(1, 1);
  }
  if (restore) remembered.select(status);
}

void VorWordGenericVormElement::setValueText(VormStatus& status, const VormString& text, bool paste) {
  WordOperation operation;
  ReplaceFieldText(status, start_, end_, text, paste);
  if (!status.isOk()) return;
  valueText_ = text;
  MoveCursorTo(status, start_);
  end_ = GetNextCommentStart();
}

void VorWordGenericVormElement::refreshFromCursor(VormStatus& status) {
  std::unique_ptr<VorWordGenericVormElement> element(ElementFromStartMarkerAtCursor(status));
  if (element) {
    *this = *element;
  } else {
    reset();
  }
}

VormGraphic VorWordGenericVormElement::graphic(VormStatus& status) {
  if (graphicState_ != 1) return VormGraphic();
  WordOperation operation;
  graphic_.setRange(valueRange());
  return graphic_.graphic(status);
}

void VorWordGenericVormElement::insertPlaceholder(VormStatus& status, const GraphicSize& size) {
  WordOperation operation;
  VormWordGraphicObject::insertPlaceholder(status, size, valueRange());
  MoveCursorTo(status, start_);
  refreshFromCursor(status);
}

void VorWordGenericVormElement::setGraphicSize(VormStatus& status, const GraphicSize& size) {
  WordOperation operation;
  graphic_.setRange(valueRange());
  graphic_.setSize(status, size);
}
