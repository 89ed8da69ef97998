/*
 * Exposes the tables of a document, with their rows, columns and cells, as automation objects.
 * They share one design: a TableRef names the table by document and id, row and column numbers are
 * added where needed, and positions are read from the model at call time, so edits made in between
 * are seen. Objects are handed down from table to rows to cells by copying the TableRef. Adding or
 * deleting rows, tables and text goes through CDocument, while formats are set on the model
 * directly. NewRows and NewCells turn a stretch of text into the rows or cells it touches.
 */
#include <optional>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/tables.h"

namespace vorm::word::om {

namespace {

// Names a table without holding its content, so it is cheap to copy but can outlive the table or
// the open document. Go through model(), which tests that the document is still open. A copy
// carries the story along if it was already asked for.
struct TableRef {
  Ref<CDocument> doc;
  ObjectId id;
  std::optional<Story> storyOf;  // a table stays in its story; asked once
  Document& model() {
    if (!doc->isOpen()) FailDeleted();
    return doc->model();
  }
  TableInfo info() { return model().table(id); }
  // Raises what info() raises for a table that is gone, reading no position.
  void check() { model().tableRows(id); }
  int32_t rows() { return model().tableRows(id); }
  Story story() {
    if (!storyOf) storyOf = model().tableStory(id);
    return *storyOf;
  }
  // What `read` reads of the model; a cell that does not exist is the
  // collection's failure.
  template <class Read>
  auto cellOrFailure(Read&& read) {
    // Fetched outside the try, so the failure for a closed document is not turned into the
    // collection's failure below.
    Document& m = model();
    try {
      return read(m);
    } catch (const WordError& e) {
      if (e.kind() == WordError::Kind::NotFound) throw;  // the table is gone
      Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
    }
  }
  CellInfo cell(int32_t row, int32_t column) {
    return cellOrFailure([&](Document& m) { return m.cell(id, row, column); });
  }
  // Raises what cell() raises for a cell that does not exist.
  void checkCell(int32_t row, int32_t column) {
    cellOrFailure([&](Document& m) {
      m.checkCell(id, row, column);
      return 0;
    });
  }
  // The cells of a row.
  int32_t cellsIn(int32_t row) {
    // Counts by asking for cells 1, 2, 3 and so on until one fails, because a row may hold fewer
    // cells than the table has columns. With 4 columns and a row of 3 cells, the fourth request
    // throws and the result is 3. A row that does not exist gives 0, but a table that is gone
    // still raises, since info() is outside the try.
    const TableInfo t = info();
    int32_t n = 0;
    while (n < t.columns) {
      try {
        model().cell(id, row, n + 1);
      } catch (const WordError&) {
        break;
      }
      ++n;
    }
    return n;
  }
  void select(Story story, int32_t start, int32_t end) {
    CWindow& w = doc->window();
    // The comments pane is opened before the selection is placed in the comments story.
    if (story == Story::Comments) w.openCommentsPane();
    w.selection().place(story, start, end);
  }
};

// Bound to a row and column number, not to a particular cell: after rows are added or deleted
// above it, the same object answers for whatever cell now has those numbers.
class CCell : public Object<CCell, Word::Cell> {
 public:
  CCell(TableRef t, int32_t row, int32_t column) : t_(std::move(t)), row_(row), column_(column) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const CellInfo c = t_.cell(row_, column_);
      // Ranges are half open, so the + 1 takes in the position at c.end. A cell with start 10 and
      // end 14 gives the range 10 to 15.
      Give(v, NewRange(t_.doc.get(), t_.story(), c.start, c.end + 1));
    });
  }
  HRESULT get_RowIndex(LONG* v) override {
    // Read back through the model rather than from row_, so that a cell which no longer exists
    // fails here.
    return Safely([&] { Out(v) = t_.cell(row_, column_).row; });
  }
  HRESULT get_ColumnIndex(LONG* v) override {
    return Safely([&] { Out(v) = t_.cell(row_, column_).column; });
  }
  HRESULT raw_Select() override {
    return Safely([&] {
      const CellInfo c = t_.cell(row_, column_);
      t_.select(t_.story(), c.start, c.end + 1);
    });
  }
  HRESULT get_FormatXML(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(t_.cellOrFailure([&](Document& m) { return m.cellFormat(t_.id, row_, column_); })); });
  }
  HRESULT put_FormatXML(BSTR v) override {
    return Safely([&] {
      t_.cellOrFailure([&](Document& m) {
        m.setCellFormat(t_.id, row_, column_, Utf8(v));
        return 0;
      });
    });
  }

 private:
  TableRef t_;
  int32_t row_, column_;
};

