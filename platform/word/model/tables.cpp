// Tables: adding, finding cells and rows, row insertion and deletion, borders.
#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using namespace model;

RowPtr model::Row::Make(size_t count) {
  static_assert(sizeof(Row) == 32 && alignof(Row) >= alignof(Cell), "a row's cells follow it in its allocation");
  static_assert(sizeof(Row) % alignof(Cell) == 0 && alignof(Row) >= alignof(Cell),
                "a row's cells follow it in its allocation");
  if (count > UINT32_MAX) throw std::length_error("a table row with too many cells");
  Row* r = new (::operator new(sizeof(Row) + count * sizeof(Cell))) Row(static_cast<uint32_t>(count));
  Cell* cells = reinterpret_cast<Cell*>(r + 1);
  for (size_t i = 0; i < count; ++i) new (cells + i) Cell(static_cast<uint32_t>(i));
  return RowPtr(r);
}

void model::Row::Free::operator()(Row* r) const {
  for (Cell& c : r->cells()) c.~Cell();
  r->~Row();
  ::operator delete(r);
}

namespace {

int SideOf(int which) {
  if (which > -1 || which < -6)
    throw WordError(WordError::Kind::OutOfRange, "border " + std::to_string(which) + " does not exist for a table");
  return -which - 1;
}

Node* Mark(PieceTree& t, PieceKind kind, uint32_t fmt, uint32_t pfmt, void* obj) {
  Node* n = t.newNode(kind);
  n->ch = kind == PieceKind::ParaMark ? chars::kParagraph : chars::kCellMark;
  n->fmt = fmt;
  n->pfmt = pfmt;
  n->obj = obj;
  return n;
}

CellInfo InfoOf(Table* t, Row* r, const Cell* c, bool atRowEnd) {
  CellInfo info;
  info.table = t->id;
  info.row = static_cast<int32_t>(t->indexOf(r)) + 1;
  info.rowStart = RowStart(t, r);
  info.rowEnd = PieceTree::Position(r->mark) + 1;
  info.atRowEnd = atRowEnd;
  if (!c) {
    info.column = static_cast<int32_t>(r->cells().size()) + 1;
    info.start = info.end = info.rowEnd - 1;
    return info;
  }
  const size_t ci = c->index();
  info.column = static_cast<int32_t>(ci) + 1;
  info.start = ci == 0 ? info.rowStart : PieceTree::Position(r->cells()[ci - 1].mark) + 1;
  info.end = PieceTree::Position(c->mark);
  return info;
}

// A new table's object with the properties of a table the word processor
// inserts: automatic width, single borders, `columns` even columns.
Table* NewTable(DocImpl& d, Story story, int columns) {
  Table* tb = d.make<Table>();
  tb->story = story;
  const int width = 9000 / columns;
  tb->tblPr.emplace_back("tblW", "<w:tblW w:w=\"0\" w:type=\"auto\"/>");
  tb->hasBorders = true;
  for (auto& b : tb->borders) b = BorderSpec{"single", 4, "auto", "0"};
  tb->tblGrid = "<w:tblGrid>";
  for (int c = 0; c < columns; ++c) tb->tblGrid += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
  tb->tblGrid += "</w:tblGrid>";
  return tb;
}

// The properties of a new table's cells: an even share of the width. One
// text, shared by every cell.
SharedText NewCellProperties(int columns) {
  return "<w:tcPr><w:tcW w:w=\"" + std::to_string(9000 / columns) + "\" w:type=\"dxa\"/></w:tcPr>";
}

// A new row of `columns` cells with these properties.
RowPtr NewRow(Table* table, size_t columns, const SharedText& properties) {
  RowPtr row = Row::Make(columns);
  row->table = table;
  for (Cell& cell : row->cells()) cell.tcPr = properties;
  return row;
}

// The paragraphs of a range turned into a table, as read: each paragraph's
// mark and its separators, every paragraph `stride` of them (the first
// paragraph's count) in one list. A million rows hold no list each: a
// separator is a piece's number and an offset, 8 bytes.
struct Separator {
  uint32_t piece = 0;  // pieces::NumberOf
  int32_t at = 0;      // offset in the piece's text
};
struct RowTexts {
  std::vector<Node*> marks;
  std::vector<Separator> separators;
  size_t stride = 0;
  std::span<const Separator> of(size_t line) const {
    return std::span<const Separator>(separators).subspan(line * stride, stride);
  }
};

// The rows are made this many at a time, from the last back (the positions
// of the rows before stay): few pieces are held aside at once, and few
// changes of the whole tree are made.
constexpr size_t kRowsAtOnce = 256;

// How many separators of lines [from, to) stand after the start of what is
// left of their piece's text, each cutting the piece in two.
size_t SeparatorCuts(const RowTexts& lines, size_t from, size_t to) {
  size_t cuts = 0;
  for (size_t line = from; line < to; ++line) {
    uint32_t piece = 0;
    int32_t start = 0;
    for (const Separator& separator : lines.of(line)) {
      if (separator.piece != piece) {
        piece = separator.piece;
        start = 0;
      }
      if (separator.at > start) ++cuts;
      start = separator.at + 1;
    }
  }
  return cuts;
}

// Room rows' pieces are made in, kept from batch to batch.
struct RowWork {
  std::vector<Node*> tails;  // new text pieces, one for each cut
  std::vector<Node*> made;   // the rows' pieces in order
  std::vector<Node*> freed;  // pieces the rows no longer hold
};

// The marks of rows [from, to): a cell mark a column, in the format of the
// separator that becomes it (the paragraph mark's for the last), and the
// row mark; and the text pieces their cuts need. Made a batch at a time,
// so that the batch takes the pieces the one before gave back.
void MakeRowMarks(PieceTree& t, const RowTexts& lines, size_t from, size_t to, Table& tb, RowWork& work) {
  for (size_t r = from; r < to; ++r) {
    Row& row = *tb.rows[r];
    const Node* mark = lines.marks[r];
    const std::span<const Separator> separators = lines.of(r);
    for (size_t k = 0; k < row.cells().size(); ++k) {
      Cell& cell = row.cells()[k];
      const uint32_t fmt = k < separators.size() ? pieces::At(separators[k].piece)->fmt : mark->fmt;
      cell.mark = Mark(t, PieceKind::CellMark, fmt, mark->pfmt, &cell);
    }
    row.mark = Mark(t, PieceKind::RowMark, 0, 0, &row);
  }
  for (size_t cuts = SeparatorCuts(lines, from, to); cuts > 0; --cuts) work.tails.push_back(t.newNode(PieceKind::Text));
}

// The rows' tree made of their paragraphs' pieces `mid` (those of lines
// [from, to)), in order: each separator's character made its cell's mark
// (the text around it split), each paragraph mark made its row's last cell
// mark and row mark, and the table's start and end around them where the
// rows begin or end it. Nothing is allocated: `work` has room for every
// piece.
Node* RowsOfLines(PieceTree& t, Node* mid, const RowTexts& lines, size_t from, size_t to, const Table& tb,
                  RowWork& work) noexcept {
  work.made.clear();
  work.freed.clear();
  if (from == 0) work.made.push_back(tb.start);
  size_t line = from, sep = 0;
  for (Node* n = mid; n && n->l; n = n->l) mid = n->l;
  // The walk reads only the links, which the changes of text leave; the
  // pieces let go are given back after it.
  for (Node* n = mid; n; n = PieceTree::Next(n)) {
    if (line == to) {
      work.made.push_back(n);
      continue;
    }
    const Row& row = *tb.rows[line];
    const std::span<const Separator> separators = lines.of(line);
    const uint32_t number = pieces::NumberOf(n);
    if (n == lines.marks[line]) {
      work.made.push_back(row.cells().back().mark);
      work.made.push_back(row.mark);
      work.freed.push_back(n);
      ++line;
      sep = 0;
    } else if (sep < separators.size() && separators[sep].piece == number) {
      Node* rest = n;
      int32_t start = 0;  // where `rest` starts in the piece's text
      for (; sep < separators.size() && separators[sep].piece == number; ++sep) {
        const int32_t at = separators[sep].at;
        if (at > start) {
          work.made.push_back(rest);
          rest = t.cutTextInto(rest, at - start, work.tails.back());
          work.tails.pop_back();
        }
        t.eraseText(rest, 0, 1);
        work.made.push_back(row.cells()[sep].mark);
        start = at + 1;
      }
      if (rest->span.size > 0) work.made.push_back(rest);
      else work.freed.push_back(rest);
    } else {
      work.made.push_back(n);
    }
  }
  if (to == lines.marks.size()) work.made.push_back(tb.end);
  for (Node* n : work.freed) t.freeNode(n);
  return PieceTree::Build(work.made);
}

// Reads the paragraphs of [first, last) that would become a table's rows;
// false when they cannot: a range that does not end with a paragraph mark,
// a table, a paragraph mark that carries an object, or paragraphs whose
// separators (outside fields) differ in number. `batchPieces` receives how
// many pieces the paragraphs of each kRowsAtOnce hold.
bool ReadRowTexts(PieceTree& t, Node* start, int32_t first, int32_t last, char32_t separator, RowTexts& lines,
                  std::vector<size_t>& batchPieces) {
  // Every paragraph of the range, counted without a walk.
  lines.marks.reserve(static_cast<size_t>(t.rank(kParaEnds, last) - t.rank(kParaEnds, first)));
  int depth = 0;
  int32_t pos = first;
  for (Node* n = start; n && pos < last; pos += n->own(), n = PieceTree::Next(n)) {
    const size_t batch = lines.marks.size() / kRowsAtOnce;
    if (batch == batchPieces.size()) batchPieces.push_back(0);
    ++batchPieces[batch];
    switch (n->kind) {
      case PieceKind::Text: {
        const TextRef chars = t.text(n);
        for (int32_t i = 0; depth == 0 && i < chars.size(); ++i)
          if (chars[i] == separator) lines.separators.push_back({pieces::NumberOf(n), i});
        break;
      }
      case PieceKind::FieldBegin: ++depth; break;
      case PieceKind::FieldEnd: depth = depth > 0 ? depth - 1 : 0; break;
      case PieceKind::ParaMark: {
        if (n->obj) return false;
        if (lines.marks.empty()) {
          lines.stride = lines.separators.size();
          lines.separators.reserve(lines.stride * lines.marks.capacity());
        }
        lines.marks.push_back(n);
        if (lines.separators.size() != lines.stride * lines.marks.size()) return false;
        break;
      }
      case PieceKind::CellMark:
      case PieceKind::RowMark:
      case PieceKind::TableStart:
      case PieceKind::TableEnd: return false;
      default: break;
    }
  }
  // Whole paragraphs only: the range ends with a paragraph mark.
  return pos == last && !lines.marks.empty() && lines.separators.size() == lines.stride * lines.marks.size();
}

}  // namespace

