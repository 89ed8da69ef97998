/*
 * Treats the comment marks in a Word document as a tree of commands. The tree is not stored: each
 * step moves the cursor, reads a neighbouring mark and builds an element from it and its partner.
 * Marks come in pairs, except for an OPEN command, which has one. The navigation methods overwrite
 * the element with its neighbour or reset it, and their const versions run the same step on a
 * copy. The factories at the end read the mark at the cursor, so the cursor must be placed before
 * they are called.
 */
#include "document/wordelement.h"

#include <iostream>
#include <memory>

#include "wordops/wordcommands.h"
#include "wordops/wordcommentmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/wordfonts.h"
#include "wordops/wordformat.h"
#include "wordops/wordmoves.h"
#include "wordops/wordtableinfo.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/elementreference.h"
#include "document/wordoperation.h"
#include "platform/word/om/font.h"

namespace {

constexpr LONG kBlue = 0xFF0000;

int ActiveDocumentId() {
  VormStatus ignored;
  VormWordDocument document;
  ActiveRegisteredDocument(document, ignored);
  return document.documentId();
}

// The kind a stored command's tag letter gives.
int KindOfTag(const VormString& text) {
  // The first character alone decides, and its letter case counts: Q1 gives MarkerRepeat, while q1
  // and an empty text give MarkerNone.
  switch (text.isEmpty() ? '\0' : text.c_str()[0]) {
    case 'C': case 'N': return MarkerOpen;
    case 'F': case 'X': return MarkerDisplay;
    case 'M': return MarkerMaster;
    case 'Q': case 'R': return MarkerRepeat;
    case 'S': return MarkerLimit;
    default: return MarkerNone;
  }
}

// Comments that carry no command (a reviewer's note: a marker of no type
// that stands somewhere) are no part of the command tree: the walk passes
// over them. Read as a command, a note finds no partner, and the walk would
// stop at the first note with a missing end marker.
bool IsReviewerNote(const VormWordMarker& marker) { return marker.type() == MarkerNone && marker.position() >= 0; }

// The loop relies on each call moving on from the cursor. It ends at a command's mark or when no
// mark is left, since a marker without a position is not a note.
VormWordMarker NextCommandMarker(VormStatus& status) {
  VormWordMarker marker = NextMarkerFromCursor(status);
  while (IsReviewerNote(marker)) marker = NextMarkerFromCursor(status);
  return marker;
}

VormWordMarker PreviousCommandMarker(VormStatus& status) {
  VormWordMarker marker = PreviousMarkerFromCursor(status);
  while (IsReviewerNote(marker)) marker = PreviousMarkerFromCursor(status);
  return marker;
}

void LogUnpaired(const char* what, VormWordMarker& marker) {
  VormStatus ignored;
  std::cerr << "### Element is missing " << what << " marker!  Annotation: " << marker.markText() << " "
            << marker.text(ignored) << std::endl;
}

}  // namespace

VorWordGenericVormElement::VorWordGenericVormElement() = default;

VorWordGenericVormElement::VorWordGenericVormElement(VormStatus& status, int documentId, VormWordMarker& start,
                                                     VormWordMarker& end) {
  documentId_ = documentId;
  start_ = start.position();
  annotation_ = start.text(status);
  kind_ = start.type();
  // An OPEN command has a single mark, so its start and end coincide; other kinds end at their
  // second mark.
  end_ = kind_ == MarkerOpen ? start_ : end.position();
  if (kind_ != MarkerDisplay) return;
  valueText_ = TextBetweenMarkers(status, start, end);
  // The value lies between the marks: with marks at 10 and 20 it runs from 11 up to 20. Marks at
  // 10 and 11 enclose nothing, and the picture test is skipped.
  if (start_ + 1 < end_ && RangeHasPicture(start_ + 1, end_)) {
    graphicState_ = 1;
    VormString fileName;
    VormStatus lookup;
    DocumentMapNameOf(fileName, lookup, documentId_);
    graphic_ = VormWordGraphicObject(fileName, valueText_, valueRange());
  } else {
    graphicState_ = 0;
  }
}