const atl::DispMember* CCell::DispatchTable() {
  using namespace atl;
  using C = Word::Cell;
  static const DispMember table[] = {DispGet<CCell, &C::get_Range>("Range", 1),
                                     DispGet<CCell, &C::get_RowIndex>("RowIndex", 2),
                                     DispGet<CCell, &C::get_ColumnIndex>("ColumnIndex", 3),
                                     DispMethod<CCell, &C::raw_Select>("Select", 4),
                                     DispGet<CCell, &C::get_FormatXML>("FormatXML", 5),
                                     DispPut<CCell, &C::put_FormatXML>("FormatXML", 5),
                                     {}};
  return table;
}

// A row is known by its number and reached through its first cell, whose CellInfo also carries the
// bounds of the whole row.
class CRow : public Object<CRow, Word::Row> {
 public:
  CRow(TableRef t, int32_t row) : t_(std::move(t)), row_(row) {}
  static const atl::DispMember* DispatchTable();
  int32_t row() const { return row_; }
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const CellInfo c = t_.cell(row_, 1);
      Give(v, NewRange(t_.doc.get(), t_.story(), c.rowStart, c.rowEnd));
    });
  }
  HRESULT get_Index(LONG* v) override {
    return Safely([&] {
      t_.checkCell(row_, 1);
      Out(v) = row_;
    });
  }
  HRESULT raw_Select() override {
    return Safely([&] {
      const CellInfo c = t_.cell(row_, 1);
      t_.select(t_.story(), c.rowStart, c.rowEnd);
    });
  }
  HRESULT raw_Delete() override {
    return Safely([&] {
      // Raises the collection's failure for a missing row before anything is changed. row_ stays
      // as it is afterwards: once row 2 of 5 is deleted, this object stands for the former row 3,
      // and after deleting the last row its calls fail.
      t_.checkCell(row_, 1);
      t_.doc->deleteRow(t_.id, row_);
    });
  }
  HRESULT get_HeadingFormat(LONG* v) override {
    // Automation's true is -1, while the setter stores 1 for any nonzero value, so the two sides
    // use different numbers for "on".
    return Safely([&] { Out(v) = t_.model().rowValue(t_.id, row_, Document::RowValue::Heading) ? -1 : 0; });
  }
  HRESULT put_HeadingFormat(LONG v) override {
    return Safely([&] { t_.model().setRowValue(t_.id, row_, Document::RowValue::Heading, v != 0 ? 1 : 0); });
  }
  HRESULT get_FormatXML(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(t_.model().rowFormat(t_.id, row_)); });
  }
  HRESULT put_FormatXML(BSTR v) override {
    return Safely([&] { t_.model().setRowFormat(t_.id, row_, Utf8(v)); });
  }

 private:
  TableRef t_;
  int32_t row_;
};

const atl::DispMember* CRow::DispatchTable() {
  using namespace atl;
  using R = Word::Row;
  static const DispMember table[] = {DispGet<CRow, &R::get_Range>("Range", 1), DispGet<CRow, &R::get_Index>("Index", 2),
                                     DispMethod<CRow, &R::raw_Select>("Select", 3),
                                     DispMethod<CRow, &R::raw_Delete>("Delete", 4),
                                     DispGet<CRow, &R::get_HeadingFormat>("HeadingFormat", 5),
                                     DispPut<CRow, &R::put_HeadingFormat>("HeadingFormat", 5),
                                     DispGet<CRow, &R::get_FormatXML>("FormatXML", 6),
                                     DispPut<CRow, &R::put_FormatXML>("FormatXML", 6),
                                     {}};
  return table;
}