ObjectId Document::paragraphsToTable(Story story, int32_t first, int32_t last, char32_t separator) {
  DocImpl& d = *d_;
  d.checkRange(story, first, last);
  PieceTree& t = d.tree(story);
  if (first >= last || EnclosingTable(t, first)) return 0;
  int32_t off = 0;
  Node* const start = t.locate(first, true, &off);
  if (!start || off != 0) return 0;
  RowTexts lines;
  std::vector<size_t> batchPieces;
  if (!ReadRowTexts(t, start, first, last, separator, lines, batchPieces)) return 0;
  const size_t columns = lines.stride + 1;
  if (columns > 63) return 0;

  d.touch();
  Table* tb = NewTable(d, story, static_cast<int>(columns));
  const SharedText cellProperties = NewCellProperties(static_cast<int>(columns));
  // The rows are made first and their marks a batch at a time; each batch
  // of paragraphs is taken out and put back as its rows' pieces in one
  // step, instead of a change of the tree for every mark.
  tb->start = t.newNode(PieceKind::TableStart);
  tb->start->obj = tb;
  tb->end = t.newNode(PieceKind::TableEnd);
  tb->end->obj = tb;
  const size_t rows = lines.marks.size();
  tb->rows.reserve(rows);
  for (size_t r = 0; r < rows; ++r) {
    RowPtr row = NewRow(tb, columns, cellProperties);
    row->index = static_cast<uint32_t>(r);
    tb->rows.push_back(std::move(row));
  }
  tb->indexedUpTo = tb->rows.size();
  // A batch's pieces: those of its paragraphs, two more for each separator
  // at most, one more for each paragraph (its mark becomes two), and the
  // table's start and end.
  const size_t mostPieces = *std::max_element(batchPieces.begin(), batchPieces.end()) +
                            kRowsAtOnce * (2 * (columns - 1) + 1) + 2;
  RowWork work;
  work.made.reserve(mostPieces);
  work.freed.reserve(mostPieces);
  work.tails.reserve(kRowsAtOnce * (columns - 1));
  for (size_t from = (rows - 1) / kRowsAtOnce * kRowsAtOnce;; from -= kRowsAtOnce) {
    const size_t to = std::min(rows, from + kRowsAtOnce);
    MakeRowMarks(t, lines, from, to, *tb, work);
    const int32_t begin = from == 0 ? first : PieceTree::Position(lines.marks[from - 1]) + 1;
    const int32_t end = PieceTree::Position(lines.marks[to - 1]) + 1;
    t.rebuild(begin, end, [&](Node* mid) noexcept { return RowsOfLines(t, mid, lines, from, to, *tb, work); });
    if (from == 0) break;
  }
  const Node* firstMark = tb->rows.front()->cells().front().mark;
  RepairBlocks(d, story, tb->start, tb->start, firstMark->pfmt, firstMark->fmt);
  return tb->id;
}

