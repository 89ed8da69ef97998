// Copying template text into the report through the clipboard; in one
// document, a stretch of text (with its value or without) goes in behind
// the template's selection in one step where our word processor has it
// (reportsteps.h), as the clipboard would leave it. The word
// processor cannot paste an arbitrary piece of one table into another, so a
// range is copied along the table structure: whole tables, whole rows and
// single cells separately; within a table section's block whose row holds a
// table in a cell, mark by mark into a report row emptied down to its marks
// (copyAlongMarks). A field separator that the table preparation left in
// the text is stepped over instead of copied.
//
// A failed switch to the report (its save failed when it was named) ends the
// copy with that status; the word processor's failures are raised.
#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"
#include "platform/com/comdef.h"
#include "base/system/graphic.h"
#include "document/checks.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordformat.h"
#include "wordops/wordmoves.h"
#include "wordops/wordpictures.h"
#include "wordops/wordtableinfo.h"
#include "wordops/wordviews.h"

using namespace vorm::generator;

namespace {

bool g_separatorRead = false;
char g_separator = '\0';

// The position, in characters, of the first separator in the text; -1
// when there is none or no separator is set.
int SeparatorIndex(const VormString& text, char separator) {
  if (separator == '\0') return -1;
  int characters = 0;
  for (unsigned char c : text.str()) {
    if (static_cast<char>(c) == separator) return characters;
    if ((c & 0xC0) != 0x80) ++characters;
  }
  return -1;
}

}  // namespace

char FieldSeparatorCharacter() {
  if (!g_separatorRead) {
    const VormString value = EnvironmentVariable("FieldSeparatorChar").getValue();
    g_separator = value.isEmpty() ? '\0' : value.str()[0];
    g_separatorRead = true;
  }
  return g_separator;
}

namespace vorm::generator {

void ResetFieldSeparator() {
  g_separatorRead = false;
  g_separator = '\0';
}

}  // namespace vorm::generator

void VormReportDocument::readTemplateTablesAfresh() {
  TemplateTables& kept = templateTables_;
  uint64_t changes = 0;
  // The template is the part before the report, or a document of its own.
  const int templateEnd = sameDocument() ? reportStart_ : INT_MAX;
  const bool known = named() && TemplateChangesBefore(templateEnd, changes);
  if (kept.known && known && kept.changes == changes && kept.templateEnd == templateEnd) return;
  kept = TemplateTables();
  kept.known = known;
  kept.changes = changes;
  kept.templateEnd = templateEnd;
}

VormReportDocument::TablePlace VormReportDocument::placeAt(int position, KeptAnswer answer) {
  TemplateTables& kept = templateTables_;
  if (kept.known) {
    if (const auto it = kept.places.find(position); it != kept.places.end()) {
      if (answer == KeptAnswer::MovesSelection) MoveTo(position);
      return it->second;
    }
  }
  MoveTo(position);
  TablePlace place;
  place.column = SelectionStartColumn();
  place.row = SelectionStartRow();
  if (place.column <= 0) place.column = place.row = -1;
  if (kept.known) kept.places.emplace(position, place);
  return place;
}

VormReportDocument::TableExtent VormReportDocument::tableAt(int position, KeptAnswer answer) {
  TemplateTables& kept = templateTables_;
  if (kept.known) {
    if (const auto it = kept.extents.find(position); it != kept.extents.end()) {
      // Where finding the table leaves the selection.
      if (answer == KeptAnswer::MovesSelection) MoveTo(position);
      return it->second;
    }
  }
  LONG start = 0, end = 0;
  TableRangeAt(position, start, end);
  const TableExtent extent{static_cast<int>(start), static_cast<int>(end)};
  if (kept.known) kept.extents.emplace(position, extent);
  return extent;
}

