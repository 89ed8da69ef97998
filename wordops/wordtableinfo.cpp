/*
 * Answers questions about tables from Word's live selection, in two ways. Where the selection
 * stands comes from numbered Information codes, which InformationOf turns into a short. Sizes,
 * ranges and settings come from the table, row and cell collections. TableRangeAt and TableSizeAt
 * move the selection to the position and leave it there, so a caller that needs the old one must
 * save it first.
 */
#include "wordops/wordtableinfo.h"

#include <climits>

#include "wordops/wordbasic.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"

using namespace vorm::wordops;

namespace {

// A long outside the short range is not cast but goes to VariantChangeType, which fails on
// overflow: 40000 raises an error instead of wrapping to -25536.
short InformationOf(_variant_t value) {
  if (value.vt == VT_I2) return value.iVal;
  // Most answers are numbers that fit as they are, or truths (-1 for true).
  if (value.vt == VT_I4 && value.lVal >= SHRT_MIN && value.lVal <= SHRT_MAX) return static_cast<short>(value.lVal);
  if (value.vt == VT_BOOL) return value.boolVal;
  _variant_t converted;
  const HRESULT hr = VariantChangeType(&converted, &value, 0, VT_I2);
  if (FAILED(hr)) _com_issue_error(hr);
  return converted.iVal;
}

short Information(LONG type) { return InformationOf(Selection()->GetInformation(type)); }

// Setting both ends to one position leaves an insertion point there. Collections count from 1, and
// outside a table Item(1) has nothing to give, so the call raises.
Word::TablePtr FirstTableAt(LONG position) {
  Word::SelectionPtr sel = Selection();
  sel->PutStart(position);
  sel->PutEnd(position);
  return sel->GetTables()->Item(1);
}

}  // namespace

bool SelectionIsInTable() { return Information(12) != 0; }

bool PositionIsInTable(LONG position) {
  _variant_t at(position);
  return InformationOf(ActiveDocument()->Range(&at, &at)->GetInformation(12)) != 0;
}

short SelectionStartRow() { return Information(13); }
short SelectionEndRow() { return Information(14); }
short TableMaxRows() { return Information(15); }
short SelectionStartColumn() { return Information(16); }
short SelectionEndColumn() { return Information(17); }
short TableMaxColumns() { return Information(18); }
bool SelectionAtEndOfRowMark() { return Information(31) != 0; }

void TableRangeAt(LONG position, LONG& start, LONG& end) {
  Word::RangePtr range = FirstTableAt(position)->GetRange();
  start = range->GetStart();
  end = range->GetEnd();
}

void TableSizeAt(LONG position, LONG& rows, LONG& columns) {
  Word::TablePtr table = FirstTableAt(position);
  columns = table->GetColumns()->GetCount();
  rows = table->GetRows()->GetCount();
}

bool SelectionTableCount() { return Selection()->GetTables()->GetCount() > 0; }

// A cell's range includes its end mark, so selecting just the text is not enough. For a cell at 10
// to 16, a selection of 10 to 15 gives false and 10 to 16 gives true.
bool SelectionCoversFirstCell() {
  Word::SelectionPtr sel = Selection();
  Word::CellsPtr cells = sel->GetCells();
  if (cells->GetCount() < 1) return false;
  Word::RangePtr cell = cells->Item(1)->GetRange();
  return cell->GetStart() >= sel->GetStart() && sel->GetEnd() >= cell->GetEnd();
}

void SetTableAllowAutoFit(bool allow) {
  Word::SelectionPtr sel = Selection();
  Word::TablesPtr tables;
  LONG n = 0;
  try {
    tables = sel->GetTables();
    n = tables->GetCount();
  } catch (const _com_error&) {
    n = 0;
  }
  // Stands outside the try: failing to reach or count the tables means nothing to do, but a
  // refused setting is raised.
  if (n > 0) tables->Item(1)->PutAllowAutoFit(WordBool(allow));
}

void SetSelectionRowOption(bool heading) {
  Word::RowsPtr rows = Selection()->GetRows();
  if (rows->GetCount() > 0) rows->Item(1)->PutHeadingFormat(WordBool(heading));
}

void SelectCurrentCell() {
  // The jump must come first, because the move then extends the selection it made.
  WordBasicEditGoto("\\Cell");
  MoveSelectionRight(1, true);
}