ObjectId Document::addTable(Story story, int32_t pos, int32_t rows, int32_t columns) {
  DocImpl& d = *d_;
  d.checkPos(story, pos);
  if (rows < 1 || columns < 1 || columns > 63)
    throw WordError(WordError::Kind::OutOfRange, "a table needs 1 or more rows and 1 to 63 columns");
  if (const Node* at = d.tree(story).locate(pos, true); at && at->kind == PieceKind::RowMark)
    throw WordError(WordError::Kind::InvalidOperation, "a table cannot be inserted at an end-of-row mark");
  // A table begins a paragraph of its own.
  auto para = paragraphRange(story, std::min(pos, length(story) - 1));
  if (pos != para.first) {
    insertText(story, pos, "\r");
    ++pos;
  }
  PieceTree& t = d.tree(story);
  Node* pe = ParagraphEndAt(t, pos);
  const uint32_t pfmt = pe ? pe->pfmt : 0;
  const uint32_t fmt = pe ? pe->fmt : 0;
  d.touch();
  Table* tb = NewTable(d, story, columns);
  const SharedText cellProperties = NewCellProperties(columns);
  std::vector<Node*> nodes;
  tb->start = t.newNode(PieceKind::TableStart);
  tb->start->obj = tb;
  nodes.push_back(tb->start);
  tb->rows.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    RowPtr row = NewRow(tb, static_cast<size_t>(columns), cellProperties);
    for (Cell& cell : row->cells()) {
      cell.mark = Mark(t, PieceKind::CellMark, fmt, pfmt, &cell);
      nodes.push_back(cell.mark);
    }
    row->mark = Mark(t, PieceKind::RowMark, 0, 0, row.get());
    row->index = static_cast<uint32_t>(r);
    nodes.push_back(row->mark);
    tb->rows.push_back(std::move(row));
  }
  tb->indexedUpTo = tb->rows.size();
  tb->end = t.newNode(PieceKind::TableEnd);
  tb->end->obj = tb;
  nodes.push_back(tb->end);
  t.insert(pos, PieceTree::Build(nodes), true);
  // A table ending where this one begins is parted from it by a paragraph.
  RepairBlocks(d, story, tb->start, tb->start, pfmt, fmt);
  return tb->id;
}