VorWordGenericVormElement::VorWordGenericVormElement(VormStatus& status, const VormString& reference, int, int, int,
                                                     int, int, int) {
  int ignoredId = 0;
  // The position is that of the command's start mark; the six numbers are not read. When no
  // command is found there, the object stays empty and status tells why.
  const int position = SplitElementReference(status, reference, ignoredId);
  if (!status.isOk()) return;
  WordOperation operation;
  MoveCursorTo(status, position);
  std::unique_ptr<VorWordGenericVormElement> found(ElementFromStartMarkerAtCursor(status));
  if (found) *this = *found;
  operation.end(false, false);
}

VorWordGenericVormElement::VorWordGenericVormElement(VormStatus& status, const VormString& storedText) {
  RestoreOperationSelection();
  const int start = GetSelectionStart();
  if (SelectionTableCount()) {
    GoToTarget("\\Cell");
    MoveSelectionRight(1, true);
    // Word's end-of-cell mark reads as two characters, so a length above 2 means that the cell has
    // content of its own, and the selection goes back to where it was. In an empty cell the font
    // is reset instead.
    if (GetSelectionText().length() > 2) {
      RestoreOperationSelection();
    } else {
      ResetSelectionFont();
    }
  }
  const int kind = KindOfTag(storedText);
  InsertCommandComment(status, start, kind, false, storedText);
  if (kind == MarkerDisplay) {
    InsertTextAfterSelection("<new field>", -1);
    Word::FontPtr font = GetSelectionFont();
    font->PutHidden(0);
    font->PutColor(kBlue);
    // Goes in after the placeholder, at the end of the selection, so that the two marks enclose
    // the new text.
    InsertCommandComment(status, GetSelectionEnd(), MarkerDisplay, true, storedText);
  }
  MoveCursorTo(status, start);
  if (EnvironmentVariable("DebugArea").getValue() == "DOCWORD") {
    ShowMessage(("myElementStartPos: " + IntToString(start).str()).c_str(), 0);
    ShowMessage(("Current Position: " + IntToString(static_cast<int>(GetSelectionStart())).str()).c_str(), 0);
    const VormString mark = GetCommentMarkAtCursor();
    ShowMessage(("Annotation Ref: " + mark.str()).c_str(), 0);
    ShowMessage(("Annotation Text: " + AnnotationTextAtCursor().str()).c_str(), 0);
  }
  std::unique_ptr<VorWordGenericVormElement> made(ElementFromStartMarkerAtCursor(status));
  if (made) {
    *this = *made;
  } else {
    reset();
  }
}

VorWordGenericVormElement::~VorWordGenericVormElement() = default;

UniqueId VorWordGenericVormElement::staticClassId() {
  static const UniqueId id;
  return id;
}

// The document id is not compared, so equality is meaningful among elements of one document, which
// is how toParent uses it.
bool VorWordGenericVormElement::operator==(const VorWordGenericVormElement& other) const {
  return kind_ == other.kind_ && start_ == other.start_ && annotation_ == other.annotation_ && end_ == other.end_;
}

UniqueId VorWordGenericVormElement::classId() const { return staticClassId(); }

// Gives a reference such as report.doc@120, made of the document's name and the start position.
// Without a name in the map the result is empty, not a bare @120.
VormString VorWordGenericVormElement::doWriteImage(VormStatus& status) {
  VormString name;
  DocumentMapNameOf(name, status, documentId_);
  if (name.isEmpty()) return name;
  name.append("@");
  name.append(IntToString(start_));
  return name;
}

VormString VorWordGenericVormElement::doImage(VormStatus&) { return GetDocumentTextRange(start_, end_); }

VormString VorWordGenericVormElement::doParaNumber(VormStatus&) { return VormString(); }