int VormReportDocument::cellDepthOfRange(int start, int end, TablePlace& startPlace, TablePlace& endPlace) {
  if (startPlace.inTable() == endPlace.inTable()) {
    // Both in one table, or neither in any: nothing to tell apart.
    if (!startPlace.inTable()) return 0;
    if (tableAt(start, KeptAnswer::LeavesSelection).start == tableAt(end, KeptAnswer::LeavesSelection).start) return 0;
  }
  if (startPlace.inTable() && CellHoldsBoth(start, end)) {
    // The copy stays in its cell, yet the report may stand outside the
    // table around it: the text before a section in a table's first cell
    // ends where that table begins. The report enters the cell's row first.
    if (start != 0) enterReportRow(start, startPlace.column);
    startPlace = TablePlace();
    return TableDepthAt(start);
  }
  if (endPlace.inTable() && CellHoldsBoth(end, start)) {
    endPlace = TablePlace();
    return TableDepthAt(end);
  }
  return 0;
}

VormStatus VormReportDocument::enterTableInCell(VormStatus& status, int from, const TableExtent& table, int row) {
  // Copied with the text before it, the table is pasted as a table of its
  // own; its rows alone would join the table around the cell.
  const int at = reportCursor() + (table.start - from);
  if (!copyRange(status, from, table.end).isOk()) return status;
  if (!switchToReport(status).isOk()) return status;
  MoveTo(KeepRowsUpTo(at, row));
  switchToTemplate();
  MoveTo(RowStartBelow(table.start, row - 1));
  return status;
}

void VormReportDocument::leaveReportRow(int inRow) {
  VormStatus status;
  if (!switchToReport(status).isOk()) return;
  MoveTo(PositionAfterRow(inRow));
  switchToTemplate();
}

bool VormReportDocument::reportCursorInTable() {
  return SelectionIsInTable() && (cellDepth_ == 0 || TableDepthAt(Cursor()) > cellDepth_);
}

VormStatus VormReportDocument::copyRange(VormStatus& status, int a, int b) {
  Select(a, b);
  if (pasteBehindSelection(a, b)) {
    status = OkStatus();
    return status;
  }
  CopySelection();
  switchToReport(status);
  if (!status.isOk()) return status;
  Paste();
  switchToTemplate();
  return status;
}

VormStatus VormReportDocument::copyWholeRow(VormStatus& status) {
  // The row after a row is read from the row before: at its start a table
  // in its first cell would answer for it.
  const int at = Cursor();
  const int end = NextRowEndAfterMark(at - 1);
  if (end > at) Select(at, end);
  else WordBasicCommand140();
  CopySelection();
  switchToReport(status);
  if (!status.isOk()) return status;
  pasteAtReport(status);
  switchToTemplate();
  MoveSelectionRight(1, false);
  return status;
}

VormStatus VormReportDocument::copyAlongMarks(VormStatus& status, int start, int end, CopiedValue* value) {
  status = OkStatus();
  int steps = 0;
  const auto step = [&] {
    if (steps == 0 || !switchToReport(status).isOk()) return;
    MoveSelectionRight(static_cast<short>(steps), false);
    switchToTemplate();
    steps = 0;
  };
  std::vector<int> marks = StructureMarks(start, end);
  marks.push_back(end);
  int from = start;
  for (const int at : marks) {
    if (!status.isOk()) break;
    const bool mark = at < end;
    if (at > from) {
      step();
      // The text between two marks goes as a cell's text does (copyCell);
      // the last with the value where it ends with its placeholder.
      if (at < end) {
        pasteCopyOf(status, from, at);
      } else if (status.isOk() && !(value && copyWithValue(from, at, *value))) {
        copyRange(status, from, at);
      }
    }
    if (mark) ++steps;
    from = at + 1;
    // Behind a row of the block the report gets the block's next row.
    if (mark && std::count(rowEndsByMarks_.begin(), rowEndsByMarks_.end(), from) > 0) {
      step();
      const auto next = std::upper_bound(rowEndsByMarks_.begin(), rowEndsByMarks_.end(), from);
      if (status.isOk()) appendRowByMarks(status, from, next == rowEndsByMarks_.end() ? rowByMarks_.second : *next);
    }
  }
  if (status.isOk()) step();
  MoveTo(end);
  return status;
}