ObjectId Document::tableContaining(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  Table* t = EnclosingTable(d_->tree(story), pos);
  return t ? t->id : 0;
}

std::vector<ObjectId> Document::tablesIn(Story story, int32_t start, int32_t end) const {
  d_->checkRange(story, start, end);
  const PieceTree& t = d_->tree(story);
  std::vector<ObjectId> out;
  if (Table* tb = EnclosingTable(t, start)) out.push_back(tb->id);
  int32_t off = 0;
  Node* n = t.locate(start, true, &off);
  int32_t pos = start - off;
  int depth = 0;
  while (n && pos < end) {
    if (n->kind == PieceKind::TableStart) {
      if (depth == 0 && (out.empty() || out.front() != static_cast<Table*>(n->obj)->id))
        out.push_back(static_cast<Table*>(n->obj)->id);
      ++depth;
    } else if (n->kind == PieceKind::TableEnd && depth > 0) {
      --depth;
    }
    pos += n->own();
    n = PieceTree::Next(n);
  }
  return out;
}

TableInfo Document::table(ObjectId id) const {
  Table* t = d_->get<Table>(id, "table");
  TableInfo info;
  info.id = id;
  info.story = t->story;
  info.start = PieceTree::Position(t->start);
  info.end = PieceTree::Position(t->end);
  info.rows = static_cast<int32_t>(t->rows.size());
  if (t->columns < 0) {
    t->columns = 0;
    for (const RowPtr& r : t->rows) t->columns = std::max(t->columns, static_cast<int32_t>(r->cells().size()));
  }
  info.columns = t->columns;
  // The tables open before this one's start anchor hold it. Asking by
  // position would find the table itself, whose anchor stands at its start.
  const PieceTree& tree = d_->tree(t->story);
  for (const Node* up = tree.lastUnmatched(true, t->start); up; up = tree.lastUnmatched(true, up)) ++info.nesting;
  return info;
}

