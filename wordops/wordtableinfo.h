// Where the selection stands in a table, how large the table is, whether a
// selection covers a whole cell, automatic fitting and heading rows.
// Failures are raised as _com_error unless a function says otherwise; a
// position outside any table has no table to answer for it.
#pragma once

#include "platform/win/wintypes.h"

// Selection.Information 12: in a table.
bool SelectionIsInTable();
// The same of an insertion point of the active document, the selection
// left where it is.
bool PositionIsInTable(LONG position);
// 13, 14: row numbers at the selection's start and end.
short SelectionStartRow();
short SelectionEndRow();
// 15: rows of the table at the selection.
short TableMaxRows();
// 16, 17: column numbers at the start and end (-1 outside a table).
short SelectionStartColumn();
short SelectionEndColumn();
// 18: columns of the table at the selection.
short TableMaxColumns();
// 31: at a row's end mark.
bool SelectionAtEndOfRowMark();

// Collapses the selection at the position and reads the range (or the size)
// of the first table there.
void TableRangeAt(LONG position, LONG& start, LONG& end);
void TableSizeAt(LONG position, LONG& rows, LONG& columns);
// Whether the selection holds a table (an answer, not a count), as the
// operation's own description gives it; its callers only test it.
bool SelectionTableCount();
// True when the selection covers the whole first cell it touches.
bool SelectionCoversFirstCell();
// AllowAutoFit of the selection's first table; nothing (and no failure)
// outside a table.
void SetTableAllowAutoFit(bool allow);
// Selects the current table cell and one character more.
void SelectCurrentCell();
// The heading-row setting (repeat as a heading row on each page) of the
// first table row the selection holds part of. Nothing when the selection
// has no table rows.
void SetSelectionRowOption(bool heading);