// A table's rows, or the rows first to last of a range in it (a range
// outside tables has none).
class CRows : public Object<CRows, Word::Rows> {
 public:
  explicit CRows(TableRef t, int32_t first = 1, int32_t last = 0) : t_(std::move(t)), first_(first), last_(last) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = count(); });
  }
  HRESULT raw_Item(LONG index, Word::Row** v) override {
    return Safely([&] {
      // The index counts from 1 within this collection, not within the table. For rows 3 to 5 the
      // count is 3 and index 2 is table row 4.
      if (index < 1 || index > count()) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      // A collection with a fixed last row computes its count without asking the model, so a row
      // deleted since then has to be caught here.
      t_.checkCell(first_ + index - 1, 1);
      Give(v, New<CRow>(t_, first_ + index - 1));
    });
  }
  HRESULT raw_Add(VARIANT* before, Word::Row** v) override {
    return Safely([&] {
      const int32_t rows = t_.rows();
      // Without BeforeRow the new row goes after the table's last one. `like` must name an
      // existing row, so it differs from `at` in this case: a table of 4 rows gives at 5 and like
      // 4, while BeforeRow 2 gives 2 for both.
      int32_t at = rows + 1, like = rows;
      if (!IsMissing(before)) {
        Word::Row* r = nullptr;
        IUnknown* object = ObjectArg(before);
        if (!object || FAILED(object->QueryInterface(Word::Row::iid, reinterpret_cast<void**>(&r))) || !r)
          Fail(E_INVALIDARG, "BeforeRow must be a row of the table");
        // The row number is known to this file's own class alone; another implementation of the
        // interface gives 0 and fails the range test. The number is read before Release, which may
        // destroy the object.
        auto* mine = dynamic_cast<CRow*>(r);
        const int32_t index = mine ? mine->row() : 0;
        r->Release();
        if (index < 1 || index > rows) Fail(E_INVALIDARG, "BeforeRow must be a row of the table");
        at = like = index;
      }
      t_.doc->addRow(t_.id, at, like);
      Give(v, New<CRow>(t_, at));
    });
  }

 private:
  int32_t count() {
    // Id 0 stands for a range outside tables. It is answered here without asking the model for a
    // table, but a closed document must still raise.
    if (!t_.id) {
      if (!t_.doc->isOpen()) FailDeleted();
      return 0;
    }
    return last_ > 0 ? last_ - first_ + 1 : t_.rows();
  }

  TableRef t_;
  int32_t first_, last_;  // last 0: to the table's last row, as it grows
};

const atl::DispMember* CRows::DispatchTable() {
  using namespace atl;
  using R = Word::Rows;
  static const DispMember table[] = {DispGet<CRows, &R::get_Count>("Count", 1),
                                     DispMethodResult<CRows, &R::raw_Item>("Item", 0, "Index"),
                                     DispMethodResult<CRows, &R::raw_Add>("Add", 2, "BeforeRow", 1),
                                     {}};
  return table;
}

class CColumns : public Object<CColumns, Word::Columns> {
 public:
  explicit CColumns(TableRef t) : t_(std::move(t)) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    static const DispMember table[] = {DispGet<CColumns, &Word::Columns::get_Count>("Count", 1), {}};
    return table;
  }
  HRESULT get_Count(LONG* v) override {
    // The table's column count, which may be more than the number of cells in a given row.
    return Safely([&] { Out(v) = t_.info().columns; });
  }

 private:
  TableRef t_;
};

class CTable : public Object<CTable, Word::Table> {
 public:
  explicit CTable(TableRef t) : t_(std::move(t)) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const TableInfo t = t_.info();
      Give(v, NewRange(t_.doc.get(), t.story, t.start, t.end));
    });
  }
  HRESULT get_Rows(Word::Rows** v) override {
    return Safely([&] {
      // Without this check a table that is gone would still yield a Rows object, and the failure
      // would surface at some later call.
      t_.check();
      Give(v, New<CRows>(t_));
    });
  }
  HRESULT get_Columns(Word::Columns** v) override {
    return Safely([&] {
      t_.check();
      Give(v, New<CColumns>(t_));
    });
  }
  HRESULT raw_Cell(LONG row, LONG column, Word::Cell** v) override {
    return Safely([&] {
      // Tested here because the CCell constructor just stores the numbers it is given.
      t_.checkCell(row, column);
      t_.story();  // known to the cells handed out
      Give(v, New<CCell>(t_, row, column));
    });
  }
  HRESULT get_AllowAutoFit(VARIANT_BOOL* v) override {
    return Safely([&] { Out(v) = Bool(t_.model().tableAutoFit(t_.id)); });
  }
  HRESULT put_AllowAutoFit(VARIANT_BOOL v) override {
    return Safely([&] { t_.model().setTableAutoFit(t_.id, v != VARIANT_FALSE); });
  }
  HRESULT get_Borders(Word::Borders** v) override {
    return Safely([&] {
      t_.check();
      Give(v, NewTableBorders(t_.doc.get(), t_.id));
    });
  }
  HRESULT raw_Select() override {
    return Safely([&] {
      const TableInfo t = t_.info();
      t_.select(t.story, t.start, t.end);
    });
  }
  HRESULT get_FormatXML(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(t_.model().tableFormat(t_.id)); });
  }
  HRESULT put_FormatXML(BSTR v) override {
    return Safely([&] { t_.model().setTableFormat(t_.id, Utf8(v)); });
  }

 private:
  TableRef t_;
};