CellInfo Document::cellAt(Story story, int32_t pos) const {
  std::optional<CellInfo> cell = cellIfAny(story, pos);
  if (!cell) throw WordError(WordError::Kind::OutOfRange, "position " + std::to_string(pos) + " is not in a table");
  return *cell;
}

namespace {

// What holds a position in its innermost table: the row, and the cell (null
// at the row's mark).
struct CellFound {
  Table* table = nullptr;
  Row* row = nullptr;
  const Cell* cell = nullptr;
};

// How many pieces on from a position its cell's mark is looked for before
// the tree is asked.
constexpr int kNearPieces = 8;

// The cell whose mark stands a few pieces on from `at`, the piece at a
// position, with no table's anchor or row mark between: the cell holding
// the position, in the innermost table there, as no table opens or closes
// before the mark. Null where it is not that near.
const Cell* NearCell(Node* at) {
  int steps = 0;
  for (Node* n = at; n && steps < kNearPieces; n = PieceTree::Next(n), ++steps) {
    switch (n->kind) {
      case PieceKind::CellMark: return static_cast<const Cell*>(n->obj);
      case PieceKind::TableStart:
      case PieceKind::TableEnd:
      case PieceKind::RowMark: return nullptr;
      default: break;
    }
  }
  return nullptr;
}

// The cell holding `pos`, found from one look-up of its piece; nothing
// outside tables.
std::optional<CellFound> FindCell(const PieceTree& tree, int32_t pos) {
  Node* at = tree.locate(pos, true);
  if (const Cell* near = NearCell(at)) return CellFound{near->row()->table, near->row(), near};
  const Node* start = tree.lastUnmatched(true, at);
  if (!start) return std::nullopt;
  Table* t = static_cast<Table*>(start->obj);
  if (at && at->kind == PieceKind::RowMark && static_cast<Row*>(at->obj)->table == t)
    return CellFound{t, static_cast<Row*>(at->obj), nullptr};
  int32_t p = pos;
  while (true) {
    Node* m = ParagraphEndAt(tree, p);
    if (!m) throw WordError(WordError::Kind::InvalidOperation, "the table's cells are damaged");
    if (m->kind == PieceKind::CellMark) {
      const Cell* c = static_cast<const Cell*>(m->obj);
      if (c->row()->table == t) return CellFound{t, c->row(), c};
      p = PieceTree::Position(c->row()->table->end);  // a nested table: step over it
      continue;
    }
    p = PieceTree::Position(m) + 1;
  }
}

}  // namespace

std::optional<CellInfo> Document::cellIfAny(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  const std::optional<CellFound> found = FindCell(d_->tree(story), pos);
  if (!found) return std::nullopt;
  return InfoOf(found->table, found->row, found->cell, found->cell == nullptr);
}

std::optional<TableRow> Document::rowIfAny(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  const std::optional<CellFound> found = FindCell(d_->tree(story), pos);
  if (!found) return std::nullopt;
  return TableRow{found->table->id, static_cast<int32_t>(found->table->indexOf(found->row)) + 1};
}

Story Document::tableStory(ObjectId id) const { return d_->get<Table>(id, "table")->story; }

int32_t Document::tableRows(ObjectId id) const {
  return static_cast<int32_t>(d_->get<Table>(id, "table")->rows.size());
}

namespace {

// The row of a table's cell, which exists (else raised).
Row* RowOfCell(Table* t, int32_t row, int32_t column) {
  if (row < 1 || row > static_cast<int32_t>(t->rows.size()))
    throw WordError(WordError::Kind::OutOfRange, "the table has no row " + std::to_string(row));
  Row* r = t->rows[static_cast<size_t>(row - 1)].get();
  if (column < 1 || column > static_cast<int32_t>(r->cells().size()))
    throw WordError(WordError::Kind::OutOfRange, "row " + std::to_string(row) + " has no cell " + std::to_string(column));
  return r;
}

}  // namespace

CellInfo Document::cell(ObjectId table, int32_t row, int32_t column) const {
  Table* t = d_->get<Table>(table, "table");
  Row* r = RowOfCell(t, row, column);
  return InfoOf(t, r, &r->cells()[static_cast<size_t>(column - 1)], false);
}

