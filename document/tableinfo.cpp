/*
 * Writes a table's layout into command comments as fields separated by colons, reads it back, and
 * converts between tables and text. `TableDescription` gathers the fields by walking the cells
 * with the cursor, and `WriteTableInfo` stores them in two comments. `ParseTableInfo` takes the
 * fields in the same order, so writer and reader must change together. Converting a table to text
 * shortens the document, which is why row counts are read before each conversion and handed on or
 * subtracted.
 */
#include "document/tableinfo.h"

#include <cstring>

#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "wordops/wordtableinfo.h"
#include "base/charbuffer.h"
#include "base/messageids.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/tableinfotext.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/marker.h"

namespace {


// Writes the text into the comment whose mark stands at `position`.
bool SetCommentTextAtMark(VormStatus& status, int position, const VormString& text) {
  MoveCursorTo(status, position);
  VormWordMarker marker = MarkerAtCursor(status);
  // A mark without a command type is left alone, though the cursor has already moved there.
  if (marker.isEmpty()) return false;
  marker.setText(status, text);
  return true;
}

// Copies a field into a record text of 10 bytes; false when it does not fit.
bool CopyField(char (&target)[10], const VormString& field) {
  // The limit leaves room for the terminating null, which the copy below brings along: 9
  // characters fit, 10 do not.
  if (field.length() >= static_cast<int>(sizeof target)) return false;
  std::memcpy(target, field.c_str(), field.length() + 1);
  return true;
}

// The field separator: the first character of the setting FieldSeparatorChar.
// File-local: the report generator keeps a function of this name of its own.
char FieldSeparatorCharacter() { return EnvironmentVariable("FieldSeparatorChar").getValue().c_str()[0]; }

}  // namespace

bool ContainsTableInfo(const VormString& text) { return text.indexOf(kTableInfoWord) >= 0; }
bool ContainsTableWord(const VormString& text) { return text.indexOf("Table") >= 0; }
bool ContainsRowWord(const VormString& text) { return text.indexOf("Row") >= 0; }

bool TableInfoFlagSet(const VormString& text) {
  const int at = text.indexOf(kTableInfoWord);
  // The flag is the character right after the lead-in: with "TABLEINFO:A:" at position 0 it stands
  // at 12.
  const int flag = at + static_cast<int>(std::strlen(kTableInfoLeadIn));
  return at >= 0 && flag < text.length() && text.c_str()[flag] == '1';
}

void WriteTableInfo(VormStatus& status, int positionA, int positionB, const VormString& text, const VormString& kind) {
  MoveCursorTo(status, positionA);
  VormWordMarker start = MarkerAtCursor(status);
  if (start.isEmpty()) return;
  WordBasicMove49161(1, 0);
  // The flag is read as the last character but one, so the text must still end with the flag and
  // its colon: "TABLEINFO:A:1:" has length 14 and the '1' at 12.
  const int doubled = text.length() >= 2 && text.c_str()[text.length() - 2] == '1' ? 1 : 0;
  VormString info = text;
  info.append(kind);
  info.append(":");
  info.append(TableDescription(status, doubled));
  // The marker writes at its stored position, so it does not matter that the description moved the
  // cursor through the cells.
  start.setText(status, info);
  // Both comments get the identical text, because `findMatchingMarker` pairs marks by equal text.
  SetCommentTextAtMark(status, positionB, info);
  MoveCursorTo(status, positionB);
}

