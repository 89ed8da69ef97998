// Table rows of the report, through the word processor's table objects.
#include "generator/output/tablerows.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/commentcommands.h"
#include "generator/output/blockcache.h"
#include "generator/output/reportdocument.h"

#include "generator/output/wordsteps.h"
#include "platform/com/comdef.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/range.h"
#include "platform/word/om/reportsteps.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/wordapplication.h"
#include "wordops/wordformat.h"
#include "wordops/wordtableinfo.h"
#include "wordops/wordviews.h"

namespace vorm::generator {

namespace {

struct RowPlace {
  Word::TablePtr table;
  Word::RowPtr row;
};

RowPlace RowAt(int position) {
  MoveTo(position);
  Word::SelectionPtr selection = CurrentWordSelection();
  RowPlace place;
  place.table = selection->GetTables()->Item(1);
  place.row = selection->GetRows()->Item(1);
  return place;
}

// The stretches of [from, to) between the marks in it that end a cell or
// a row (any of `marks`), last first. A cell's or row's end reads as
// "\r\a", as the word processor gives it.
std::vector<std::pair<int, int>> TextBetweenCellMarks(int from, int to, const std::string& marks = "\a") {
  std::vector<std::pair<int, int>> runs;
  int start = from;
  for (int at = from; at <= to; ++at) {
    if (at < to && RangeText(at, at + 1).str().find_first_of(marks) == std::string::npos) continue;
    if (at > start) runs.emplace_back(start, at);
    start = at + 1;
  }
  std::reverse(runs.begin(), runs.end());
  return runs;
}

int FirstCellStart(const RowPlace& place, LONG row) { return place.table->Cell(row, 1)->GetRange()->GetStart(); }

}  // namespace

int ClearRowAt(int position) {
  const RowPlace place = RowAt(position);
  const LONG row = place.row->GetIndex();
  // The row's own cells: a row whose cells span several columns of the
  // table (merged across) has fewer cells than the table has columns.
  const Word::CellsPtr cells = place.row->GetRange()->GetCells();
  // Last cell first: emptying a cell moves only what follows it.
  for (LONG index = cells->GetCount(); index >= 1; --index) {
    Word::RangePtr cell = cells->Item(index)->GetRange();
    const int start = cell->GetStart();
    const int end = cell->GetEnd() - 1;  // the cell mark stays
    if (end > start) {
      Select(start, end);
      DeleteSelection();
    }
  }
  return FirstCellStart(place, row);
}

bool RowHoldsTable(int position) {
  const RowPlace place = RowAt(position);
  const Word::RangePtr row = place.row->GetRange(), own = place.table->GetRange();
  const LONG start = row->GetStart(), end = row->GetEnd();
  // A table in the row's first cell begins where the row does.
  _variant_t from(start), to(end);
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->Range(&from, &to)->GetTables();
  for (LONG i = 1; i <= tables->GetCount(); ++i) {
    Word::RangePtr table = tables->Item(i)->GetRange();
    if (table->GetStart() >= start && table->GetEnd() < end && table->GetEnd() != own->GetEnd()) return true;
  }
  return false;
}

std::vector<int> StructureMarks(int from, int to) {
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  // Hidden text reads as nothing unless it is shown (a row kept hidden).
  const bool shown = GetShowAll();
  if (!shown) SetShowAll(true);
  std::vector<int> marks;
  for (int at = from; at < to; ++at) {
    const std::string text = RangeText(at, at + 1).str();
    bool mark = text.find('\a') != std::string::npos;
    if (!mark && text == "\r") {
      _variant_t next(at + 1);
      Word::TablesPtr tables = document->Range(&next, &next)->GetTables();
      mark = tables->GetCount() > 0 && tables->Item(1)->GetRange()->GetStart() == at + 1;
    }
    if (mark) marks.push_back(at);
  }
  if (!shown) SetShowAll(false);
  return marks;
}

std::vector<int> RowEndsFrom(int position, int rows) {
  const RowPlace place = RowAt(position);
  const Word::RowsPtr all = place.table->GetRows();
  const LONG first = place.row->GetIndex();
  std::vector<int> ends;
  for (LONG row = first; row < first + rows && row <= all->GetCount(); ++row)
    ends.push_back(all->Item(row)->GetRange()->GetEnd());
  return ends;
}

int NextRowEndAfterMark(int mark) {
  if (mark < 0 || !PositionIsInTable(mark)) return -1;
  const RowPlace place = RowAt(mark);
  if (place.row->GetRange()->GetEnd() != mark + 1) return -1;
  const Word::RowsPtr rows = place.table->GetRows();
  const LONG next = place.row->GetIndex() + 1;
  return next <= rows->GetCount() ? static_cast<int>(rows->Item(next)->GetRange()->GetEnd()) : -1;
}

int ClearRowToMarksAt(int position) {
  const RowPlace place = RowAt(position);
  const LONG row = place.row->GetIndex();
  const Word::RangePtr range = place.row->GetRange();
  const int from = range->GetStart(), to = range->GetEnd() - 1;
  std::vector<int> marks = StructureMarks(from, to);
  marks.insert(marks.begin(), from - 1);
  // The stretches between the marks, last first: emptying one moves only
  // what follows it.
  int end = to;
  for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
    if (end > *mark + 1) {
      Select(*mark + 1, end);
      DeleteSelection();
    }
    end = *mark;
  }
  return FirstCellStart(place, row);
}

