// Table rows of the report, through the word processor's table objects.
#include "generator/output/tablerows.h"

#include "generator/output/blockcache.h"

#include "generator/output/wordsteps.h"
#include "platform/word/om/application.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/wordapplication.h"

namespace vorm::generator {

namespace {

struct RowPlace {
  Word::TablePtr table;
  Word::RowPtr row;
};

RowPlace RowAt(int position) {
  MoveTo(position);
  Word::SelectionPtr selection = CurrentWordApplication()->GetSelection();
  RowPlace place;
  place.table = selection->GetTables()->Item(1);
  place.row = selection->GetRows()->Item(1);
  return place;
}

int FirstCellStart(const RowPlace& place, LONG row) { return place.table->Cell(row, 1)->GetRange()->GetStart(); }

}  // namespace

int ClearRowAt(int position) {
  const RowPlace place = RowAt(position);
  const LONG row = place.row->GetIndex();
  const LONG columns = place.table->GetColumns()->GetCount();
  // Last cell first: emptying a cell moves only what follows it.
  for (LONG column = columns; column >= 1; --column) {
    Word::RangePtr cell = place.table->Cell(row, column)->GetRange();
    const int start = cell->GetStart();
    const int end = cell->GetEnd() - 1;  // the cell mark stays
    if (end > start) {
      Select(start, end);
      DeleteSelection();
    }
  }
  return FirstCellStart(place, row);
}

int AppendRowAfter(int position) {
  const RowPlace place = RowAt(position);
  const LONG row = place.row->GetIndex();
  AddTableRow();  // after the row at the cursor, which RowAt left there
  return FirstCellStart(place, row + 1);
}

int PositionAfterRow(int position) { return RowAt(position).row->GetRange()->GetEnd(); }

int TableStartAt(int position) { return RowAt(position).table->GetRange()->GetStart(); }

}  // namespace vorm::generator
