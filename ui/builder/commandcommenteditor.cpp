// The command builder's comment editor: writing, editing, deleting and
// moving commands in the active document. See the header for the promises;
// the steps follow the layout every command has in a template:
//   OPEN     [OPEN] then a paragraph mark
//   DISPLAY  label ": " [DISPLAY] blue readable text (or a picture) [ENDDISP]
//            an optional blue blank, a paragraph mark
//   REPEAT   [MASTER][REPEAT] name " " [ENDREP][ENDMAST] a paragraph mark
#include "ui/builder/commandcommenteditor.h"

#include <strings.h>

#include "base/settings.h"
#include "base/status.h"
#include "base/system/graphic.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "document/commentcommands.h"
#include "document/documentmap.h"
#include "document/elementhandle.h"
#include "document/graphicobject.h"
#include "document/marker.h"
#include "document/selectionrange.h"
#include "document/wordoperation.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "ui/builder/commandeditors.h"
#include "ui/builder/commandtypes.h"
#include "ui/builder/documentmarks.h"
#include "ui/builder/pairedcommandlist.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordformat.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"

namespace vorm::builder {

namespace {

// Word keeps red in the lowest byte of a colour and blue in the third, so this value is blue,
// where the web's order would make it red.
constexpr LONG kBlue = 0xFF0000;
// Word numbers its built-in styles with negative values, so the style is found whatever it is
// called in the user's language.
constexpr LONG kDefaultParagraphFont = -66;
constexpr int kGraphicType = 4;

// Gives the word processor the user's initials back however the writing
// ends: comments take their keyword from the initials of the moment, and
// left so the user's own comments would carry a command keyword as their
// author's initials (ui/builder/README.md).
class UserInitialsKeeper {
 public:
  // The initials are read here, so the keeper has to be made before the first command comment is
  // written.
  UserInitialsKeeper() : initials_(GetUserInitials()) {}
  ~UserInitialsKeeper() {
    // A COM error must not leave the destructor: thrown while another exception unwinds the stack,
    // it would end the process.
    vorm::wordops::IgnoringComError([&] { SetUserInitials(initials_); });
  }
  UserInitialsKeeper(const UserInitialsKeeper&) = delete;
  UserInitialsKeeper& operator=(const UserInitialsKeeper&) = delete;

 private:
  VormString initials_;
};

// Takes out what was written since it was made, unless told it is done:
// the document never keeps half a command. Left in, a MASTER without its
// REPEAT or a DISPLAY without its end would make the next reading of the
// template report it and take it out of the tree (ui/builder/README.md).
class WrittenText {
 public:
  // The start is taken from the selection, so the cursor must already stand where the writing
  // begins.
  WrittenText() : start_(GetSelectionStart()), endBefore_(DocumentEnd()) {}
  ~WrittenText() {
    if (!kept_) vorm::wordops::IgnoringComError([&] { rollBack(); });
  }
  WrittenText(const WrittenText&) = delete;
  WrittenText& operator=(const WrittenText&) = delete;

  int start() const { return start_; }
  void keep() { kept_ = true; }
  // The length to delete is the growth of the document: with start 100 and an end that went from
  // 500 to 530, the range 100 to 130 goes. This holds only while everything written since
  // construction lies in one piece from `start_`. `kept_` is set first so that the destructor does
  // not delete a second time.
  void rollBack() {
    kept_ = true;
    DeleteDocumentRange(start_, start_ + (DocumentEnd() - endBefore_));
    SetSelectionRange(start_, start_);
  }