void Document::checkCell(ObjectId table, int32_t row, int32_t column) const {
  RowOfCell(d_->get<Table>(table, "table"), row, column);
}

int32_t Document::addRow(ObjectId table, int32_t beforeRow, int32_t likeRow, const CharacterFormat* changes) {
  DocImpl& d = *d_;
  Table* t = d.get<Table>(table, "table");
  const int32_t n = static_cast<int32_t>(t->rows.size());
  if (beforeRow < 1 || beforeRow > n + 1 || likeRow < 1 || likeRow > n)
    throw WordError(WordError::Kind::OutOfRange, "the table has no such row");
  // The row goes in behind the table's start or the row before it.
  Node* behind = beforeRow == 1 ? t->start : t->rows[static_cast<size_t>(beforeRow - 2)]->mark;
  const int32_t rowStart = PieceTree::Position(behind) + behind->own();
  d.touch(t->story, rowStart);
  const Row* like = t->rows[static_cast<size_t>(likeRow - 1)].get();
  RowPtr row = Row::Make(like->cells().size());
  row->table = t;
  row->props = RowProperties(like->props.trPr(), like->props.tblPrEx(), SharedText());
  PieceTree& tree = d.tree(t->story);
  // The marks mostly share one format: the last one changed is kept.
  std::pair<uint32_t, uint32_t> changed{UINT32_MAX, 0};
  const auto format = [&](uint32_t fmt) {
    if (!changes) return fmt;
    if (changed.first != fmt) changed = {fmt, ApplyChanges(d, fmt, *changes)};
    return changed.second;
  };
  std::vector<Node*> nodes;
  for (size_t k = 0; k < like->cells().size(); ++k) {
    const Cell& lc = like->cells()[k];
    Cell& c = row->cells()[k];
    c.tcPr = lc.tcPr;
    c.mark = Mark(tree, PieceKind::CellMark, format(lc.mark->fmt), lc.mark->pfmt, &c);
    nodes.push_back(c.mark);
  }
  row->mark = Mark(tree, PieceKind::RowMark, format(like->mark->fmt), 0, row.get());
  nodes.push_back(row->mark);
  tree.insertAfter(behind, PieceTree::Build(nodes));
  const size_t at = static_cast<size_t>(beforeRow - 1);
  const auto cells = static_cast<int32_t>(row->cells().size());
  t->rows.insert(t->rows.begin() + static_cast<long>(at), std::move(row));
  if (t->columns >= 0) t->columns = std::max(t->columns, cells);
  t->indexedUpTo = std::min(t->indexedUpTo, at);
  return rowStart;
}

void Document::deleteRow(ObjectId table, int32_t row) {
  Table* t = d_->get<Table>(table, "table");
  if (row < 1 || row > static_cast<int32_t>(t->rows.size()))
    throw WordError(WordError::Kind::OutOfRange, "the table has no row " + std::to_string(row));
  Row* r = t->rows[static_cast<size_t>(row - 1)].get();
  deleteRange(t->story, RowStart(t, r), PieceTree::Position(r->mark) + 1);
}

BorderLine Document::tableBorder(ObjectId table, int which) const {
  Table* t = d_->get<Table>(table, "table");
  const int side = SideOf(which);
  BorderLine line;
  if (!t->borders[side]) return line;
  const BorderSpec& s = *t->borders[side];
  line.lineStyle = LineStyleOf(s.val);
  line.lineWidth = line.lineStyle ? s.sz : 0;
  line.color = s.color.empty() ? "auto" : s.color;
  return line;
}

void Document::setTableBorder(ObjectId table, int which, const BorderLine& line) {
  Table* t = d_->get<Table>(table, "table");
  const int side = SideOf(which);
  BorderSpec s = t->borders[side].value_or(BorderSpec{"single", 4, "auto", "0"});
  s.val = LineStyleName(line.lineStyle);
  s.sz = line.lineWidth;
  s.color = line.color.empty() ? "auto" : line.color;
  t->borders[side] = s;
  t->hasBorders = true;
  d_->touch();
}

bool Document::tableAutoFit(ObjectId table) const { return d_->get<Table>(table, "table")->layout.value_or("autofit") != "fixed"; }

void Document::setTableAutoFit(ObjectId table, bool on) {
  d_->get<Table>(table, "table")->layout = on ? "autofit" : "fixed";
  d_->touch();
}

}  // namespace vorm::word