void VormReportDocument::pasteCopyOf(VormStatus& status, int start, int end) {
  if (!status.isOk()) return;
  Select(start, end);
  CopySelection();
  if (!switchToReport(status).isOk()) return;
  Paste();
  switchToTemplate();
}

void VormReportDocument::appendRowByMarks(VormStatus& status, int start, int end) {
  Select(start, end);
  CopySelection();
  if (!switchToReport(status).isOk()) return;
  // The template's bookmarks stay for the copies of the row's text.
  const bool held = holdTemplateBookmarks(true);
  Paste();
  holdTemplateBookmarks(held);
  // The cursor stands behind the pasted row; two back is its last cell's mark.
  MoveTo(ClearRowToMarksAt(Cursor() - 2));
  switchToTemplate();
}

namespace {

// What `read` reads of the selection of the row at `cursor`; the cursor stays.
template <class Read>
int ReadRowSelection(int cursor, Read read) {
  MoveTo(cursor);
  WordBasicCommand140();
  const int value = static_cast<int>(read());
  MoveTo(cursor);
  return value;
}

}  // namespace

int VormReportDocument::positionAfterRow(int cursor) { return ReadRowSelection(cursor, [] { return SelectionEnd(); }); }

int VormReportDocument::lastColumnOfRow(int cursor) {
  return ReadRowSelection(cursor, [] { return SelectionEndColumn(); });
}

void VormReportDocument::finishRowByCells(int& cursor, int& last) {
  const int lastColumn = lastColumnOfRow(cursor);
  // Each cell's copy moves the selection first (nextCellStart).
  constexpr KeptAnswer kNoMove = KeptAnswer::LeavesSelection;
  for (int column = placeAt(cursor, kNoMove).column; column > 0 && column <= lastColumn; ++column)
    copyCell(column, cursor, last, column == lastColumn);
}

bool VormReportDocument::copyWithValue(int a, int b, CopiedValue& value) {
  if (!copiesBehindSelection()) return false;
  // The template's selection ends where copying the range leaves it.
  Select(a, b);
  if (!pastedBehindSelection(a, b, value.placeholder, value.text)) return false;
  value.written = true;
  return true;
}

bool VormReportDocument::pasteBehindSelection(int a, int b) {
  constexpr int kNoPlaceholder = 0;
  return copiesBehindSelection() && pastedBehindSelection(a, b, kNoPlaceholder, VormString());
}

bool VormReportDocument::copiesBehindSelection() const {
  return named() && sameDocument() && !fontFromLanguage_ && reportSelStart_ == reportSelEnd_;
}

bool VormReportDocument::pastedBehindSelection(int a, int b, int placeholder, const VormString& text) {
  int written = 0;
  if (!PasteWithValueBehindSelection(a, b, placeholder, reportSelStart_, text, written)) return false;
  templateSelStart_ = a;
  templateSelEnd_ = b;
  // Where switching back to the template after pasting would have left it.
  reportSelStart_ = reportSelEnd_ = written;
  return true;
}