int ClearTextBetweenCellMarks(int from, int to) { return ClearTextBetweenFieldSeparators(from, to, '\a'); }

int ClearTextBetweenFieldSeparators(int from, int to, char separator) {
  int kept = to - from;
  const std::string marks = separator == '\a' ? std::string("\a") : std::string{separator, '\r', '\a'};
  for (const auto& [start, end] : TextBetweenCellMarks(from, to, marks)) {
    Select(start, end);
    DeleteSelection();
    kept -= end - start;
  }
  return kept;
}

int ClearTextBetweenCells(int from, int to, char separator) {
  return TableColumnAt(from) > 0 ? ClearTextBetweenCellMarks(from, to)
                                 : ClearTextBetweenFieldSeparators(from, to, separator);
}

void HideTextBetweenCellMarks(int from, int to) {
  for (const auto& [start, end] : TextBetweenCellMarks(from, to)) {
    Select(start, end);
    SetSelectionHidden(true);
  }
}

bool TextBetweenCellMarksHidden(int from, int to) {
  const std::vector<std::pair<int, int>> runs = TextBetweenCellMarks(from, to);
  if (runs.empty()) return false;
  for (const auto& [start, end] : runs)
    if (!HiddenRange(start, end)) return false;
  return true;
}

int AppendRowAfter(int position) {
  const RowPlace place = RowAt(position);
  const LONG row = place.row->GetIndex();
  AddTableRowBelow(place.table, row);
  return FirstCellStart(place, row + 1);
}

int AppendShownRowAfter(int position) {
  // Our word processor adds and shows the row in one call (reportsteps.h).
  const Word::SelectionPtr selection = CurrentWordSelection();
  if (const vorm::word::om::IReportRowWriterPtr writer(selection.GetInterfacePtr()); writer) {
    LONG start = 0;
    const HRESULT hr = writer->AppendShownRow(position, &start);
    if (FAILED(hr)) _com_issue_errorex(hr, selection, uuidof<Word::Selection>());
    return static_cast<int>(start);
  }
  // Word's members: the row appended, then shown.
  const int start = AppendRowAfter(position);
  HideRows(start, start, false);
  return start;
}

int PositionAfterRow(int position) { return RowAt(position).row->GetRange()->GetEnd(); }

int RowStartAt(int position) { return RowAt(position).row->GetRange()->GetStart(); }

int TableStartAt(int position) { return RowAt(position).table->GetRange()->GetStart(); }

int RowNumberAt(int position) { return RowAt(position).row->GetIndex(); }