VormString VorWordGenericVormElement::doHeading(VormStatus&) {
  // Everything after the first equals sign counts: Q1=a=b gives a=b, and a text without the sign
  // is returned whole.
  const int equals = annotation_.indexOf('=');
  if (equals < 0) return annotation_;
  VormString heading = annotation_;
  heading.removeLeading(equals + 1);
  return heading;
}

void VorWordGenericVormElement::select(VormStatus& status, bool flag) {
  WordOperation operation;
  if (flag != 0) {
    MoveCursorTo(status, start_);
    MoveSelectionRight(1, false);
    MoveSelectionLeft(1, false);
  }
  // The added 1 takes the end mark itself into the selection: a command with marks at 10 and 20 is
  // selected from 10 up to 21. A plain selection has no end mark to include.
  SelectRange(status, start_, kind_ == MarkerSelection ? end_ : end_ + 1);
  if (flag != 0) RefreshWordScreen();
  operation.end(false, false);
}

// The navigation methods use this to say that there is no such element. Status can still be ok
// then, as after toNextSibling on a last child, so callers have to test isNull as well.
void VorWordGenericVormElement::reset() {
  documentId_ = 0;
  kind_ = MarkerNone;
  start_ = 0;
  end_ = 0;
  annotation_.clear();
  valueText_.clear();
  graphicState_ = 3;
  graphic_.reset();
}

void VorWordGenericVormElement::dumpImage() {
  std::cout << "VorWordGenericVormElement::dumpImage() called, but not defined" << std::endl;
}

WordSelectionRange VorWordGenericVormElement::valueRange() const {
  VormStatus ignored;
  return WordSelectionRange(ignored, start_ + 1, end_);
}

// ---- navigation ----

void VorWordGenericVormElement::toFirstChild(VormStatus& status) {
  status = OkStatus();
  WordOperation operation;
  MoveCursorTo(status, start_);
  VormWordMarker candidate;
  if (kind_ == MarkerSelection && start_ == 0) {
    // A mark at the very start is no "next" mark: take the first comment.
    const LONG first = GetFirstCommentStart();
    if (first < 0) {
      status = VormStatus(kStatusNothingFurther, kMsgNoFurtherComment);
    } else {
      MoveCursorTo(status, first);
      candidate = MarkerAtCursor(status);
      if (IsReviewerNote(candidate)) candidate = NextCommandMarker(status);
    }
  } else {
    candidate = NextCommandMarker(status);
  }
  // The first command mark after the element's own start decides. An opening mark belongs to the
  // first child; an end mark means that the region closes before another command begins, so there
  // is no child.
  if (candidate.isEmpty() || candidate.side() == MarkerEnd) {
    reset();
    return;
  }
  if (candidate.type() == MarkerOpen) {
    const int id = documentId_;
    VorWordGenericVormElement child(status, id, candidate, candidate);
    *this = child;
    return;
  }
  MoveCursorTo(status, candidate.position());
  std::unique_ptr<VorWordGenericVormElement> child(ElementFromStartMarkerAtCursor(status));
  if (child && status.isOk()) {
    *this = *child;
  } else {
    reset();
  }
}

void VorWordGenericVormElement::toLastChild(VormStatus& status) {
  status = OkStatus();
  WordOperation operation;
  // Looking back from the end of a well paired region, the first command mark is the last child's
  // end mark, a child's lone OPEN mark or, with no child, this element's own start mark.
  MoveCursorTo(status, end_);
  VormWordMarker mark = PreviousCommandMarker(status);
  if (mark.isEmpty()) {
    reset();
    return;
  }
  while (mark.type() != MarkerOpen && mark.position() > start_ && mark.side() != MarkerEnd) {
    if (!mark.stepBack(status)) break;
  }
  if (mark.position() < 0 || mark.position() <= start_) {
    reset();
    operation.setRestore(true, false);
    return;
  }
  MoveCursorTo(status, mark.position());
  std::unique_ptr<VorWordGenericVormElement> child(mark.side() == MarkerEnd ? ElementFromEndMarkerAtCursor(status)
                                                                             : ElementFromStartMarkerAtCursor(status));
  // The comparison keeps out an element that begins at or before this one, which could not be its
  // child.
  if (child && status.isOk() && child->start_ > start_) {
    *this = *child;
  } else {
    reset();
  }
}