// The copy of [start, end) into the report, in its steps: the report
// prepared, the places of the range's ends read, the rest of the start's
// table where the range reaches into a later one, then the text up to an end
// outside every table or the rows and cells up to an end in a table, and
// last the text from where those copies ended.
VormStatus VormReportDocument::copyTemplateRange(VormStatus& status, int start, int end, bool hideCopy,
                                                 CopiedValue* value) {
  const char separator = FieldSeparatorCharacter();
  if (start == 0) prepareReportOnFirstCopy();
  const int shownFrom = showCopies_ ? reportCursor() : -1;
  if (rowByMarks_.first == kRowOfNextCopy) {
    rowEndsByMarks_ = RowEndsFrom(start, rowsByMarks_);
    rowByMarks_ = {RowStartAt(start), rowEndsByMarks_.back()};
    rowEndsByMarks_.pop_back();
  }
  if (!hideCopy && rowByMarks_.first >= 0 && start >= rowByMarks_.first && end <= rowByMarks_.second) {
    // The value goes in with the text only where the copy is not shown afterwards.
    if (copyAlongMarks(status, start, end, shownFrom >= 0 ? nullptr : value).isOk() && shownFrom >= 0)
      showCopied(shownFrom);
    return status;
  }
  RangeCopy copy = placesOfRange(start, end, separator);
  // A block's text in a cell of an outer table, with a table of its own:
  // within the cell, the cell is where the copy's tables begin and end.
  struct CellDepth {
    int& depth;
    const int kept;
    ~CellDepth() { depth = kept; }
  } cellDepth{cellDepth_, cellDepth_};
  enterRangeStart(copy);
  if (!copyRestOfStartTable(status, copy)) return status;
  // A range that ends where a table begins holds nothing of it: the report
  // gets the text before the table and no row.
  if (copy.endPlace.inTable() && !copy.startPlace.inTable() &&
      end == tableAt(end, KeptAnswer::LeavesSelection).start)
    copy.endPlace = TablePlace();
  const bool reached = copy.endPlace.inTable() ? copyUpToEndCell(status, copy) : copyUpToSeparator(status, copy);
  if (!reached) return status;
  // The value goes in with the text only where the copy is neither shown
  // nor hidden afterwards.
  CopiedValue* const withValue = hideCopy || shownFrom >= 0 ? nullptr : value;
  if (!copyRestOfRange(status, copy, withValue)) return status;
  if (shownFrom >= 0) showCopied(shownFrom);
  if (hideCopy) hideCopiedParagraph(end - copy.pos);
  return status;
}

void VormReportDocument::prepareReportOnFirstCopy() {
  // The first copy of a run names and prepares the report. Its status may
  // go unread: a report that cannot be named stays unnamed, and the copy's
  // own switch to it tries again and answers why.
  VormStatus ignored;
  switchToReport(ignored);
  switchToTemplate();
}

VormReportDocument::RangeCopy VormReportDocument::placesOfRange(int start, int end, char separator) {
  // What the blocks before read of the template's tables serves this one.
  readTemplateTablesAfresh();
  RangeCopy copy;
  copy.start = start;
  copy.end = end;
  copy.separator = separator;
  // The end's answer leaves the selection where it was: reading the start
  // moves it next.
  copy.endPlace = placeAt(end, KeptAnswer::LeavesSelection);
  copy.startPlace = placeAt(start);
  copy.pos = start;
  copy.last = start - 1;
  return copy;
}

void VormReportDocument::enterRangeStart(RangeCopy& copy) {
  cellDepth_ = cellDepthOfRange(copy.start, copy.end, copy.startPlace, copy.endPlace);
  if (cellDepth_ > 0) MoveTo(copy.start);
  if (copy.startPlace.inTable() && copy.start != 0) enterReportRow(copy.start, copy.startPlace.column);
}

bool VormReportDocument::copyRestOfStartTable(VormStatus& status, RangeCopy& copy) {
  if (!copy.startPlace.inTable() || !copy.endPlace.inTable()) return true;
  const TableExtent first = tableAt(copy.start, KeptAnswer::LeavesSelection);
  const TableExtent second = tableAt(copy.end, KeptAnswer::LeavesSelection);
  if (second.start <= first.end) return true;
  if (copy.start != 0) {
    LONG rows = 0, columns = 0;
    TableSizeAt(copy.start, rows, columns);
    finishStartRow(copy.start, copy.last);
    if (!copyWholeRows(status, static_cast<int>(rows) - copy.startPlace.row)) return false;
  } else if (!copyRange(status, first.start, first.end).isOk()) {
    return false;
  }
  copy.pos = first.end;
  copy.last = copy.pos - 1;
  copy.startPlace = TablePlace();
  return true;
}

