// TABLEINFO: the description of a table that a table REPEAT's MASTER comment
// carries ("TABLEINFO:A:" + flag + ":" + kind + ":" + the description), and
// the field separators with which the generator turns tables into text and
// back. The generator's table handling calls these; the legacy table
// commands they send act on the table at the cursor.
#pragma once

#include "base/vormstring.h"

class VormStatus;

// The record a TABLEINFO text is read into: one or two rows of cells.
struct TableInfoCell {
  char text[10] = {};
  short first = 0, second = 0;
};
struct TableInfoRecord {
  static constexpr int MaxCells = 62;
  short flag = 0;
  char text[10] = {};  // the first field of the description
  short rowFormat[7] = {};
  short cellCount = 0;
  TableInfoCell cells[MaxCells];
};

bool ContainsTableInfo(const VormString& text);
bool ContainsTableWord(const VormString& text);
bool ContainsRowWord(const VormString& text);
// "TABLEINFO:A:" followed by '1' (a two-row table).
bool TableInfoFlagSet(const VormString& text);

// Appends the kind word, ":" and the description of the table at A to the
// command text and writes the result into the comments at A and at B; the
// cursor ends at B. A missing comment mark stops it with its status.
void WriteTableInfo(VormStatus& status, int positionA, int positionB, const VormString& text, const VormString& kind);
// The description of the table at the cursor: ".15\"", the seven row-format
// values, the cell count (doubled for two rows) and each cell's text and two
// values, every field followed by ":".
VormString TableDescription(VormStatus& status, int doubled);
// WriteTableInfo with "Table", then the table turned into text at the field
// separator; returns the table's row count (by which the text got shorter).
int WriteTableSeparator(VormStatus& status, int positionA, int positionB, const VormString& text);
// Turns every table that begins in [start, end) into text at the field
// separator; the cursor ends at the range's end, which moved back by one
// position per row converted.
void InsertTableSeparators(int start, int end);
// The first occurrence of `oldText` in the command text replaced by `newText`,
// written into the comments at A and at B.
void ReplaceInCommandTexts(VormStatus& status, int positionA, int positionB, const VormString& oldText,
                           const VormString& newText, const VormString& text);
// Turns the text at the selection back into a table and gives it the row
// format the TABLEINFO text records.
void RestoreTableRowFormat(VormStatus& status, const VormString& text);
// Reads the TABLEINFO text. More than 62 cells or a text of 10 characters or
// more does not fit the record: kStatusUnreadableForm (kMsgStatusInvalidTable)
// and what was read up to there.
TableInfoRecord ParseTableInfo(VormStatus& status, const VormString& text);
void ApplyTableRowFormat(const TableInfoRecord& record);
