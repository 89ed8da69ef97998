// Rows of the report's tables for the blocks of a MASTER section that
// repeats table rows: the block's first row is emptied for the first block
// and an empty row is appended after the block before for each later one,
// so that every block's text is copied into rows of its own, cell by cell
// (the copy brings a block's further rows along). Each works on
// the active document at a position inside the row and raises the word
// processor's failure as _com_error (a position outside every table is
// such a failure).
#pragma once

#include <vector>

namespace vorm::generator {

// Empties every cell of the row that holds `position` (text, marks and
// pictures; the cells and their formats stay); the start of its first cell.
int ClearRowAt(int position);
// Whether a cell of the row that holds `position` holds a table.
bool RowHoldsTable(int position);
// The positions in [from, to) of the active document that hold a mark of
// the tables' structure, hidden or not: a cell's or a row's end, or the
// paragraph mark a table in a cell follows.
std::vector<int> StructureMarks(int from, int to);
// The ends (the positions after their row marks) of the `rows` rows from
// the one that holds `position` on, in its table.
std::vector<int> RowEndsFrom(int position, int rows);
// Where `mark` is a row's end mark: the end of the row after that row in
// its table (a row's start may be where a table in its first cell begins,
// and be taken for that table's row); -1 otherwise, and after the last row.
int NextRowEndAfterMark(int mark);
// Empties the row that holds `position` down to its structure marks (the
// tables in its cells keep their rows and cells): a block's row that holds
// a table, whose copy then goes mark by mark; the start of its first cell.
int ClearRowToMarksAt(int position);
// Appends an empty row, formatted like it, after the row that holds
// `position`; the start of the new row's first cell.
int AppendRowAfter(int position);
// The same, and the new row's text shown even where the row above it is
// hidden (the format it copies).
int AppendShownRowAfter(int position);
// The position just after the row that holds `position` (after its row
// mark): after the table when it is the last row.
int PositionAfterRow(int position);
// The start of the row that holds `position` (its first cell's start).
int RowStartAt(int position);
// The start of the table that holds `position`.
int TableStartAt(int position);
// The number (from 1) of the row that holds `position` in its table.
int RowNumberAt(int position);
// Deletes the `count` rows just above the row that holds `position`; the
// start of that row's first cell afterwards.
int DeleteRowsAbove(int position, int count);
// Makes the text of every row from the one that holds `first` to the one
// that holds `last`, in one table, hidden (or shown).
void HideRows(int first, int last, bool hidden);
// Shows the end marks of the last cell and of every row from the one that
// holds `first` to the one that holds `last`, in one table; the text of
// their cells stays as it is.
void ShowRowMarks(int first, int last);
// Deletes the text of [from, to) of the active document, in every cell it
// touches, and leaves its cell and row marks (so the table keeps its cells
// and rows); gives how many characters stay in the range: those marks.
int ClearTextBetweenCellMarks(int from, int to);
// The same for a table turned into text for the master tables' road: its
// cells end at the field separator, its rows at paragraph marks.
int ClearTextBetweenFieldSeparators(int from, int to, char separator);
// One of the two, by whether `from` stands in a table; `separator` is the
// cell separator of a table written as text.
int ClearTextBetweenCells(int from, int to, char separator);
// Makes the text of [from, to) hidden, its cell and row marks left shown.
void HideTextBetweenCellMarks(int from, int to);
// Whether all of the text of [from, to) is hidden, its cell and row marks
// aside (shown or not).
bool TextBetweenCellMarksHidden(int from, int to);

// Whether a table begins and ends within [start, end) of the active
// document (a table inside the cell that holds the range, say).
bool HoldsTableInside(int start, int end);

// Deletes the rows after row `row` of the table that holds `position` and
// empties that row (as ClearRowAt does); the start of its first cell.
int KeepRowsUpTo(int position, int row);

// Makes every table that begins and ends within [start, end) hidden, its
// row marks with its text, so that its rows are hidden too.
void HideTablesInside(int start, int end);

// How many tables hold `position`, each in a cell of the next (0 outside
// every table).
int TableDepthAt(int position);
// Whether the innermost table cell that holds `position` holds `other` too
// (a position at the cell's mark counts as in it).
bool CellHoldsBoth(int position, int other);

// The start of the row `rows` rows below the one that holds `position`
// (above it for a negative number; that row's own start for 0), within its
// table's rows.
int RowStartBelow(int position, int rows);

}  // namespace vorm::generator