void VormReportDocument::finishStartRow(int from, int& last) {
  int cursor = from;
  finishRowByCells(cursor, last);
  MoveTo(cursor);
}

bool VormReportDocument::copyWholeRows(VormStatus& status, int count) {
  for (int row = 0; row < count; ++row)
    if (!copyWholeRow(status).isOk()) return false;
  return true;
}

bool VormReportDocument::copyUpToSeparator(VormStatus& status, RangeCopy& copy) {
  if (copy.startPlace.inTable() && copy.start != 0 && !leaveStartTable(status, copy)) return false;
  Select(copy.pos, copy.end);
  // Without a separator set there is nothing to look for in the text.
  const int u = copy.pos < copy.end && copy.separator != '\0'
                    ? SeparatorIndex(GetSelectionText(), copy.separator)
                    : -1;
  if (u < 0) {
    copy.last = copy.pos - 1;
    return true;
  }
  // The text before the separator goes in; the report steps over the
  // separator the table preparation left there.
  if (u > 0 && !copyRange(status, copy.pos, copy.pos + u).isOk()) return false;
  if (!switchToReport(status).isOk()) return false;
  MoveSelectionRight(1, false);
  switchToTemplate();
  copy.last = copy.pos + u;
  return true;
}

bool VormReportDocument::leaveStartTable(VormStatus& status, RangeCopy& copy) {
  // Past the row mark, wherever the copy of the last cell left the cursor.
  const int rowEnd = positionAfterRow(copy.start);
  int cursor = copy.start;
  const int reportRow = cellDepth_ > 0 ? reportCursor() : -1;
  finishRowByCells(cursor, copy.last);
  copy.pos = rowEnd;
  // A table inside the cell: the report goes on behind its row, in the
  // cell, wherever the moves over the last cell's marks left it.
  if (reportRow >= 0) leaveReportRow(reportRow);
  // The table's further rows go in as rows, joining the report's table;
  // with the text after the table they would make a table of their own.
  const TableExtent table = tableAt(copy.start, KeptAnswer::LeavesSelection);
  if (rowEnd < table.end && table.end <= copy.end) {
    if (!copyRange(status, rowEnd, table.end).isOk()) return false;
    copy.pos = table.end;
  }
  return true;
}

bool VormReportDocument::copyUpToEndCell(VormStatus& status, RangeCopy& copy) {
  MoveTo(copy.pos);
  if (!copyRowsBeforeEndRow(status, copy)) return false;
  int cursor = copy.pos = Cursor();
  copy.last = copy.pos - 1;
  constexpr KeptAnswer kNoMove = KeptAnswer::LeavesSelection;
  for (int column = placeAt(cursor, kNoMove).column; column > 0 && column < copy.endPlace.column;
       column = placeAt(cursor, kNoMove).column)
    copyCell(column, cursor, copy.last, false);
  MoveTo(cursor);
  return true;
}

bool VormReportDocument::copyRowsBeforeEndRow(VormStatus& status, RangeCopy& copy) {
  const TablePlace& from = copy.startPlace;
  const TablePlace& to = copy.endPlace;
  if (!from.inTable()) return enterEndTable(status, copy);
  if (copy.start == 0) {
    MoveTo(0);
    if (!copyWholeRows(status, to.row - from.row)) return false;
  } else if (from.row < to.row) {
    finishStartRow(copy.pos, copy.last);
    if (!copyWholeRows(status, to.row - from.row - 1)) return false;
  } else {
    return true;
  }
  replaceReportRow(Cursor());
  return true;
}

bool VormReportDocument::enterEndTable(VormStatus& status, const RangeCopy& copy) {
  // Finding the table moves the cursor; the copy goes on from the range's start.
  const TableExtent table = tableAt(copy.end, KeptAnswer::LeavesSelection);
  MoveTo(copy.pos);
  if (cellDepth_ > 0) return enterTableInCell(status, copy.pos, table, copy.endPlace.row).isOk();
  if (copy.pos < table.start && !copyRange(status, copy.pos, table.start).isOk()) return false;
  MoveTo(table.start);
  if (!copyWholeRows(status, copy.endPlace.row - 1)) return false;
  replaceReportRow(Cursor());
  return true;
}

