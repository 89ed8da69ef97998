/*
 * Works out which command the cursor or selection designates and answers questions built on that.
 * FindElementAtCursor picks one of two searches, each of which delivers a start and an end marker,
 * and builds the element from the pair. The lookup moves the selection as part of its result, so
 * functions that must leave the selection as it was remember it first and select it again.
 * PrepareSelectionForCommand goes before an add, and its result then goes to one of the two
 * removal functions, depending on whether the add wrote a command.
 */
#include "document/elementlookup.h"

#include <memory>

#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "base/messageids.h"
#include "base/status.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/marker.h"
#include "document/selectionrange.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"

namespace {


// A reviewer's note (a mark of no command type) is no command: the lookup
// passes over it. Taken as a start mark it would find no partner, and the
// cursor after any note would then lie in no command at all.
bool IsReviewerNote(const VormWordMarker& marker) { return marker.type() == MarkerNone && marker.position() >= 0; }

bool StepBackToCommand(VormWordMarker& marker, VormStatus& status) {
  do {
    if (!marker.stepBack(status)) return false;
  } while (IsReviewerNote(marker));
  return true;
}

// The last command mark before the cursor; none: kStatusNothingFurther
// (kMsgNoFurtherComment).
VormWordMarker PreviousCommandMarker(VormStatus& status) {
  VormWordMarker marker = PreviousMarkerFromCursor(status);
  // A marker with a negative position does not count as a note, so finding no mark at all passes
  // straight through to the caller.
  if (IsReviewerNote(marker) && !StepBackToCommand(marker, status)) {
    status = VormStatus(kStatusNothingFurther, kMsgNoFurtherComment);
    return VormWordMarker();
  }
  return marker;
}

// The element a bare cursor at `position` lies in; OPEN commands, which hold
// no region, stand for the region around them.
std::unique_ptr<VorWordGenericVormElement> RegionAt(int position) {
  VormStatus status;
  int mode = 2;
  MoveCursorTo(status, position);
  std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, false, mode));
  // Moving to an OPEN's own start puts the cursor before its mark, so each round looks further
  // back until it reaches a region or nothing.
  while (element && status.isOk() && element->isConnector()) {
    MoveCursorTo(status, element->startPosition());
    element = FindElementAtCursor(status, 0, true, false, mode);
  }
  if (!status.isOk()) element.reset();
  return element;
}

}  // namespace

std::unique_ptr<VorWordGenericVormElement> FindElementAtCursor(VormStatus& status, int, bool bareCursorAllowed,
                                                               bool selectionAllowed, int& mode) {
  mode = 2;
  if (PrintPreviewActive()) {
    status = VormStatus(kStatusNotAvailableHere, kMsgPrintPreview);
    return nullptr;
  }
  const bool selection = HasSelection();
  if (!bareCursorAllowed && !selection) {
    status = VormStatus(kStatusSelectionRequired, kMsgSelectionRequired);
    return nullptr;
  }
  if (!selectionAllowed && selection) {
    status = VormStatus(kStatusSelectionNotAllowed, kMsgSelectionNotAllowed);
    return nullptr;
  }
  // Set before the search, so a search that fails still reports 0 or 1; 2 is left for the refusals
  // above.
  mode = selection ? 0 : 1;
  WordOperation operation;
  VormWordMarker start, end;
  if (selection) {
    SelectionSearch(status, start, end);
  } else {
    BareCursorSearch(status, start, end);
  }
  std::unique_ptr<VorWordGenericVormElement> element;
  if (status.isOk()) {
    VormWordDocument document;
    VormStatus lookup;
    ActiveRegisteredDocument(document, lookup);
    element = std::make_unique<VorWordGenericVormElement>(status, document.documentId(), start, end);
    if (status.isOk()) {
      if (selection) {
        element->select(status, false);
      } else {
        MoveCursorTo(status, element->startPosition() + 1);
      }
    }
  }
  // Callers must test the status as well as the pointer: a failure after the element was built
  // still returns it.
  if (!status.isOk()) status = VormStatus(kStatusNothingFound, kMsgNoElementFound);
  operation.end(false, false);
  return element;
}

void SelectionSearch(VormStatus& status, VormWordMarker& start, VormWordMarker& end) {
  const WordSelectionRange selection = WordSelectionRange::current();
  VormWordMarker mark = MarkerAtCursor(status);
  if (!mark.isEmpty()) {
    if (mark.side() == MarkerEnd) {
      status = VormStatus(kStatusNothingFound, kMsgSelectionAtEndMark);
      return;
    }
    if (mark.type() == MarkerOpen) {
      // An OPEN has a single mark, one character wide: with the mark at 12, only a selection
      // ending at 13 designates it, and a longer one becomes a plain selection.
      if (selection.end() == mark.position() + 1) {
        start = mark;
        end = mark;
        return;
      }
    } else {
      VormWordMarker match = mark.findMatchingMarker(status);
      if (!match.isEmpty() && status.isOk()) {
        start = mark;
        end = match;
        return;
      }
    }
  }
  // No command starts here: the selection itself is the element.
  status = OkStatus();
  start = VormWordMarker(selection.start(), MarkerStart);
  end = VormWordMarker(selection.end(), MarkerEnd);
}

