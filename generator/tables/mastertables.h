// Master tables of optimised report generation: the table of a MASTER
// section that repeats one table row is turned into text before the passes,
// so that its blocks are pasted as paragraphs (one paragraph a row) instead
// of table rows, and turned back into a table once the section is written.
//
// Turning a table into text loses what the table, its rows and its cells
// carry besides their text, and the paragraph format of each cell's last
// paragraph (a row's text is one paragraph). The record kept here holds the
// word processor's whole format of the table, of each row and of each cell
// of the row (FormatXML), and the restoration writes them back: every
// format the table had (heights, heading rows, fills, borders, margins,
// alignment, direction, the cells' paragraph styles), whatever the
// word processor names it.
// The rows above the block get their own formats back, every block row
// those of its row in the template's block: a cell merged down over the
// block's rows starts its merge again in every block.
//
// Paragraph marks inside the cells would end rows in the text form: they
// are replaced by the paragraph replacement text before and put back
// after. A table whose text already holds the separator or the replacement
// cannot be turned back safely and is not prepared; values written into
// the text hold stand-ins for both (MasterTableText).
//
// Failure: the word processor's refusals raise _com_error, which ends the
// run. Word's user-interface thread only; the active document is worked on.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

namespace vorm::generator {

// A row's format and each of its cells', as the word processor gives them.
struct SavedRowFormat {
  std::string row;
  std::vector<std::string> cells;
};

struct SavedTable {
  // From 1, in document order.
  int number = 0;
  // Template positions after the preparation: the MASTER's mark, the start
  // of the table's text, and the paragraphs of the block's rows
  // [rowStart, rowEnd).
  int masterPosition = 0;
  int tableStart = 0;
  int rowStart = 0;
  int rowEnd = 0;
  // The number in the table of the block's first row (rows above it are
  // headings), and how many rows a block spans.
  int repeatedRow = 1;
  int blockRows = 1;
  std::vector<SavedRowFormat> rows;
  std::string table;
};

// The characters that stand in for cell ends and paragraph marks while a
// master table is text.
struct MasterTableText {
  char separator = '`';
  VormString paraReplacement;
  // What the values written into the text hold in place of the separator
  // and of the replacement (empty: nothing); the restored table gets the
  // characters back.
  VormString separatorStandIn;
  VormString replacementStandIn;
  // The restored table's paragraphs read right to left.
  bool rightToLeft = false;
};

// Why a table was not turned into text.
enum class MasterTableRefusal {
  kNone,
  kRowsOfDifferentLengths,
  kHoldsSeparator,
  kHoldsReplacement,
  kParagraphMarksWithoutReplacement,
  kNotTurnedIntoText,
  // A cell holds a table: turned into text, its rows would become rows of
  // the outer table's text, which could not be turned back into the same
  // table.
  kHoldsTable,
};

// Saves the table that holds `repeatPosition` (the REPEAT's mark, in the
// block's first row) and `repeatEndPosition` (its end's, in the block's
// last row), replaces its paragraph marks and turns it into text. A table
// that cannot be prepared is left as it was, and the answer says why.
// `saved` gets the positions and the record; `shift` the change of the
// document's length (negative).
MasterTableRefusal PrepareMasterTable(int repeatPosition, int repeatEndPosition, const MasterTableText& text,
                                      SavedTable& saved, int& shift);

// Turns the paragraphs of [start, end) of the active document back into a
// table, writes the saved formats back, and turns the replacement text back
// into paragraph marks (which take their cell's paragraph format) and the
// stand-ins back into the characters they stand for. Returns the position
// after the table.
int RestoreMasterTable(const SavedTable& saved, int start, int end, const MasterTableText& text);

// The word processor's find and replace over the selection, every match
// replaced; texts are literal (carets are escaped), but for "^p" in
// `replacement`, which stands for a paragraph mark.
void ReplaceInSelection(const VormString& find, const VormString& replacement);

}  // namespace vorm::generator
