// Master tables of optimised report generation: the table of a MASTER
// section that repeats one table row is turned into text before the passes,
// so that its blocks are pasted as paragraphs (one paragraph a row) instead
// of table rows, and turned back into a table once the section is written.
//
// Turning a table into text loses what the rows and cells carry besides
// their text; the record kept here holds the values that the word
// processor's text-to-table does not give back, and the restoration writes
// them back in one fixed order:
// - per row: the row format (height rule, height, indent, alignment, no
//   break, cell spacing and borders) and the heading flag;
// - per cell of the row: the width, the shading and the vertical merge;
// - for the table: its six border sides (line style and width) and
//   whether it may fit itself to its contents.
// The rows above the block get their own values back, every block row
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

#include <vector>

#include "base/vormstring.h"

namespace vorm::generator {

struct SavedCellFormat {
  short width = 0;
  short shading = 0;
  // 0 none, 1 the cell starts a merge down, 2 it goes on with the one above.
  short merge = 0;
};

struct SavedRowFormat {
  // WordBasic's row format: height rule, height, indent, alignment, no
  // break, cell spacing, and the borders.
  short values[7] = {};
  long heading = 0;
  std::vector<SavedCellFormat> cells;
};

struct SavedBorder {
  long style = 0;
  long width = 0;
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
  SavedBorder borders[6];
  bool autoFit = false;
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
// table, the replacement text back into paragraph marks and the stand-ins
// back into the characters they stand for, and writes the saved values
// back. Returns the position after the table.
int RestoreMasterTable(const SavedTable& saved, int start, int end, const MasterTableText& text);

// The word processor's find and replace over the selection, every match
// replaced; texts are literal (carets are escaped), but for "^p" in
// `replacement`, which stands for a paragraph mark.
void ReplaceInSelection(const VormString& find, const VormString& replacement);

}  // namespace vorm::generator