const atl::DispMember* CTable::DispatchTable() {
  using namespace atl;
  using T = Word::Table;
  static const DispMember table[] = {
      DispGet<CTable, &T::get_Range>("Range", 1),        DispGet<CTable, &T::get_Rows>("Rows", 2),
      DispGet<CTable, &T::get_Columns>("Columns", 3),    DispMethodResult<CTable, &T::raw_Cell>("Cell", 4, "Row,Column"),
      DispGet<CTable, &T::get_AllowAutoFit>("AllowAutoFit", 5),
      DispPut<CTable, &T::put_AllowAutoFit>("AllowAutoFit", 5),
      DispGet<CTable, &T::get_Borders>("Borders", 6),    DispMethod<CTable, &T::raw_Select>("Select", 7),
      DispGet<CTable, &T::get_FormatXML>("FormatXML", 8),
      DispPut<CTable, &T::put_FormatXML>("FormatXML", 8),
      {}};
  return table;
}

class CTables : public Object<CTables, Word::Tables> {
 public:
  explicit CTables(Span span) : span_(std::move(span)) {}
  static const atl::DispMember* DispatchTable();
  std::vector<ObjectId> list() {
    // Built anew on each call, so Count and Item follow the document as it changes, and an index
    // can come to mean another table after an edit. A whole-story span uses the story's present
    // length instead of its own bounds, so it also covers text added later.
    const Document& m = span_.doc().model();
    const int32_t len = m.length(span_.story());
    return m.tablesIn(span_.story(), span_.whole() ? 0 : span_.start(), span_.whole() ? len : span_.end());
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = static_cast<LONG>(list().size()); });
  }
  HRESULT raw_Item(LONG index, Word::Table** v) override {
    return Safely([&] {
      const auto all = list();
      if (index < 1 || static_cast<size_t>(index) > all.size())
        Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, NewTable(&span_.doc(), all[static_cast<size_t>(index - 1)]));
    });
  }
  HRESULT raw_Add(Word::Range* range, LONG rows, LONG columns, Word::Table** v) override {
    return Safely([&] {
      CDocument& d = span_.doc();
      const SpanArg r = RangeOf(range, d, "Range");
      // Has to come before deleteText below, so that a refused size leaves the range's text in
      // place. 63 is the word processor's own limit on columns.
      if (rows < 1 || columns < 1 || columns > 63)
        Fail(E_INVALIDARG, "A table needs 1 or more rows and 1 to 63 columns.");
      // The new table replaces a non-empty range, and its place is the position deleteText
      // returns. An empty range deletes nothing and the table goes in at its start.
      const int32_t at = r.start < r.end ? d.deleteText(r.story, r.start, r.end) : r.start;
      Give(v, NewTable(&d, d.addTable(r.story, at, static_cast<int32_t>(rows), static_cast<int32_t>(columns))));
    });
  }

 private:
  Span span_;
};

const atl::DispMember* CTables::DispatchTable() {
  using namespace atl;
  using T = Word::Tables;
  static const DispMember table[] = {DispGet<CTables, &T::get_Count>("Count", 1),
                                     DispMethodResult<CTables, &T::raw_Item>("Item", 0, "Index"),
                                     DispMethodResult<CTables, &T::raw_Add>("Add", 200, "Range,NumRows,NumColumns"),
                                     {}};
  return table;
}

// The list of row and column pairs is fixed when the object is made. Later edits do not change the
// count, and a pair whose cell has gone fails when the CCell made from it is used.
class CCells : public Object<CCells, Word::Cells> {
 public:
  CCells(CDocument* doc, ObjectId table, std::vector<std::pair<int32_t, int32_t>> cells)
      : t_{Ref<CDocument>(doc), table}, cells_(std::move(cells)) {}
  static const atl::DispMember* DispatchTable();
  HRESULT get_Count(LONG* v) override {
    return Safely([&] {
      // The count comes from the stored list and never reaches the model, so the closed document
      // has to be tested by hand.
      if (!t_.doc->isOpen()) FailDeleted();
      Out(v) = static_cast<LONG>(cells_.size());
    });
  }
  HRESULT raw_Item(LONG index, Word::Cell** v) override {
    return Safely([&] {
      if (!t_.doc->isOpen()) FailDeleted();
      if (index < 1 || static_cast<size_t>(index) > cells_.size())
        Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      const auto [row, column] = cells_[static_cast<size_t>(index - 1)];
      Give(v, New<CCell>(t_, row, column));
    });
  }