bool VormReportDocument::copyRestOfRange(VormStatus& status, const RangeCopy& copy, CopiedValue* value) {
  const int from = copy.last + 1;
  if (from >= copy.end) return true;
  if (value && copyWithValue(from, copy.end, *value)) return true;
  return copyRange(status, from, copy.end).isOk();
}

int VormReportDocument::reportCursor() {
  VormStatus status;
  if (!switchToReport(status).isOk()) return -1;
  const int at = Cursor();
  switchToTemplate();
  return at;
}

void VormReportDocument::showCopied(int from) {
  VormStatus status;
  if (!switchToReport(status).isOk()) return;
  const int cursor = Cursor();
  ShowRangeButCommandMarks(from, cursor);
  // A copy that reached into a row it brought along whole (a block's
  // further row, from a document that keeps its template's rows hidden)
  // ends before that row's mark: the mark is shown too, and the row with it.
  if (TableColumnAt(cursor) > 0 && RowStartAt(cursor) >= from) {
    const int rowEnd = PositionAfterRow(cursor);
    ShowRangeButCommandMarks(rowEnd - 1, rowEnd);
    MoveTo(cursor);
  }
  switchToTemplate();
}

void VormReportDocument::hideCopiedParagraph(int copiedLength) {
  VormStatus status;
  if (!switchToReport(status).isOk()) return;
  const int o = Cursor();
  MoveTo(o - copiedLength);
  MoveSelectionDown(1, true);
  SetSelectionHidden(true);
  MoveTo(o);
  switchToTemplate();
}

int VormReportDocument::nextCellStart(int cursor, int column, KeptAnswer answer) {
  TemplateTables& kept = templateTables_;
  if (kept.known) {
    if (const auto it = kept.nextCells.find({cursor, column}); it != kept.nextCells.end()) {
      // Where the moves down leave the selection.
      if (answer == KeptAnswer::MovesSelection) MoveTo(it->second);
      return it->second;
    }
  }
  const int next = findNextCellStart(cursor, column);
  if (kept.known) kept.nextCells.emplace(std::make_pair(cursor, column), next);
  return next;
}

int VormReportDocument::findNextCellStart(int cursor, int column) {
  // Past the table's end the next cell is not this table's, even where the
  // cell that holds the table stands in the same column.
  const TableExtent table = tableAt(cursor, KeptAnswer::LeavesSelection);
  MoveTo(cursor);
  int previous = Cursor();
  for (;;) {
    MoveSelectionDown(1, false);
    const int now = Cursor();
    const int at = SelectionStartColumn();
    // A paragraph that does not move the cursor ends the search (the end of
    // the document), so a malformed table cannot hold it for ever.
    if (now == previous || at < 0 || at > column || at < column || now >= table.end) return now;
    previous = now;
  }
}

void VormReportDocument::copyCell(int column, int& cursor, int& lastEnd, bool isLast) {
  const int c = nextCellStart(cursor, column, KeptAnswer::LeavesSelection);
  lastEnd = c - 1;
  const bool copied = cursor < c - 1;
  if (copied) {
    Select(cursor, c - 1);
    CopySelection();
  } else {
    // Where finding the next cell leaves the selection.
    MoveTo(c);
  }
  VormStatus status;
  switchToReport(status);
  if (copied) Paste();
  MoveSelectionRight(isLast ? 2 : 1, false);
  switchToTemplate();
  cursor = c;
  MoveTo(c);
}

namespace {

// Pastes the copied row at the report cursor and deletes the report's row
// that held `doomed` before the paste. The word processor pastes rows in
// front of the row at the cursor, so that row has moved by what was pasted
// when it lay at or behind the cursor.
void PasteRowReplacing(int doomed) {
  const int at = Cursor();
  const int before = static_cast<int>(StoryEndPosition());
  Paste();
  const int grown = static_cast<int>(StoryEndPosition()) - before;
  MoveTo(doomed >= at ? doomed + grown : doomed);
  WordBasicCommand140();
  DeleteSelection();
}

}  // namespace

