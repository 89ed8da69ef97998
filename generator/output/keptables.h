// The user's tables outside the command regions of a document, read so that
// a run within the document can tell whether it left them as they were:
// each table as its text (hidden text included) with its cell and row marks
// and how its cells are merged down,
// the regions of the commands in it (MASTER to ENDMAST, LINK to ENDLINK,
// LIMIT to ENDLIM, DISPLAY to ENDDISP, marks included) left out. A table
// wholly inside such a region is not the user's: it is not read.
//
// Works on the active document through the word processor's objects and
// raises its failures as _com_error; the selection stays where it was.
#pragma once

#include <string>
#include <vector>

namespace vorm::generator {

struct KeptTable {
  // What is compared: the text outside the regions, marks as they read.
  std::string text;
  // Each cell's vertical merge outside the regions, in cell order.
  std::string merges;
  // The first words of that text, to name the table to the user.
  std::string opening;
};

// The tables of [from, to) of the active document, outermost ones in
// document order (a table inside a cell is read with the cell).
std::vector<KeptTable> TablesOutsideRegions(int from, int to);

// The number (from 1) of the first table that differs between the two
// readings, 0 when they agree.
int FirstChangedTable(const std::vector<KeptTable>& before, const std::vector<KeptTable>& after);

}  // namespace vorm::generator