void BareCursorSearch(VormStatus& status, VormWordMarker& start, VormWordMarker& end) {
  VormWordMarker q = PreviousCommandMarker(status);
  if (q.position() < 0) {
    // Before the first comment: the whole document.
    status = OkStatus();
    SelectWholeStory();
    start = VormWordMarker(GetSelectionStart(), MarkerStart);
    end = VormWordMarker(GetSelectionEnd() - 1, MarkerEnd);
    return;
  }
  // Complete commands before the cursor are passed over.
  while (q.side() == MarkerEnd && status.isOk()) {
    // Jumping to the start of a complete command and then one command mark further back climbs out
    // of it. With a REPEAT from 5 to 40 around a LIMIT from 10 to 20 and the cursor at 25, the
    // search goes from 20 to 10, then to 5, and stops at the REPEAT.
    q = q.findMatchingMarker(status);
    if (!status.isOk()) return;
    // Running out of marks here is a failure: a cursor behind a complete command with no mark
    // before it gets no element, not the whole document.
    if (!StepBackToCommand(q, status)) {
      status = VormStatus(kStatusNothingFurther, kMsgNoFurtherComment);
      return;
    }
  }
  if (!status.isOk()) return;
  start = q;
  // An OPEN is its own end, so a cursor right after one designates the OPEN and not the region
  // around it.
  end = q.type() == MarkerOpen ? q : q.findMatchingMarker(status);
}

bool CursorIsInCommand() {
  WordOperation operation;
  const WordSelectionRange remembered = WordSelectionRange::current();
  VormStatus status;
  int mode = 2;
  std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, true, mode));
  // The lookup selects what it finds, so an unchanged selection was already exactly that command.
  // For a command starting at 10 a bare cursor ends at 11; one that stood at 15 has moved, which
  // gives false.
  const bool inCommand =
      status.isOk() && element && !element->isSelection() && WordSelectionRange::current() == remembered;
  operation.end(true, false);
  remembered.select(status);
  return inCommand;
}

CommandPadding PrepareSelectionForCommand() {
  WordOperation operation;
  const WordSelectionRange remembered = WordSelectionRange::current();
  VormStatus status;
  int mode = 2;
  std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, true, mode));
  if (status.isOk() && element && !element->isSelection() && GetSelectionStart() == remembered.start()) {
    CommandPadding padding;
    Word::CommentsPtr marks;
    GetCommentsInRange(marks, remembered.start(), remembered.start() + 1);
    if (marks && marks->GetCount() > 0) padding.command = marks->Item(1);
    MoveCursorTo(status, remembered.start());
    InsertText(" ");
    // The blank pushes the command one place on: a selection from 10 to 30 becomes 10 to 31, with
    // the blank at 10 and the command from 11.
    SelectRange(status, remembered.start(), remembered.end() + 1);
    operation.end(false, false);
    padding.blank = remembered.start();
    return padding;
  }
  operation.end(true, false);
  remembered.select(status);
  return CommandPadding{};
}

void RemoveCommandPadding(const CommandPadding& padding) {
  const long blank = padding.blank;
  if (blank < 0 || GetDocumentRangeText(blank, blank + 1).str() != " ") return;
  WordOperation operation;
  // Read before the blank is selected; with the blank at 10, an end of 31 comes back as 30.
  const LONG end = GetSelectionEnd();
  VormStatus status;
  SelectRange(status, static_cast<int>(blank), static_cast<int>(blank) + 1);
  DeleteAtSelection(1, 1);
  // The selection ran to the end of the command after the blank.
  SelectRange(status, static_cast<int>(blank), static_cast<int>(end > blank ? end - 1 : blank));
  operation.end(false, false);
}

void RemoveCommandPaddingAfterAdd(const CommandPadding& padding) {
  if (padding.blank < 0 || !padding.command) return;
  // The blank stands right before the selected command's mark, which the
  // new command's marks may have moved.
  const long blank = padding.command->GetReference()->GetStart() - 1;
  if (blank < 0 || GetDocumentRangeText(blank, blank + 1).str() != " ") return;
  WordOperation operation;
  const LONG start = GetSelectionStart(), end = GetSelectionEnd();
  VormStatus status;
  SelectRange(status, static_cast<int>(blank), static_cast<int>(blank) + 1);
  DeleteAtSelection(1, 1);
  // Positions past the blank move back by one: with the blank at 14, a start of 12 stays and an
  // end of 40 becomes 39.
  const auto shifted = [blank](LONG position) { return static_cast<int>(position > blank ? position - 1 : position); };
  SelectRange(status, shifted(start), shifted(end));
  operation.end(false, false);
}

bool SelectionFitsOneElement() {
  WordOperation operation;
  const WordSelectionRange remembered = WordSelectionRange::current();
  bool fits = true;
  // No region at the start, or a failed lookup there, leaves the answer true without looking at
  // the end.
  std::unique_ptr<VorWordGenericVormElement> atStart = RegionAt(remembered.start());
  if (atStart) {
    if (atStart->isMaster() && (remembered.start() == atStart->startPosition() + 1 ||
                                remembered.end() == atStart->endPosition() + 1)) {
      fits = false;
    } else if (atStart->isField()) {
      // A selection that starts inside a DISPLAY takes no command around it,
      // wherever it ends: a command cannot stand inside a DISPLAY's value.
      fits = false;
    } else {
      std::unique_ptr<VorWordGenericVormElement> atEnd = RegionAt(remembered.end());
      fits = atEnd && *atStart == *atEnd;
    }
  }
  operation.end(false, false);
  VormStatus ignored;
  remembered.select(ignored);
  return fits;
}

bool SelectionInDisplay() {
  WordOperation operation(true, false);
  VormStatus status;
  int mode = 2;
  // A real selection is refused by the lookup, so the answer is then false.
  std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, false, mode));
  const bool inDisplay = status.isOk() && element && element->isField();
  operation.end(true, false);
  return inDisplay;
}

// On true the selection stays collapsed; only a refusal brings the old range back.
bool CollapseForSection() {
  const WordSelectionRange remembered = WordSelectionRange::current();
  CollapseSelectionToStart();
  if (WordBasicTest49164() != 0) return true;
  VormStatus ignored;
  remembered.select(ignored);
  return false;
}