 private:
  int start_;
  int endBefore_;
  bool kept_ = false;
};

void Cursor(int position) { SetSelectionRange(position, position); }

// Inserts the text at the cursor; the cursor ends behind it.
int Type(const VormString& text) {
  const int at = GetSelectionStart();
  InsertTextAfterSelection(text, 0);
  return at;
}

// Leaves the range selected, as DefaultParagraphFont does, so a caller that goes on typing must
// set the cursor again.
void ColourBlue(int start, int end) {
  SetSelectionRange(start, end);
  Word::FontPtr font = GetSelectionFont();
  font->PutColor(kBlue);
}

void DefaultParagraphFont(int start, int end) {
  SetSelectionRange(start, end);
  Word::SelectionPtr selection;
  GetWordSelection(selection);
  _variant_t style(static_cast<int>(kDefaultParagraphFont));
  selection->PutStyle(&style);
}

// Where the first mark after a change went, relative to where it stood.
int MarkShift(int markBefore, int lastNewMark) {
  if (markBefore < 0) return 0;
  const int now = NextMarkAfter(lastNewMark);
  return now < 0 ? 0 : now - markBefore;
}

// Builds the form by which an element is looked up in a document: full name, "@", position, as in
// "name@120".
VormString ReferenceTo(int position) {
  VormString reference(ActiveDocumentFullName());
  reference.append("@");
  reference.append(VormString(std::to_string(position)));
  return reference;
}

// For a REPEAT the end is that of its MASTER region, whose end mark stands directly behind the
// ENDREP mark, hence the one added.
int EndOf(const VormElement& element, bool repeat) {
  VormStatus status;
  const int end = element.getWordElement(status).endPosition();
  return repeat ? end + 1 : end;
}

// An end entry without a partner is returned as it is, so the result may still be an end.
AnnotationCommand* StartOf(AnnotationCommand* entry) {
  return entry->isEnd && entry->partner != nullptr ? entry->partner : entry;
}

// An OPEN has no end mark and is its own partner, so it counts as its own end.
AnnotationCommand* EndEntryOf(AnnotationCommand* entry) {
  if (entry->isEnd || entry->isOpen()) return entry;
  return entry->partner != nullptr ? entry->partner : entry;
}

bool AddSpaceAfterAnnotation() {
  return strcasecmp(EnvironmentVariable("AddSpaceAfterAnnotation").getValue().c_str(), "TRUE") == 0;
}

}  // namespace

// The mark must stand exactly at `position`. Callers check both the status and isNull, since
// either can tell that no element was found.
VormElement ElementAt(VormStatus& status, int position) {
  return VormElement(status, ReferenceTo(position), 0, 0, 0, 0, 0, 0);
}

CommandCommentEditor::CommandCommentEditor() = default;
CommandCommentEditor::~CommandCommentEditor() = default;

// Insert, create, edit, delete and move call this first, so after a failure early in any of them
// no entries or shifts of the previous change are left to be applied again.
void CommandCommentEditor::clearResults() {
  masterStart_.reset();
  commandStart_.reset();
  commandEnd_.reset();
  masterEnd_.reset();
  shift_ = shiftBetween_ = blockLength_ = 0;
}

// Finds where new text may follow the command: normally behind the first paragraph mark after it,
// but behind the name for a REPEAT, so that the new command lands inside the region. Moves the
// cursor to the command as a side effect.
int CommandCommentEditor::pointAfterCommand(const AnnotationCommand& entry) {
  const int p = entry.position;
  Cursor(p);
  const int n = NextMarkAfter(p);
  if (n < 0) {
    const int end = DocumentEnd();
    // Without a later mark the search runs to the end of the document. Paragraph marks inside a
    // field are passed over, since text put there would become part of the field.
    for (int q = p; q < end; ++q)
      if (IsParagraphOutsideField(q)) return q + 1;
    return end;
  }
  // Two marks side by side leave no text to search, so the point lies between them.
  if (n == p + 1) return p + 1;
  const VormString between = TextBetween(p + 1, n);
  if (entry.isRepeat() && !entry.isEnd) {
    VormStatus status;
    Replicator repeat(status, entry.textString());
    VormString named(repeat.getName());
    named.append(" ");
    const int at = status.isOk() ? between.indexOf(named) : -1;
    // With the mark at 20 and the name "Pumps", the text begins at 21 and `named` is 6 long, so
    // the point is 27.
    if (at >= 0) return p + 1 + at + named.length();
    const VormString next = CommentTextAt(n);
    // The name was not found in the text, so the next command is looked at. If it is a field, its
    // label belongs to it, and the point must fall before the label to keep the two together.
    if (next.length() > 1 && (next.c_str()[0] == 'F' || next.c_str()[0] == 'X') && next.c_str()[1] == ':') {
      Field field(status, next);
      VormString label(field.getAttribute().getAlias());
      label.append(": ");
      // The label must end exactly at the next mark: with 30 characters between and a label of 6,
      // it has to begin at 24. A negative value means the text is too short to hold it.
      const int labelAt = between.length() - label.length();
      if (status.isOk() && labelAt >= 0 && between.indexOf(label, labelAt) == labelAt) return n - label.length();
    }
  }
  // Only the stretch up to the next mark is searched, so the point never passes into the following
  // command.
  for (int q = p; q < n; ++q)
    if (IsParagraphOutsideField(q)) return q + 1;
  return p + 1;
}

// Goes back to the start of the command's paragraph, so that a label in front of a DISPLAY counts
// as part of it. With a paragraph mark at 39, a label from 40 and the command's mark at 46, the
// answer is 40. The search stops at the previous mark; with none, or one directly before, the
// command's own position is the answer.
int CommandCommentEditor::pointBeforeCommand(const AnnotationCommand& entry) {
  const int p = entry.position;
  Cursor(p);
  const int previous = PreviousMarkBefore(p);
  if (previous < 0 || previous == p - 1) return p;
  for (int q = p - 1; q > previous; --q)
    if (IsParagraphOutsideField(q)) return q + 1;
  return p;
}

void CommandCommentEditor::placeWithoutAnchor() {
  MoveSelectionRight(1, false);
  const LONG at = GetSelectionStart();
  LONG fieldEnd = -1;
  bool atStart = false;
  // A cursor within a field is moved to the field's end, so that the command does not go into the
  // field. One at the field's start can stay.
  if (SelectFieldAtCursor(at, fieldEnd, atStart) && !atStart) Cursor(fieldEnd);
  else Cursor(at);
}

// Writes one command at the cursor. `noted` receives the mark by which the element is read back,
// `lastMark` the last mark written, from which shifts are measured. It may return false with part
// of the command already in the document, so the caller must hold a WrittenText.
bool CommandCommentEditor::writeCommand(const VormString& text, int& noted, int& lastMark) {
  VormStatus status;
  const AnnotationCommand command(text.c_str());
  const int at = GetSelectionStart();
  if (command.isOpen()) {
    // The paragraph mark goes in first and the comment in front of it. The comment takes one
    // position, so the next paragraph begins at `at` + 2.
    InsertTextAfterSelection("\r", 1);
    InsertCommandComment(status, at, MarkerOpen, false, text);
    noted = lastMark = at;
    Cursor(at + 2);
    return true;
  }
  if (command.isDisplay()) {
    Field field(status, text);
    if (!status.isOk()) {
      status.show();
      return false;
    }
    VormString label(field.getAttribute().getAlias());
    label.append(": ");
    Type(label);
    // The label stands outside the marks: "Name: " typed at 100 puts the DISPLAY mark at 106.
    noted = at + label.length();
    InsertCommandComment(status, noted, MarkerDisplay, false, text);
    if (field.getAttribute().getType() != kGraphicType) {
      const VormString readable = field.writeText(status);
      const int from = Type(readable);
      ColourBlue(from, from + readable.length());
      // With the DISPLAY mark at 106 the readable text begins at 107; 12 characters of it put the
      // end mark at 119.
      lastMark = from + readable.length();
      InsertCommandComment(status, lastMark, MarkerDisplay, true, text);
    } else {
      // Both marks are written side by side first. The blank typed between them pushes the end
      // mark on by one, and the placeholder then replaces the blank.
      lastMark = noted + 1;
      InsertCommandComment(status, lastMark, MarkerDisplay, true, text);
      Cursor(lastMark);
      Type(" ");
      const bool centimetres = MeasurementUnitText() == "cm";
      // The placeholder measures 15 by 10 when the unit is centimetres and 6 by 4 for any other
      // unit.
      const GraphicSize size = centimetres ? GraphicSize(15, 10, 1) : GraphicSize(6, 4, 0);
      VormWordGraphicObject::insertPlaceholder(status, size, WordSelectionRange(status, lastMark, lastMark + 1));
      SetShowFieldCodes(false);
      // The placeholder is a picture field, longer than the blank it
      // replaced: the end mark is found where it now stands, so that the
      // paragraph mark goes after it and not into the field's code.
      const int endMark = NextMarkAfter(noted);
      lastMark = endMark >= 0 ? endMark : lastMark + 1;
    }
    int after = lastMark + 1;
    if (AddSpaceAfterAnnotation()) {
      Cursor(after);
      Type(" ");
      ColourBlue(after, after + 1);
      DefaultParagraphFont(after, after + 1);
      ++after;
      // The formatting calls left the blank selected, so the cursor is set behind it before the
      // paragraph mark is typed.
      Cursor(after);
      Type("\r");
    } else {
      Cursor(after);
      Type("\r");
      DefaultParagraphFont(after, after + 1);
    }
    Cursor(after + 1);
    if (!status.isOk()) status.show();
    return status.isOk();
  }
  if (command.isRepeat()) {
    Replicator repeat(status, text);
    if (!status.isOk()) {
      status.show();
      return false;
    }
    // With `at` 100 and the name "Pumps", MASTER stands at 100, REPEAT at 101, the name and its
    // blank from 102 to 107, the end of REPEAT at 108, the end of MASTER at 109 and the paragraph
    // mark at 110. The cursor ends at 111.
    const VormString master = MasterText(text);
    VormString named(repeat.getName());
    named.append(" ");
    InsertTextAfterSelection("\r", 1);
    InsertCommandComment(status, at, MarkerMaster, false, master);
    noted = at + 1;
    InsertCommandComment(status, noted, MarkerRepeat, false, text);
    Type(named);
    const int repeatEnd = noted + 1 + named.length();
    InsertCommandComment(status, repeatEnd, MarkerRepeat, true, text);
    lastMark = repeatEnd + 1;
    InsertCommandComment(status, lastMark, MarkerMaster, true, master);
    Cursor(lastMark + 2);
    return true;
  }
  return false;
}

bool CommandCommentEditor::insertCommandText(AnnotationCommand* anchor, const VormString& text, int type) {
  clearResults();
  const AnnotationCommand command(text.c_str());
  if (!(command.isOpen() || command.isDisplay() || command.isRepeat())) return false;
  // Locals are destroyed in reverse order: WrittenText takes back unfinished text first, still
  // inside the word operation, and the initials are restored last.
  UserInitialsKeeper initials;
  WordOperation bracket;
  int markBefore = -1;
  if (anchor != nullptr) {
    // The mark's old position has to be noted before anything is written, as MarkShift compares
    // against it.
    markBefore = NextMarkAfter(anchor->position);
    Cursor(pointAfterCommand(*anchor));
  } else {
    placeWithoutAnchor();
  }
  WrittenText written;
  int noted = -1;
  int lastMark = -1;
  if (!writeCommand(text, noted, lastMark)) return false;
  const int shift = anchor != nullptr ? MarkShift(markBefore, lastMark) : 0;
  VormStatus status;
  const VormElement element = ElementAt(status, noted);
  // The command counts as written only if it can be read back from the document and turned into
  // entries; otherwise its text is taken out again.
  if (!status.isOk() || element.isNull() || !entriesFor(element, type)) {
    written.rollBack();
    if (!status.isOk()) status.show();
    return false;
  }
  written.keep();
  // The position is read before the operation is closed and set again after it, so the cursor ends
  // behind the new command whatever closing does to the selection.
  const int end = GetSelectionStart();
  bracket.end(false, false);
  Cursor(end);
  shift_ = shift;
  return true;
}

// Builds the list entries from what the document now holds, not from the text that was asked for.
// The partner pointers do not own: the entries belong to the members reset here.
bool CommandCommentEditor::entriesFor(const VormElement& element, int type) {
  VormStatus status;
  const VormString text = element.getCommandText(status);
  const VorWordGenericVormElement word = element.getWordElement(status);
  if (!status.isOk()) return false;
  const int start = word.startPosition();
  const int end = word.endPosition();
  switch (type) {
    case kItemOpen:
      commandStart_.reset(NewEntry(text, start, false));
      commandStart_->partner = commandStart_.get();
      return true;
    case kItemDisplay:
    case kItemLimit:
    case kItemOmit:
    case kItemOtherwise:
    case kItemRepeat:
      commandStart_.reset(NewEntry(text, start, false));
      commandEnd_.reset(NewEntry(text, end, true));
      commandStart_->partner = commandEnd_.get();
      commandEnd_->partner = commandStart_.get();
      if (type != kItemRepeat) return true;
      // The MASTER marks directly enclose those of the REPEAT: with REPEAT at 101 and its end at
      // 108, they stand at 100 and 109.
      masterStart_.reset(NewEntry(MasterText(text), start - 1, false));
      masterEnd_.reset(NewEntry(MasterText(text), end + 1, true));
      masterStart_->partner = masterEnd_.get();
      masterEnd_->partner = masterStart_.get();
      return true;
    default:
      return false;
  }
}

bool CommandCommentEditor::createCommand(AnnotationCommand* anchor, int type) {
  clearResults();
  // An OMIT wraps an existing region instead of going in at a point, so it takes its own way.
  if (type == kItemOmit) return runOmitEditor(anchor);
  int point = 0;
  if (anchor != nullptr && type == kItemOtherwise) {
    // An OTHERWISE follows the REPEAT's whole MASTER region.
    AnnotationCommand* last = anchor;
    if (anchor->isRepeat() && !anchor->isEnd && anchor->partner != nullptr &&
        anchor->partner->next != nullptr && anchor->partner->next->isMaster())
      last = anchor->partner->next;
    // If the end of MASTER is at 109, the point is 110. When that entry cannot be reached, the
    // next mark after the anchor is used, and failing that the anchor itself.
    const int next = last->isMaster() && last->isEnd ? last->position : NextMarkAfter(anchor->position);
    point = (next < 0 ? anchor->position : next) + 1;
  } else if (anchor != nullptr) {
    point = pointAfterCommand(*anchor);
  } else {
    placeWithoutAnchor();
    point = GetSelectionStart();
  }
  return runAddEditor(point, type);
}

bool CommandCommentEditor::runAddEditor(int point, int type) {
  // Searching from one position earlier lets a mark standing exactly at `point` count, since the
  // new command pushes that one along too.
  const int markBefore = NextMarkAfter(point - 1);
  Cursor(point);
  ResetDocumentMap();
  CommandEditors& editors = CommandBuilderEditors();
  int result = 0;
  {
    // The inner block ends before the document is read back, so the user's initials are restored
    // and the operation is closed whether or not the editor was cancelled.
    UserInitialsKeeper initials;
    WordOperation bracket(false, true);
    switch (type) {
      case kItemOpen: result = editors.addOpenCommand(); break;
      case kItemDisplay: result = editors.addDisplayCommand(); break;
      case kItemRepeat: result = editors.addRepeatCommand(); break;
      case kItemLimit: result = editors.addLimitCommand(); break;
      case kItemOtherwise: result = editors.addOtherwiseCommand(); break;
      default: break;
    }
  }
  if (result <= 0) return false;
  const bool repeat = type == kItemRepeat;
  VormStatus status;
  // For a REPEAT the mark at `point` is that of its MASTER, so the element is read one position
  // further on.
  const VormElement element = ElementAt(status, repeat ? point + 1 : point);
  if (!status.isOk() || element.isNull()) {
    if (!status.isOk()) status.show();
    return false;
  }
  shift_ = MarkShift(markBefore, EndOf(element, repeat));
  return entriesFor(element, type);
}

// Wraps the whole MASTER region of a REPEAT. The anchor may be the REPEAT's start entry or the end
// entry of its MASTER; any other is refused before the document is touched.
bool CommandCommentEditor::runOmitEditor(AnnotationCommand* anchor) {
  if (anchor == nullptr) return false;
  AnnotationCommand* masterEnd = anchor;
  if (anchor->isRepeat() && !anchor->isEnd)
    masterEnd = anchor->partner != nullptr ? anchor->partner->next : nullptr;
  if (masterEnd == nullptr || !masterEnd->isMaster() || !masterEnd->isEnd || masterEnd->partner == nullptr)
    return false;
  AnnotationCommand* masterStart = masterEnd->partner;
  int blockStart = pointBeforeCommand(*masterStart);
  int blockEnd = pointAfterCommand(*masterEnd);
  const int first = masterStart->position;
  // Both positions are taken before the editor runs, because the shifts below are the distances
  // these two marks have moved.
  const int afterBlock = NextMarkAfter(masterEnd->position);
  bool blank = false;
  int result = 0;
  {
    UserInitialsKeeper initials;
    WordOperation bracket(false, true);
    // This is the case where the block begins at the MASTER mark itself and ends with the
    // paragraph mark right behind its end mark. For marks at 100 and 109 the block is 100 to 111,
    // and the blank makes it 100 to 112.
    if (blockStart == first && blockEnd == masterEnd->position + 2) {
      Cursor(blockStart);
      Type(" ");
      ++blockEnd;
      blank = true;
    }
    SetSelectionRange(blockStart, blockEnd);
    ResetDocumentMap();
    result = CommandBuilderEditors().addOmitCommand();
    // A cancelled OMIT leaves no blank behind.
    if (result <= 0 && blank) DeleteDocumentRange(blockStart, blockStart + 1);
  }
  if (result <= 0) return false;
  VormStatus status;
  const VormElement element = ElementAt(status, blockStart);
  // The entries of an OMIT are built as for a LIMIT: a start and an end, with no MASTER around
  // them.
  if (!status.isOk() || element.isNull() || !entriesFor(element, kItemLimit)) {
    if (!status.isOk()) status.show();
    return false;
  }
  // The first mark behind the new start is the old MASTER mark, so its movement is that of the
  // wrapped block: from 100 to 102 gives 2.
  shift_ = NextMarkAfter(commandStart_->position) - first;
  // How far the marks after the wrapped block moved beyond `shift_` is
  // measured, not taken as 2 (the ENDLIM mark and one paragraph mark): the
  // launcher adds a paragraph mark inside the region's end and one after it
  // only where none stands, so the marks after the block move by one to
  // three places, and a fixed 2 would leave the window's list with positions
  // that no longer name their comments (every later edit, move or delete
  // from the tree would then act on the wrong command).
  const int nowAfter = NextMarkAfter(commandEnd_->position);
  // If the mark after the block went from 150 to 155 and `shift_` is 2, the value is 3. When no
  // mark follows the block, 1 is used.
  shiftBetween_ = afterBlock >= 0 && nowAfter >= 0 ? nowAfter - afterBlock - shift_ : 1;
  return true;
}

// Works from the start entry even when given the end. No new entries are made: the existing pair
// gets the new text, and the end entry its new position.
bool CommandCommentEditor::editCommand(AnnotationCommand* entry, int promptMode) {
  clearResults();
  if (entry == nullptr) return false;
  AnnotationCommand* start = StartOf(entry);
  const int p = start->position;
  VormStatus status;
  VormElement element = ElementAt(status, p);
  if (status.isOk()) element.select(status, true);
  if (!status.isOk() || element.isNull()) {
    if (!status.isOk()) status.show();
    return false;
  }
  const bool repeat = element.isReplicator();
  const int endBefore = EndOf(element, repeat);
  Cursor(p + 1);
  ResetDocumentMap();
  CommandEditors& editors = CommandBuilderEditors();
  int result = 0;
  {
    UserInitialsKeeper initials;
    WordOperation bracket(false, true);
    // The kind of the element chooses the editor, and `promptMode` matters only to the one for
    // connectors. An element of no known kind leaves `result` at 0 and the call fails.
    if (element.isConnectorElement()) result = editors.runConnectorEditor(promptMode);
    else if (element.isFieldElement()) result = editors.runFieldEditor();
    else if (repeat) result = editors.runReplicatorEditor();
    else if (element.isStipulator()) result = editors.runStipulatorEditor();
  }
  if (result <= 0) return false;
  // The editor may have rewritten the command, so the element is read again at the same position
  // before its end is measured.
  VormElement changed = ElementAt(status, p);
  if (!status.isOk() || changed.isNull()) {
    if (!status.isOk()) status.show();
    return false;
  }
  const int endAfter = EndOf(changed, repeat);
  const VormString text = changed.getCommandText(status);
  if (!status.isOk()) {
    status.show();
    return false;
  }
  // The start stays where it was, so the movement of the end is the shift for everything behind:
  // from 119 to 125 gives 6.
  shift_ = endAfter - endBefore;
  start->setText(text);
  if (!start->isOpen() && start->partner != nullptr) {
    start->partner->setText(text);
    // For a REPEAT `endAfter` is the end mark of the MASTER, and the REPEAT's own end stands one
    // before it.
    start->partner->position = repeat ? endAfter - 1 : endAfter;
  }
  return true;
}

// `mode` is written only when the command was removed; after a cancel or a failure the caller's
// value is unchanged.
bool CommandCommentEditor::deleteCommand(AnnotationCommand* entry, int& mode) {
  clearResults();
  if (entry == nullptr) return false;
  AnnotationCommand* start = StartOf(entry);
  AnnotationCommand* end = EndEntryOf(start);
  const int q = start->position;
  const int r = end->position;
  VormStatus status;
  VormElement element = ElementAt(status, q);
  if (status.isOk()) element.select(status, true);
  if (!status.isOk() || element.isNull()) {
    if (!status.isOk()) status.show();
    return false;
  }
  const bool repeat = element.isReplicator();
  // The neighbours of a REPEAT are sought from outside its MASTER marks, at `q` - 1 and `r` + 1,
  // because those go with it and could not serve as fixed points.
  const int before = repeat ? PreviousMarkBefore(q - 1) : PreviousMarkBefore(q);
  const int after = repeat ? NextMarkAfter(r + 1) : NextMarkAfter(r);
  CommandEditors& editors = CommandBuilderEditors();
  int choice = -1;
  if (element.isConnectorElement()) choice = editors.confirmDeleteOpen();
  else if (element.isFieldElement()) choice = editors.confirmDeleteDisplay();
  else if (repeat) choice = editors.confirmDeleteRepeat();
  else if (element.isStipulator()) choice = editors.confirmDeleteLimit();
  // A negative choice is a cancel, and so is an element of no known kind. Nothing has been changed
  // in the document by then.
  if (choice < 0) return false;
  {
    WordOperation bracket;
    // The option is read first, switched off for the removal and put back after it. The same
    // restore is handed to UndoOnFailure, because an exception would skip the line below.
    const bool option = GetWordOption93();
    SetWordOption94(false);
    vorm::wordops::UndoOnFailure([&] { element.removeCommand(status, choice == 1); },
                                 [&] { SetWordOption94(option); });
    SetWordOption94(option);
  }
  if (!status.isOk()) {
    status.show();
    return false;
  }
  mode = choice;
  // The command's own marks are gone, so the search starts from the mark before it. For a DISPLAY
  // whose next mark went from 150 to 130 the shift is -20; with no later mark it stays 0.
  if (after >= 0) shift_ = NextMarkAfter(before) - after;
  return true;
}

bool CommandCommentEditor::moveCommandAfter(AnnotationCommand* moved, AnnotationCommand* target) {
  return moveCommand(moved, target, true);
}

bool CommandCommentEditor::moveCommandBefore(AnnotationCommand* moved, AnnotationCommand* target) {
  return moveCommand(moved, target, false);
}

bool CommandCommentEditor::moveCommand(AnnotationCommand* moved, AnnotationCommand* target, bool after) {
  clearResults();
  if (moved == nullptr || target == nullptr) return false;
  WordOperation bracket;
  // All three points are measured before the move, as they refer to the text in its old order.
  const int a = pointBeforeCommand(*StartOf(moved));
  const int b = pointAfterCommand(*EndEntryOf(StartOf(moved)));
  const int c = after ? pointAfterCommand(*EndEntryOf(StartOf(target))) : pointBeforeCommand(*StartOf(target));
  // A block cannot go inside itself.
  if (c > a && c < b) return false;
  if (after) {
    // For a block from 10 to 20 going after a target that ends at 50, `shift_` is 30, while
    // `shiftBetween_` and `blockLength_` are -10: the text passed over closes up. For a block from
    // 50 to 60 going back to 10, they are -40, 0 and 10.
    shift_ = b < c ? c - b : c - a;
    shiftBetween_ = b < c ? a - b : 0;
    blockLength_ = b < c ? a - b : b - a;
  } else {
    // Here the same two moves give 30, 0 and -10 going down, and -40, 10 and 10 going back.
    // `shiftBetween_` is thus filled in the opposite direction from the branch above, so the two
    // must not be merged.
    shift_ = a < c ? c - b : c - a;
    shiftBetween_ = a < c ? 0 : b - a;
    blockLength_ = a < c ? a - b : b - a;
  }
  const bool option = GetWordOption93();
  SetWordOption94(false);
  vorm::wordops::UndoOnFailure([&] { MoveDocumentRange(a, b, c); }, [&] { SetWordOption94(option); });
  SetWordOption94(option);
  return true;
}

// Leaves the results of the last change alone. A position without an element answers false, and a
// message is shown only when the status reports an error.
bool CommandCommentEditor::selectCommandAt(int position) {
  VormStatus status;
  VormElement element = ElementAt(status, position);
  if (status.isOk() && !element.isNull()) element.select(status, true);
  if (!status.isOk()) {
    status.show();
    return false;
  }
  return !element.isNull();
}

}  // namespace vorm::builder