void VorWordGenericVormElement::toNextSibling(VormStatus& status) {
  status = OkStatus();
  WordOperation operation;
  MoveCursorTo(status, end_);
  VormWordMarker mark = NextCommandMarker(status);
  if (mark.isEmpty()) {
    status = OkStatus();
    reset();
    operation.setRestore(true, false);
    return;
  }
  // Past the element's own end, another end mark closes the parent, so this was the last sibling.
  if (mark.side() == MarkerEnd) {
    reset();
    return;
  }
  MoveCursorTo(status, mark.position());
  std::unique_ptr<VorWordGenericVormElement> sibling(ElementFromStartMarkerAtCursor(status));
  if (sibling && status.isOk()) {
    *this = *sibling;
  } else {
    reset();
  }
}

void VorWordGenericVormElement::toPreviousSibling(VormStatus& status) {
  status = OkStatus();
  WordOperation operation;
  MoveCursorTo(status, start_);
  VormWordMarker mark = PreviousCommandMarker(status);
  // Going back, an end mark or an OPEN mark closes a sibling. Any other start mark is the parent's
  // own, so this element is the first child; that is an answer, not an error, hence the ok status.
  if (mark.isEmpty() || (mark.side() != MarkerEnd && mark.type() != MarkerOpen)) {
    status = OkStatus();
    reset();
    operation.setRestore(true, false);
    return;
  }
  MoveCursorTo(status, mark.position());
  std::unique_ptr<VorWordGenericVormElement> sibling(mark.side() == MarkerEnd ? ElementFromEndMarkerAtCursor(status)
                                                                               : ElementFromStartMarkerAtCursor(status));
  if (sibling && status.isOk()) {
    *this = *sibling;
  } else {
    reset();
  }
}

void VorWordGenericVormElement::toParent(VormStatus& status) {
  status = OkStatus();
  WordOperation operation;
  MoveCursorTo(status, start_);
  std::unique_ptr<VorWordGenericVormElement> enclosing(EnclosingElementAtCursor(status));
  // OPEN and DISPLAY commands hold no region: look on from their start.
  while (enclosing && (enclosing->isConnector() || enclosing->isField())) {
    const int at = enclosing->start_;
    MoveCursorTo(status, at);
    enclosing = EnclosingElementAtCursor(status);
  }
  if (enclosing) {
    *this = *enclosing;
    return;
  }
  // No command encloses this one, so the parent is the element of the whole document. It is looked
  // up under a separate status: if that fails too, status keeps the reason given by the search
  // above.
  VormStatus lookup;
  VormWordDocument document;
  DocumentMapFindById(document, lookup, documentId_);
  std::unique_ptr<VorWordGenericVormElement> top;
  if (lookup.isOk()) top = document.getHighestLevelElement(lookup);
  // The whole-document element has no parent; without this comparison it would return itself, and
  // a climb to the root would not end.
  if (top && lookup.isOk() && *top != *this) {
    *this = *top;
    status = OkStatus();
  } else {
    reset();
  }
}

namespace {

// Runs a tree step on a copy; the copy, or null.
std::unique_ptr<VorWordGenericVormElement> StepCopy(const VorWordGenericVormElement& from, VormStatus& status,
                                                    void (VorWordGenericVormElement::*step)(VormStatus&)) {
  // The original stays as it is. A step can end with an ok status and a reset element, so both are
  // tested before the copy is handed out.
  auto copy = std::make_unique<VorWordGenericVormElement>(from);
  ((*copy).*step)(status);
  if (!status.isOk() || copy->isNull()) return nullptr;
  return copy;
}

using Step = void (VorWordGenericVormElement::*)(VormStatus&);

}  // namespace

