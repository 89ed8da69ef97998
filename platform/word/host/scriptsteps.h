// The script steps of wordhost that do what an author does at a screen:
// find text and select it, put a table in and move between its cells, and
// look at the document with its marks and their positions. Each drives the
// object model as a macro would; each raises std::runtime_error with the
// reason when it cannot do its work (and the object model's COM errors).
#pragma once

#include <string>

#include "platform/word/om/application.h"

namespace vorm::word::host {

// Selects the `occurrence`-th (from 1) place where `text` stands in the
// active document's main text, case as written; "^p", "^l", "^t" and "^^"
// stand for a paragraph mark, a line break, a tab and a caret.
void SelectText(Word::_Application* app, const std::string& text, long occurrence);

// Puts a table of `rows` rows and `columns` empty cells in at the cursor
// (the selection's start; a table begins a paragraph of its own) and the
// cursor into its first cell.
void InsertTable(Word::_Application* app, long rows, long columns);

// Selects the text of a cell of the table around the cursor (an empty cell:
// the cursor in it), as the tab key does: the next or the previous cell
// (along the row, then on to the next or back to the previous row), or the
// cell of row `row` and column `column` (from 1).
enum class CellMove { Next, Previous, At };
void SelectCell(Word::_Application* app, CellMove move, long row = 0, long column = 0);

// The active document's main text, a line for each paragraph, cell and
// row, each starting with the position of its first character: texts in
// double quotes as a script writes them, with find's "^" codes; each mark
// as <KIND POSITION>, a comment's mark with the comment's text.
std::string ShowDocument(Word::_Application* app);

}  // namespace vorm::word::host