int DeleteRowsAbove(int position, int count) {
  RowPlace place = RowAt(position);
  for (int i = 0; i < count; ++i) {
    const LONG row = place.row->GetIndex();
    if (row <= 1) break;
    place.table->GetRows()->Item(row - 1)->Delete();
    place = RowAt(place.table->Cell(row - 1, 1)->GetRange()->GetStart());
  }
  return FirstCellStart(place, place.row->GetIndex());
}

void HideRows(int first, int last, bool hidden) {
  Word::RangePtr range = RowAt(first).row->GetRange();
  if (last != first) range->PutEnd(RowAt(last).row->GetRange()->GetEnd());
  range->GetFont()->PutHidden(hidden ? -1 : 0);
}

void ShowRowMarks(int first, int last) {
  const RowPlace from = RowAt(first), to = RowAt(last);
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  for (LONG index = from.row->GetIndex(); index <= to.row->GetIndex(); ++index) {
    // The row's last cell's mark, then its own.
    const LONG end = from.table->GetRows()->Item(index)->GetRange()->GetEnd();
    _variant_t markStart(end - 2), markEnd(end);
    document->Range(&markStart, &markEnd)->GetFont()->PutHidden(0);
  }
}

bool HoldsTableInside(int start, int end) {
  _variant_t from(start), to(end);
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->Range(&from, &to)->GetTables();
  for (LONG i = 1; i <= tables->GetCount(); ++i) {
    Word::RangePtr table = tables->Item(i)->GetRange();
    if (table->GetStart() > start && table->GetEnd() <= end) return true;
  }
  return false;
}

namespace {

// The range of the innermost table at `position` of the active document;
// false outside tables.
bool InnermostTableAt(const Word::_DocumentPtr& document, LONG position, LONG& start, LONG& end) {
  _variant_t at(position);
  Word::TablesPtr tables = document->Range(&at, &at)->GetTables();
  if (tables->GetCount() == 0) return false;
  Word::RangePtr range = tables->Item(1)->GetRange();
  start = range->GetStart();
  end = range->GetEnd();
  return true;
}

}  // namespace

int KeepRowsUpTo(int position, int row) {
  const RowPlace place = RowAt(position);
  Word::RowsPtr rows = place.table->GetRows();
  for (LONG last = rows->GetCount(); last > row; --last) rows->Item(last)->Delete();
  return ClearRowAt(FirstCellStart(place, row));
}

int TableDepthAt(int position) {
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  int depth = 0;
  LONG innerStart = 0, innerEnd = 0;
  // Out from the innermost table: the position before a table stands in the
  // cell that holds it, or in a table before it in that cell (passed over).
  for (LONG at = position; at >= 0;) {
    LONG start = 0, end = 0;
    if (!InnermostTableAt(document, at, start, end)) break;
    if (depth == 0 || (start <= innerStart && end >= innerEnd)) {
      ++depth;
      innerStart = start;
      innerEnd = end;
    }
    at = start - 1;
  }
  return depth;
}

bool CellHoldsBoth(int position, int other) {
  _variant_t at(position);
  Word::CellsPtr cells = CurrentWordApplication()->GetActiveDocument()->Range(&at, &at)->GetCells();
  if (cells->GetCount() == 0) return false;
  Word::RangePtr cell = cells->Item(1)->GetRange();
  // The cell's range ends behind its mark.
  return other >= cell->GetStart() && other < cell->GetEnd();
}

void HideTablesInside(int start, int end) {
  _variant_t from(start), to(end);
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->Range(&from, &to)->GetTables();
  for (LONG i = tables->GetCount(); i >= 1; --i) {
    Word::RangePtr table = tables->Item(i)->GetRange();
    if (table->GetStart() > start && table->GetEnd() <= end) table->GetFont()->PutHidden(-1);
  }
}

int RowStartBelow(int position, int rows) {
  const RowPlace place = RowAt(position);
  const LONG count = place.table->GetRows()->GetCount();
  const LONG row = std::clamp<LONG>(place.row->GetIndex() + rows, 1, count);
  return FirstCellStart(place, row);
}

}  // namespace vorm::generator