// The cast picks the in-place overload that returns void, not this const one.
std::unique_ptr<VorWordGenericVormElement> VorWordGenericVormElement::toFirstChild(VormStatus& status) const {
  return StepCopy(*this, status, static_cast<Step>(&VorWordGenericVormElement::toFirstChild));
}
std::unique_ptr<VorWordGenericVormElement> VorWordGenericVormElement::toLastChild(VormStatus& status) const {
  return StepCopy(*this, status, static_cast<Step>(&VorWordGenericVormElement::toLastChild));
}
std::unique_ptr<VorWordGenericVormElement> VorWordGenericVormElement::toNextSibling(VormStatus& status) const {
  return StepCopy(*this, status, static_cast<Step>(&VorWordGenericVormElement::toNextSibling));
}
std::unique_ptr<VorWordGenericVormElement> VorWordGenericVormElement::toPreviousSibling(VormStatus& status) const {
  return StepCopy(*this, status, static_cast<Step>(&VorWordGenericVormElement::toPreviousSibling));
}
std::unique_ptr<VorWordGenericVormElement> VorWordGenericVormElement::toParent(VormStatus& status) const {
  return StepCopy(*this, status, static_cast<Step>(&VorWordGenericVormElement::toParent));
}

// ---- factories ----

std::unique_ptr<VorWordGenericVormElement> ElementFromStartMarkerAtCursor(VormStatus& status) {
  WordOperation operation;
  VormWordMarker start = MarkerAtCursor(status);
  // No mark at the cursor at all (a reference to a command that is gone)
  // keeps the status that says so (no mark at the cursor) and logs nothing:
  // paired as a mark, it would be reported as a command missing its END.
  if (start.isEmpty()) return nullptr;
  if (start.type() == MarkerOpen) return std::make_unique<VorWordGenericVormElement>(status, ActiveDocumentId(), start, start);
  VormWordMarker end = start.findMatchingMarker(status);
  if (end.isEmpty() || !status.isOk()) {
    // Whatever the search reported is replaced by one message naming the missing side, and the
    // mark is logged so that it can be found in the text.
    status = VormStatus(kStatusNotAvailable, kMsgMissingEnd);
    LogUnpaired("END", start);
    return nullptr;
  }
  return std::make_unique<VorWordGenericVormElement>(status, ActiveDocumentId(), start, end);
}

std::unique_ptr<VorWordGenericVormElement> ElementFromEndMarkerAtCursor(VormStatus& status) {
  WordOperation operation;
  VormWordMarker end = MarkerAtCursor(status);
  if (end.isEmpty()) return nullptr;
  if (end.type() == MarkerOpen) return std::make_unique<VorWordGenericVormElement>(status, ActiveDocumentId(), end, end);
  VormWordMarker start = end.findMatchingMarker(status);
  if (start.isEmpty() || !status.isOk()) {
    status = VormStatus(kStatusNotAvailable, kMsgMissingStart);
    LogUnpaired("START", end);
    return nullptr;
  }
  return std::make_unique<VorWordGenericVormElement>(status, ActiveDocumentId(), start, end);
}

std::unique_ptr<VorWordGenericVormElement> EnclosingElementAtCursor(VormStatus& status) {
  WordOperation operation;
  VormWordMarker start, end;
  BareCursorSearch(status, start, end);
  // A marker of type MarkerSelection or without a position means that the search met no enclosing
  // command. That becomes an error status and null, on which toParent goes on to the whole
  // document.
  if (!status.isOk() || start.type() == MarkerSelection || start.position() < 0) {
    status = VormStatus(kStatusNotAvailableHere, kMsgNoEnclosingCommand);
    return nullptr;
  }
  return std::make_unique<VorWordGenericVormElement>(status, ActiveDocumentId(), start, end);
}
