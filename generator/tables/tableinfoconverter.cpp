// The two passes of the TABLEINFO converter around one element's generation.
#include "generator/tables/tableinfoconverter.h"

#include <string_view>

#include "base/charbuffer.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "commands/tableinfotext.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/elementhandle.h"
#include "document/marker.h"
#include "generator/tables/tableformat.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordformat.h"
#include "wordops/wordselection.h"
#include "wordops/wordtableinfo.h"

namespace {

constexpr char kDefaultFieldSeparator = '`';
constexpr char kDefaultSoftReturnAlias = '^';
// Argument of the table and text commands: cells separated by the
// character the separator command holds.
constexpr short kBySeparator = 3;

// The first character of a setting, or the default when it is empty.
char SettingCharacter(const char* name, char fallback) {
  const VormString value = EnvironmentVariable(name).getValue();
  return value.isEmpty() ? fallback : value.c_str()[0];
}

}  // namespace

char TableFieldSeparator() { return SettingCharacter("FieldSeparatorChar", kDefaultFieldSeparator); }

namespace {

// A kind of TABLEINFO description the converter knows: "Table" or "Row";
// any other field (or none, before a capture) is not a captured format.
// Whether a format was captured is read from this field alone, not from the
// words "Row" or "Table" anywhere in the command's text: a REPEAT whose own
// text holds them (a source "Rows", a class "TableEntry") would otherwise
// never have its format captured, while its table was still turned into
// text, and the next run could not read a format to turn it back.
bool IsKnownKind(std::string_view kind) { return kind == "Table" || kind == "Row"; }

// The object model answers true as -1 (WordBasic as 1); mixed text answers
// neither.
bool StartIsHidden() {
  const LONG hidden = GetSelectionHidden();
  return hidden == 1 || hidden == -1;
}

bool IsTableInfo(const VormString& text) { return TableInfoIn(text.str()).found(); }

void CursorTo(int position) {
  VormStatus ignored;
  MoveCursorTo(ignored, position);
}

// The rows flag of a command not captured yet: the character before its final ":".
int RowsFlagOf(const VormString& text) { return TableInfoIn(text.str()).twoRows ? 1 : 0; }

void ReadRow(short (&values)[7]) {
  WordBasicGetRowFormat(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
}

void WriteRow(const short (&values)[7]) {
  WordBasicSetRowFormat(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
}

// The record of the table below the cursor; TableFormError() for a table
// with more cells than a record holds.
TableFormatRecord BuildRecord(VormStatus& status, int rowsFlag) {
  TableFormatRecord record;
  record.rowsFlag = rowsFlag;
  WordBasicCommand139();
  CollapseSelectionToStart();
  const int tableStart = GetSelectionStart();
  WordBasicCommand140();
  ReadRow(record.firstRow);
  // A table of one row has no second row to read: its values stay 0.
  WordBasicMove49161(1, 0);
  if (SelectionIsInTable()) {
    WordBasicCommand140();
    ReadRow(record.secondRow);
  }
  CursorTo(tableStart);
  WordBasicCommand139();
  const int count = TableMaxColumns() * (rowsFlag == 1 ? 2 : 1);
  // Outside a table the column count is negative: there is nothing to record.
  if (count < 0 || count > kMaxTableFormatCells) {
    status = TableFormError();
    return record;
  }
  CollapseSelectionToStart();
  WordBasicSelectCell();
  WordBasicGetRowFormatPair(record.table[0], record.table[1]);
  CollapseSelectionToStart();
  record.cells.resize(count);
  for (TableCellFormat& cell : record.cells) {
    CharBuffer text;
    WordBasicReadCellValues(text, cell.first, cell.second);
    cell.text = text.c_str();
    WordBasicNextCell();
  }
  return record;
}

// Where the text of captured rows that begins at `rowStart` ends: at the
// table that follows it before `endPosition` (the rows below the captured
// ones), else at `endPosition`.
int RowsTextEnd(int rowStart, int endPosition) {
  CursorTo(rowStart);
  const int next = GoToTarget("t+") ? GetSelectionStart() : endPosition;
  return next > rowStart && next < endPosition ? next : endPosition;
}

// Selects the rows of the table REPEAT whose MASTER mark's text is
// `masterText`: from the row of its REPEAT's mark, the first after the
// mark at `masterPosition`, to the row of its end; false, and nothing
// selected, when they are not found.
bool SelectRepeatedRows(int masterPosition, const VormString& masterText) {
  const std::string master = masterText.str();
  const size_t info = master.find("TABLEINFO");
  if (master.rfind("M:", 0) != 0 || info == std::string::npos) return false;
  const std::string repeatText = "R:" + master.substr(2, info - 2);
  CursorTo(masterPosition + 1);
  for (;;) {
    VormStatus status;
    VormWordMarker marker = NextMarkerFromCursor(status);
    if (status.isError() || marker.isEmpty() || marker.position() <= masterPosition) return false;
    if (marker.markText().indexOf("REPEAT") >= 0 && marker.text(status).str() == repeatText) {
      VormWordMarker end = marker.findMatchingMarker(status);
      if (status.isError() || end.isEmpty()) return false;
      CursorTo(marker.position());
      if (!SelectionIsInTable()) return false;
      WordBasicCommand140();
      const int first = GetSelectionStart();
      CursorTo(end.position());
      if (!SelectionIsInTable()) return false;
      WordBasicCommand140();
      const int last = GetSelectionEnd();
      SetSelectionRange(first, last);
      return true;
    }
    CursorTo(marker.position() + 1);
  }
}

void WriteCells(const TableFormatRecord& record, size_t from) {
  for (size_t i = from; i < record.cells.size(); ++i) {
    const TableCellFormat& cell = record.cells[i];
    WordBasicWriteCellValues(VormString(cell.text), cell.first, cell.second);
    WordBasicNextCell();
  }
}

}  // namespace

const VormString& SelectionEndBookmark() {
  static const VormString name("SelectionEnd");
  return name;
}

TableInfoConverter::TableInfoConverter()
    : fieldSeparator_(TableFieldSeparator()),
      softReturnAlias_(SettingCharacter("SoftReturnAliasChar", kDefaultSoftReturnAlias)) {
  savedSeparator_ = WordBasicGetChar();
  WordBasicInsert(fieldSeparator_);
}

TableInfoConverter::~TableInfoConverter() { WordBasicInsert(savedSeparator_); }

void TableInfoConverter::applyTableFormats(VormStatus& status, VormElement& element) {
  {
    SelectionKeeper keeper;
    VormStatus ignored;
    element.select(ignored, false);
    regionStart_ = GetSelectionStart();
    BookmarkCommand152(GetSelectionEnd(), SelectionEndBookmark());
    // Backwards, so that a table turned back does not move the commands still to come.
    for (;;) {
      VormStatus found;
      const VormWordMarker marker = PreviousMarkerFromCursor(found);
      if (found.isError() || marker.position() < regionStart_) break;
      if (marker.markText().indexOf("MASTER") >= 0) applyOne(marker.position());
      CursorTo(marker.position());
    }
    BookmarkCommand645(SelectionEndBookmark());
    element.setEndPosition(ignored, GetSelectionStart());
  }
  status = OkStatus();
}

VormStatus TableInfoConverter::applyOne(int startPosition) {
  CursorTo(startPosition);
  VormStatus status;
  VormWordMarker start = MarkerAtCursor(status);
  if (start.isEmpty()) return TableFormError();
  const VormString text = start.text(status);
  if (!IsTableInfo(text)) return OkStatus();
  // The record is read first, once: one that does not read (or has no kind
  // the converter knows) leaves the text as it is.
  VormStatus read;
  const TableFormatRecord record = ReadTableFormat(read, text);
  if (read.isError() || !IsKnownKind(record.kind)) return TableFormError();
  const VormWordMarker end = start.findMatchingMarker(status);
  if (status.isError() || end.isEmpty()) return TableFormError();
  return record.kind == "Row" ? applyRow(startPosition, end.position(), record)
                              : applyTable(startPosition, end.position(), record);
}

VormStatus TableInfoConverter::applyRow(int startPosition, int endPosition, const TableFormatRecord& record) {
  // Past the rows that stayed a table (a two-row table's first row); a
  // one-row table's row is all text now.
  CursorTo(startPosition);
  WordBasicMove49161(1, 0);
  if (SelectionIsInTable()) WordBasicCommand139();
  MoveSelectionRight(1, false);
  const int rowStart = GetSelectionStart();
  // The text ends where the rows below the repeated ones (a footer row)
  // stand as a table of their own, or at the END mark.
  const int textEnd = RowsTextEnd(rowStart, endPosition);
  SetSelectionRange(rowStart, textEnd);
  WordBasicCommand127(kBySeparator);
  WordBasicRestoreLineBreaks(softReturnAlias_);
  CursorTo(rowStart);
  WriteCells(record, record.rowsFlag == 1 ? record.cells.size() / 2 : 0);
  CursorTo(rowStart);
  WordBasicCommand140();
  WriteRow(record.rowsFlag == 1 ? record.secondRow : record.firstRow);
  return OkStatus();
}

VormStatus TableInfoConverter::applyTable(int startPosition, int endPosition, const TableFormatRecord& record) {
  SetSelectionRange(startPosition + 2, endPosition);
  WordBasicCommand127(kBySeparator);
  WordBasicRestoreLineBreaks(softReturnAlias_);
  CollapseSelectionToStart();
  const int tableStart = GetSelectionStart();
  WordBasicCommand139();
  CollapseSelectionToStart();
  WordBasicCommand140();
  WriteRow(record.firstRow);
  WordBasicMove49161(1, 0);
  if (SelectionIsInTable()) {
    WordBasicCommand140();
    WriteRow(record.secondRow);
  }
  CursorTo(tableStart);
  WordBasicCommand139();
  WordBasicCommand33163(1);
  WordBasicSetRowFormatPair(record.table[0], record.table[1]);
  CollapseSelectionToStart();
  WriteCells(record, 0);
  return OkStatus();
}

void TableInfoConverter::captureTableFormats(VormStatus& status) {
  BookmarkCommand645(SelectionEndBookmark());
  BookmarkCommand11(SelectionEndBookmark());
  while (GoToTarget("t-") && GetSelectionStart() >= regionStart_) {
    const int tableStart = GetSelectionStart();
    // A table REPEAT's MASTER mark stands two characters before its table.
    VormString text;
    if (tableStart >= 2) {
      CursorTo(tableStart - 2);
      VormStatus ignored;
      VormWordMarker marker = MarkerAtCursor(ignored);
      if (!marker.isEmpty()) text = marker.text(ignored);
      CursorTo(tableStart);
    }
    if (IsTableInfo(text)) {
      WordBasicCommand139();
      CollapseSelectionToStart();
      captureOne(StartIsHidden() ? "Table" : "Row");
    }
    CursorTo(tableStart > 0 ? tableStart - 1 : 0);
    if (tableStart == 0) break;
  }
  status = OkStatus();
}

VormStatus TableInfoConverter::captureOne(const VormString& kind) {
  VormStatus status;
  int masterPosition = 0;
  VormString masterText;
  {
    SelectionKeeper keeper;
    WordBasicCommand139();
    CollapseSelectionToStart();
    MoveSelectionLeft(1, false);
    VormWordMarker start = PreviousMarkerFromCursor(status);
    if (status.isError() || start.isEmpty()) return TableFormError();
    const VormString text = start.text(status);
    if (!IsTableInfo(text)) return TableFormError();
    masterPosition = start.position();
    masterText = text;
    if (!IsKnownKind(TableInfoIn(text.str()).kind)) {
      VormWordMarker end = start.findMatchingMarker(status);
      if (status.isError() || end.isEmpty()) return TableFormError();
      CursorTo(start.position());
      WordBasicMove49161(1, 0);
      const TableFormatRecord record = BuildRecord(status, RowsFlagOf(text));
      // A table the record cannot hold stays a table: turned into text
      // without its format it could not be turned back.
      if (status.isError()) return status;
      VormString captured = text;
      captured.append(kind);
      captured.append(":");
      captured.append(WriteTableFormat(record));
      start.setText(status, captured);
      end.setText(status, captured);
    }
  }
  WordBasicCommand139();
  if (kind == "Table") {
    WordBasicCommand128(kBySeparator);
    return OkStatus();
  }
  // The repeated rows, wherever they stand in the table: a footer row
  // below them stays a table. (The table's last row, taken before, was the
  // footer where there is one: the rows stayed a table and the footer
  // became text, and a footer merged across came back as a table of other
  // cells.)
  const int tableStart = GetSelectionStart();
  if (!SelectRepeatedRows(masterPosition, masterText)) {
    CursorTo(tableStart);
    WordBasicCommand139();
    MoveSelectionRight(1, false);
    WordBasicMove49160(1, 1);
  }
  WordBasicCommand128(kBySeparator);
  WordBasicReplaceLineBreaks(softReturnAlias_);
  return OkStatus();
}