bool VormReportDocument::reportSelectionInTable() {
  // In one document the report's insertion point is known without going
  // there and back.
  if (sameDocument() && !reportName_.isEmpty() && reportSelStart_ == reportSelEnd_) {
    try {
      if (cellDepth_ > 0) return TableDepthAt(reportSelStart_) > cellDepth_;
      return PositionIsInTable(reportSelStart_);
    } catch (const _com_error&) {
      // A position the word processor does not take: the switch clamps it.
    }
  }
  VormStatus status;
  switchToReport(status);
  const bool inTable = reportCursorInTable();
  switchToTemplate();
  return inTable;
}

void VormReportDocument::enterReportRow(int start, int column) {
  if (reportSelectionInTable()) return;
  VormStatus status;
  replaceReportRow(start);
  switchToReport(status);
  MoveSelectionRight(static_cast<short>(column - 1), false);
  switchToTemplate();
  MoveTo(start);
}

void VormReportDocument::enterRowOfCell(int position) {
  const TablePlace place = placeAt(position);
  if (place.inTable() && position != 0) enterReportRow(position, place.column);
}

void VormReportDocument::replaceReportRow(int position) {
  MoveTo(position);
  WordBasicCommand140();
  CopySelection();
  VormStatus status;
  switchToReport(status);
  if (reportCursorInTable()) {
    PasteRowReplacing(Cursor());
  } else {
    // The report enters the table here: the template's row, emptied, takes
    // the cells copied next.
    const int at = Cursor();
    Paste();
    MoveTo(ClearRowAt(at));
  }
  switchToTemplate();
  MoveTo(position);
}

void VormReportDocument::copyTableRow(int position, int reportCursor, bool extend) {
  switchToTemplate();
  if (extend) {
    Select(position, position + 2);
    MoveSelectionRight(1, false);
  } else {
    MoveTo(position);
  }
  WordBasicCommand140();
  CopySelection();
  MoveTo(position);
  VormStatus status;
  switchToReport(status);
  PasteRowReplacing(extend ? reportCursor : Cursor());
}

VormStatus VormReportDocument::pasteAtReport(VormStatus& status) {
  Paste();
  status = OkStatus();
  return status;
}

VormStatus VormReportDocument::insertPicture(VormStatus& status, const VormString&, const VormGraphic& graphic,
                                             bool savePicture, const PictureFormatRecord& placement) {
  const int b = Cursor();
  // What follows the cursor, counted from the document's end: the picture
  // ends where that begins.
  const int after = DocumentEnd() - b;
  // The picture's path in this platform's form: '/' between its parts.
  VormString file = graphic.getFilename();
  for (int i = 0; i < file.length(); ++i)
    if (file.str()[static_cast<size_t>(i)] == '\\') *file.at(i) = '/';
  SetSelectionHidden(false);
  InsertPictureAtSelection(file, true, false);
  if (GetShowFieldCodes()) SetShowFieldCodes(false);
  Select(b, b + 1);
  if (savePicture) {
    EmbedInlinePicture();
    Select(b, b + 1);
  }
  ApplyPictureFormat(graphic, placement);
  // The cursor goes on right after the picture (a linked one stands in its
  // field), in the paragraph that holds it, not a paragraph down: in a
  // table's cell the paragraph below is the next row's (a row pasted
  // ahead, or the template's row within the document), where the next copy
  // went astray, and within the document removing the break before it
  // took a cell's or row's end.
  const int end = DocumentEnd() - after;
  // Shown, whatever it took from the text before it (within the document a
  // new block's copy comes from the template's hidden region).
  ShowRangeButCommandMarks(b, end);
  MoveTo(end);
  status = OkStatus();
  return status;
}