VormString TableDescription(VormStatus&, int doubled) {
  WordBasicCommand139();
  short values[7] = {};
  WordBasicGetRowFormat(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
  // Three columns give 3 cells, or 6 when the table is described with two rows.
  const int count = TableMaxColumns() * (doubled != 0 ? 2 : 1);
  // This fixed first field is the one `ParseTableInfo` puts into the record's `text`.
  VormString description(".15\":");
  for (short value : values) {
    description.append(IntToString(value));
    description.append(":");
  }
  description.append(IntToString(count));
  description.append(":");
  CollapseSelectionToStart();
  WordBasicSelectCell();
  for (int cell = 0; cell < count; ++cell) {
    CharBuffer text;
    short first = 0, second = 0;
    WordBasicReadCellValues(text, first, second);
    description.append(text.c_str());
    description.append(":");
    description.append(IntToString(first));
    description.append(":");
    description.append(IntToString(second));
    description.append(":");
    WordBasicNextCell();
  }
  return description;
}

int WriteTableSeparator(VormStatus& status, int positionA, int positionB, const VormString& text) {
  WriteTableInfo(status, positionA, positionB, text, "Table");
  // `WriteTableInfo` left the cursor at B, so the move into the table starts from there.
  MoveSelectionLeft(2, 0);
  WordBasicCommand139();
  // The rows must be counted while the table still exists; the next line turns it into text.
  const int rows = TableMaxRows();
  InsertCharCommand128(FieldSeparatorCharacter());
  MoveSelectionRightBy(1, 2, 0);
  return rows;
}

void InsertTableSeparators(int start, int end) {
  VormStatus ignored;
  MoveCursorTo(ignored, start);
  int removed = 0;
  // Each converted table is shorter by one position per row, so the range
  // ends that much earlier for the tables after it.
  while (GoToTarget("t+") && GetSelectionStart() < end - removed) {
    WordBasicCommand139();
    // With `end` at 200 and tables of 3 and 2 rows, the bound drops to 197 and then 195, where the
    // cursor is finally put.
    removed += TableMaxRows();
    InsertCharCommand128(FieldSeparatorCharacter());
  }
  MoveCursorTo(ignored, end - removed);
}

void ReplaceInCommandTexts(VormStatus& status, int positionA, int positionB, const VormString& oldText,
                           const VormString& newText, const VormString& text) {
  VormString replaced = text;
  const int at = replaced.indexOf(oldText);
  // When `oldText` does not occur, the command text is still written unchanged into both comments.
  if (at >= 0) {
    replaced.remove(at, oldText.length());
    replaced.insert(newText, at);
  }
  SetCommentTextAtMark(status, positionA, replaced);
  SetCommentTextAtMark(status, positionB, replaced);
}

void RestoreTableRowFormat(VormStatus& status, const VormString& text) {
  // The text becomes a table first, so that there are rows to format; if the record cannot be
  // read, the table stays without the stored row format.
  InsertCharCommand127(FieldSeparatorCharacter());
  const TableInfoRecord record = ParseTableInfo(status, text);
  if (status.isOk()) ApplyTableRowFormat(record);
}

TableInfoRecord ParseTableInfo(VormStatus& status, const VormString& text) {
  TableInfoRecord record;
  VormString rest = text;
  const int at = rest.indexOf(kTableInfoWord);
  // A text without TABLEINFO gives a blank record and leaves the status as it was.
  if (at < 0) return record;
  rest.removeLeading(at);
  VormString field;
  // Each call uses up one field of `rest`, so the order of the calls below is the format itself
  // and even unused fields must be taken.
  auto next = [&]() -> VormString {
    SplitFirst(rest, field, ':');
    return field;
  };
  next();  // "TABLEINFO"
  next();  // "A"
  record.flag = static_cast<short>(StringToInt(next()));
  next();  // the kind word
  if (!CopyField(record.text, next())) {
    status = VormStatus(kStatusUnreadableForm, kMsgStatusInvalidTable);
    return record;
  }
  for (short& value : record.rowFormat) value = static_cast<short>(StringToInt(next()));
  const int count = StringToInt(next());
  // The count is checked before the loop because `cells` has room for just MaxCells entries.
  if (count < 0 || count > TableInfoRecord::MaxCells) {
    status = VormStatus(kStatusUnreadableForm, kMsgStatusInvalidTable);
    return record;
  }
  // The count is set before the cells are read, so after a failure in a cell it still gives the
  // full number while the later cells are blank.
  record.cellCount = static_cast<short>(count);
  for (int cell = 0; cell < count; ++cell) {
    if (!CopyField(record.cells[cell].text, next())) {
      status = VormStatus(kStatusUnreadableForm, kMsgStatusInvalidTable);
      return record;
    }
    record.cells[cell].first = static_cast<short>(StringToInt(next()));
    record.cells[cell].second = static_cast<short>(StringToInt(next()));
  }
  return record;
}

void ApplyTableRowFormat(const TableInfoRecord& record) {
  const short* v = record.rowFormat;
  // The seven values go back in the order in which `TableDescription` received them from
  // WordBasicGetRowFormat.
  WordBasicSetRowFormat(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}