 private:
  TableRef t_;
  std::vector<std::pair<int32_t, int32_t>> cells_;
};

const atl::DispMember* CCells::DispatchTable() {
  using namespace atl;
  using C = Word::Cells;
  static const DispMember table[] = {DispGet<CCells, &C::get_Count>("Count", 1),
                                     DispMethodResult<CCells, &C::raw_Item>("Item", 0, "Index"),
                                     {}};
  return table;
}

}  // namespace

Word::Tables* NewTables(Span span) { return New<CTables>(std::move(span)); }

// Does not look the id up; a table that is gone raises on the first call that reads it.
Word::Table* NewTable(CDocument* doc, ObjectId id) { return New<CTable>(TableRef{Ref<CDocument>(doc), id}); }

Word::Cell* NewCell(CDocument* doc, ObjectId table, int32_t row, int32_t column) {
  return New<CCell>(TableRef{Ref<CDocument>(doc), table}, row, column);
}

Word::Rows* NewRows(Span span) {
  CDocument& d = span.doc();
  const Document& m = d.model();
  const Story story = span.story();
  const int32_t s = span.start(), e = span.end();
  const std::optional<CellInfo> at = m.cellIfAny(story, s);
  // The start alone decides: a range that begins outside a table gets the empty collection with id
  // 0, even if it runs into a table further on.
  if (!at) return New<CRows>(TableRef{Ref<CDocument>(&d), 0}, 1, 0);
  const ObjectId table = at->table;
  const int32_t first = at->row;
  // The end is exclusive, so the last position held is e - 1: 10 to 20 ends at 19. If that
  // position is not in the same table, the range is taken to run to the table's last row.
  const int32_t lastPos = e > s ? e - 1 : s;
  // An insertion point's rows are its own row.
  const int32_t last = lastPos == s                                  ? first
                       : m.tableContaining(story, lastPos) == table ? m.cellAt(story, lastPos).row
                                                                    : m.table(table).rows;
  // Keeping last at or above first also keeps it from being 0, which CRows would read as
  // open-ended.
  return New<CRows>(TableRef{Ref<CDocument>(&d), table}, first, std::max(first, last));
}

Word::Cells* NewCells(Span span) {
  CDocument& d = span.doc();
  const Document& m = d.model();
  const Story story = span.story();
  const int32_t s = span.start(), e = span.end();
  std::vector<std::pair<int32_t, int32_t>> cells;
  const ObjectId table = m.tableContaining(story, s);
  // If the start is in no table the list stays empty and the id is 0, which is harmless because
  // Item then has no valid index.
  if (table) {
    TableRef t{Ref<CDocument>(&d), table};
    CellInfo first = m.cellAt(story, s);
    CellInfo last = first;
    const int32_t lastPos = e > s ? e - 1 : s;
    // A range that leaves the table is cut off at the last cell of its last row.
    if (m.tableContaining(story, lastPos) == table) last = m.cellAt(story, lastPos);
    else last = m.cell(table, m.table(table).rows, t.cellsIn(m.table(table).rows));
    const int32_t rowEndCells = t.cellsIn(last.row);
    // Brings the column into 1 to the row's cell count. This is needed when the range ends on a
    // row's end mark, which is not a cell, or in a later row, where the number of cells may
    // differ.
    if (last.atRowEnd || last.row > first.row) last.column = std::min(std::max(last.column, 1), rowEndCells);
    first.column = std::min(first.column, t.cellsIn(first.row));
    // Cells are taken in reading order, not as a rectangle. From row 1 column 2 to row 3 column 1
    // of a three-column table this gives (1,2), (1,3), (2,1), (2,2), (2,3), (3,1).
    for (int32_t r = first.row; r <= last.row; ++r) {
      const int32_t from = r == first.row ? first.column : 1;
      const int32_t to = r == last.row ? std::min(last.column, t.cellsIn(r)) : t.cellsIn(r);
      for (int32_t c = from; c <= to; ++c) cells.emplace_back(r, c);
    }
  }
  return New<CCells>(&d, table, std::move(cells));
}

}  // namespace vorm::word::om
