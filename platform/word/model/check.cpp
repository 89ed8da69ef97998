// The model's structure checked piece by piece (see check.h). Objects are
// looked up among the document's live objects before they are touched, so a
// piece left pointing at a freed object is reported, not followed.
#include "platform/word/model/check.h"

#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using namespace model;

namespace {

// Walks the pieces of each story once, from first to last, and compares them with the objects they
// point at and with the tree's stored sums. ModelFaults first gathers the addresses of the live
// objects, rows and cells, then runs one StoryCheck for the main story and one for the comments,
// and last compares what the two collected. During a walk, stacks of open tables and open fields
// tell what may come next. A fault is written as a line and the walk goes on, so one broken piece
// can bring further faults after it.
const char* KindName(PieceKind k) {
  // Indexed by the numeric value of the kind, so the names have to stay in the order of PieceKind;
  // a kind added there needs its name at the same place here.
  static const char* const names[] = {"text", "paragraph mark", "cell mark", "row mark", "comment mark",
                                      "comment text", "field begin", "field separator", "field end", "picture",
                                      "object", "table start", "table end", "bookmark start", "bookmark end",
                                      "comment scope", "kept markup"};
  return names[static_cast<int>(k)];
}

// The objects of the document: those with ids, and the rows and cells of its tables.
struct Live {
  std::set<const Obj*> objects;
  // Rows and cells do not derive from Obj and have no ids, so they are kept as plain addresses,
  // apart from the objects.
  std::set<const void*> rows, cells;
};

// Good for one walk over one story, as its counters and stacks are not reset. It keeps references
// to the live sets, the output and the tree, which must outlive it.
class StoryCheck {
 public:
  StoryCheck(const DocImpl& d, Story story, const Live& live, std::ostringstream& out)
      : story_(story), live_(live), out_(out), t_(d.tree(story)) {}

  void run() {
    for (const Node* n = t_.first(); n; n = PieceTree::Next(n)) {
      piece(n);
      // Moved on only after the piece was checked, so a fault names the position where its piece
      // begins: after a text of 5 at the start of the story, the next piece is reported at 5.
      pos_ += n->own();
    }
    finish();
  }

  std::vector<const Comment*> marks, texts;  // comments in the order of their marks and of their texts

 private:
  // Where a piece stands: the open tables and the cell of the innermost.
  struct Frame {
    const Table* table;
    // The index of the row now being filled, and the number of cell marks seen in it so far.
    size_t row = 0, cell = 0;
    bool rowDone = false;  // the current row's last cell is closed: only anchors until its row mark
    bool tableDone = false;  // the last row is closed: only anchors until the table's end
  };
  struct OpenField {
    const Field* field;
    // Taken at the field's begin and compared at its separator and end.
    std::tuple<size_t, const Table*, size_t, size_t> place;
    bool sepSeen = false;
  };

  // Depth of nesting, innermost table, row and cell, comparable as one value. Outside tables it is
  // all zeros; after the first cell mark of a table's first row it is {1, table, 0, 1}.
  std::tuple<size_t, const Table*, size_t, size_t> place() const {
    if (frames_.empty()) return {0, nullptr, 0, 0};
    const Frame& f = frames_.back();
    return {frames_.size(), f.table, f.row, f.cell};
  }

  void fault(const std::string& what) {
    // The count is kept per story, so a flood of faults in the main story does not hide those of
    // the comments.
    if (++faults_ > 20) return;  // the first ones tell the story
    out_ << (story_ == Story::Main ? "main" : "comments") << " story at " << pos_ << ": " << what << "\n";
  }

  // Gives the piece's object as a T, or null with the fault already reported, so callers just skip
  // their own checks on null. The address is looked up before the dynamic_cast, because the cast
  // reads the object itself.
  template <class T>
  const T* objectOf(const Node* n) {
    const Obj* o = static_cast<const Obj*>(n->obj);
    if (!o) {
      fault(std::string("a ") + KindName(n->kind) + " has no object");
      return nullptr;
    }
    if (!live_.objects.count(o)) {
      fault(std::string("a ") + KindName(n->kind) + " points at an object that no longer exists");
      return nullptr;
    }
    const T* typed = dynamic_cast<const T*>(o);
    if (!typed) fault(std::string("a ") + KindName(n->kind) + " points at an object of another kind");
    return typed;
  }

  // Inline content and paragraphs may not stand after a row's last cell or a table's last row.
  void content(const Node* n) {
    // Anchors may stand anywhere in a table. A table start is zero-width as well but is checked,
    // since a nested table is content of a cell.
    if (frames_.empty() || (IsZeroWidth(n->kind) && n->kind != PieceKind::TableStart)) return;
    const Frame& f = frames_.back();
    // Both flags are needed: the last row's mark clears rowDone, and from then on only tableDone
    // bars content.
    if (f.rowDone || f.tableDone)
      fault(std::string("a ") + KindName(n->kind) + " stands after the last cell of its row or the last row of its table");
  }

  void piece(const Node* n) {
    own_ += n->own();
    // A negative slot means that the tree keeps no count for this kind.
    if (const int slot = SlotOf(n->kind); slot >= 0) ++counts_[slot];
    switch (n->kind) {
      case PieceKind::Text:
        content(n);
        if (n->own() == 0) fault("an empty text piece (it would stay behind like an anchor)");
        break;
      case PieceKind::ParaMark: content(n); break;
      case PieceKind::CellMark: cellMark(n); break;
      case PieceKind::RowMark: rowMark(n); break;
      case PieceKind::TableStart: tableStart(n); break;
      case PieceKind::TableEnd: tableEnd(n); break;
      case PieceKind::FieldBegin:
      case PieceKind::FieldSep:
      case PieceKind::FieldEnd: fieldPiece(n); break;
      case PieceKind::CommentMark: {
        content(n);
        if (story_ != Story::Main) fault("a comment mark stands outside the main story");
        if (const Comment* c = objectOf<Comment>(n)) {
          if (c->mark != n) fault("a comment mark is not its comment's mark");
          // The set holds the scopes passed so far, so a scope that stands after the mark is
          // missing from it and is reported. A comment without a scope passes.
          if (c->scope && scopes_.count(c) == 0) fault("a comment's scope does not begin before its mark");
          marks.push_back(c);
        }
        break;
      }
      case PieceKind::CommentScope: {
        if (const Comment* c = objectOf<Comment>(n)) {
          if (c->scope != n) fault("a comment scope is not its comment's");
          scopes_.insert(c);
        }
        break;
      }
      case PieceKind::CommentText: {
        if (story_ != Story::Comments) fault("a comment's text begins outside the comments story");
        // Looks back at the end of the previous comment's text; the first text has none before it,
        // and the last one is checked in finish.
        if (pos_ > 0 && lastPositioned_ != PieceKind::ParaMark) fault("a comment's text does not end with a paragraph mark");
        if (const Comment* c = objectOf<Comment>(n)) {
          if (c->textMark != n) fault("a comment text mark is not its comment's");
          texts.push_back(c);
        }
        break;
      }
      case PieceKind::Picture: {
        content(n);
        if (const Picture* p = objectOf<Picture>(n))
          if (p->node != n) fault("a picture piece is not its picture's");
        break;
      }
      case PieceKind::Object:
      case PieceKind::Raw: {
        content(n);
        if (const Opaque* o = objectOf<Opaque>(n))
          if (o->node != n) fault("a piece of kept markup is not its object's");
        break;
      }
      case PieceKind::BookmarkStart:
      case PieceKind::BookmarkEnd: {
        if (const Bookmark* b = objectOf<Bookmark>(n)) {
          const bool start = n->kind == PieceKind::BookmarkStart;
          if ((start ? b->start : b->end) != n) fault("a bookmark anchor is not its bookmark's");
          // A bookmark that has an end but no start piece is accepted; only one with a start must
          // have passed it already.
          if (start) bookmarkStarts_.insert(b);
          else if (b->start && !bookmarkStarts_.count(b)) fault("bookmark " + b->name + " ends before it begins");
        }
        break;
      }
    }
    // Updated after the switch, because the checks above ask about the piece before this one.
    if (!IsZeroWidth(n->kind)) lastPositioned_ = n->kind;
    if (!IsZeroWidth(n->kind) || n->kind == PieceKind::TableStart || n->kind == PieceKind::TableEnd) lastSolid_ = n->kind;
  }

  // The row or cell a mark points at, when it is one of the document's.
  const void* partOf(const Node* n, const std::set<const void*>& live) {
    if (!n->obj) fault(std::string("a ") + KindName(n->kind) + " has no object");
    else if (!live.count(n->obj)) fault(std::string("a ") + KindName(n->kind) + " points at no row or cell of a table");
    else return n->obj;
    return nullptr;
  }

  void cellMark(const Node* n) {
    // Has to run before the cell count moves: the row's last mark must still find rowDone false,
    // while one mark too many finds it true.
    content(n);
    const Cell* c = static_cast<const Cell*>(partOf(n, live_.cells));
    if (!c) return;
    if (c->mark != n) fault("a cell mark is not its cell's");
    if (frames_.empty()) {
      fault("a cell mark stands outside any table");
      return;
    }
    Frame& f = frames_.back();
    const auto& rows = f.table->rows;
    if (f.row >= rows.size()) {
      fault("a cell mark stands after the last row of its table");
      return;
    }
    const Row* r = rows[f.row].get();
    if (f.cell >= r->cells().size()) {
      fault("row " + std::to_string(f.row + 1) + " holds more cell marks than cells");
      return;
    }
    if (&r->cells()[f.cell] != c) fault("a cell mark stands where another cell of the table belongs");
    // Cell::row() works by address: a cell with index 2 steps back two cells to the first, then
    // one Row. A wrong index therefore shows up here as another row.
    if (c->row() != r) fault("a cell does not know its row");
    ++f.cell;
    // In a row of 3 cells the third mark brings the count to 3, and only anchors may follow until
    // the row mark.
    f.rowDone = f.cell == r->cells().size();
  }

  // Does not call content(), as a row mark belongs exactly where content is barred, after the last
  // cell.
  void rowMark(const Node* n) {
    const Row* r = static_cast<const Row*>(partOf(n, live_.rows));
    if (!r) return;
    if (r->mark != n) fault("a row mark is not its row's");
    if (frames_.empty()) {
      fault("a row mark stands outside any table");
      return;
    }
    Frame& f = frames_.back();
    // The size is compared as well because tableDone is set only by a row mark, so it stays false
    // in a table without rows.
    if (f.tableDone || f.row >= f.table->rows.size()) {
      fault("a row mark stands after the last row of its table");
      return;
    }
    if (f.table->rows[f.row].get() != r) fault("a row mark stands where another row of the table belongs");
    if (r->table != f.table) fault("a row does not know its table");
    if (f.cell != r->cells().size())
      fault("row " + std::to_string(f.row + 1) + " has " + std::to_string(r->cells().size()) + " cells but " +
            std::to_string(f.cell) + " cell marks");
    // A row without cells passes the comparison above, 0 against 0, and needs this check of its
    // own.
    if (r->cells().empty()) fault("a row has no cells");
    // Moves on even when the mark did not match, so that the next row is compared with its own
    // place. With 2 rows, the second mark makes row 2 and closes the table.
    ++f.row;
    f.cell = 0;
    f.rowDone = false;
    f.tableDone = f.row == f.table->rows.size();
  }

  void tableStart(const Node* n) {
    // Judged against the enclosing table, so it must come before the new frame is pushed.
    content(n);
    // At the start of a story lastSolid_ is empty and a table may open it. Anchors such as
    // bookmarks do not count as something before the table.
    if (lastSolid_ && (IsInline(*lastSolid_) || *lastSolid_ == PieceKind::TableEnd))
      fault("a table follows text in its paragraph, or another table directly");
    const Table* t = objectOf<Table>(n);
    if (!t) return;
    if (t->start != n) fault("a table start is not its table's");
    if (t->story != story_) fault("a table does not know its story");
    if (t->rows.empty()) fault("a table has no rows");
    frames_.push_back(Frame{t});
  }

  void tableEnd(const Node* n) {
    const Table* t = objectOf<Table>(n);
    if (!t) return;
    if (t->end != n) fault("a table end is not its table's");
    // On a mismatch the stack is left alone, so the table that is really open can still meet its
    // own end.
    if (frames_.empty() || frames_.back().table != t) {
      fault("tables do not nest: an end that is not the innermost table's");
      return;
    }
    if (!frames_.back().tableDone) fault("a table ends before its last row");
    // The enclosing table goes on with the row and cell it had reached.
    frames_.pop_back();
  }

  // A begin pushes the field, a separator must belong to the innermost open one, and an end pops
  // it. Fields may nest but not overlap: begin A, begin B, end A is reported at the last piece.
  void fieldPiece(const Node* n) {
    content(n);
    const Field* f = objectOf<Field>(n);
    if (!f) return;
    if (f->story != story_) fault("a field does not know its story");
    if (n->kind == PieceKind::FieldBegin) {
      if (f->begin != n) fault("a field begin is not its field's");
      if (!f->end) fault("a field has no end");
      fields_.push_back(OpenField{f, place()});
      return;
    }
    if (fields_.empty() || fields_.back().field != f) {
      fault("fields do not nest: a separator or end that is not the innermost field's");
      return;
    }
    OpenField& open = fields_.back();
    // A field begun in the first cell at {1, table, 0, 0} and ended past its mark at {1, table, 0,
    // 1} is caught here.
    if (open.place != place()) fault("a field's parts stand in different cells of a table (or in and out of one)");
    if (n->kind == PieceKind::FieldSep) {
      if (f->sep != n) fault("a field separator is not its field's");
      if (open.sepSeen) fault("a field has two separators");
      open.sepSeen = true;
      return;
    }
    if (f->end != n) fault("a field end is not its field's");
    // Catches a separator the field points at that did not come up between its begin and its end.
    if (f->sep && !open.sepSeen) fault("a field's separator stands outside it");
    fields_.pop_back();
  }

  // Compares the totals gathered on the way with those stored at the root of the tree. An empty
  // tree has no root: that is accepted for the comments story, but the main story is then reported
  // for lacking its paragraph mark.
  void finish() {
    if (!fields_.empty()) fault("a field is not closed at the end of the story");
    if (!frames_.empty()) fault("a table is not closed at the end of the story");
    const Node* root = t_.root();
    if (root) {
      if (root->len != own_) fault("the story's length is not the sum of its pieces");
      for (int i = 0; i < kCountSlots; ++i)
        if (root->cnt[i] != counts_[i]) fault("the story's counts are not those of its pieces");
      if (PieceTree::NestingSum(root, false) != 0 || PieceTree::NestingSum(root, true) != 0) fault("the story's nesting sums are not balanced");
    }
    if (story_ == Story::Main && lastPositioned_ != PieceKind::ParaMark)
      fault("the main story does not end with a paragraph mark");
    if (story_ == Story::Comments && root && root->len > 0 && lastPositioned_ != PieceKind::ParaMark)
      fault("the comments story does not end with a paragraph mark");
  }

  Story story_;
  const Live& live_;
  std::ostringstream& out_;
  const PieceTree& t_;
  int32_t pos_ = 0, own_ = 0;
  int32_t counts_[kCountSlots] = {};
  int faults_ = 0;
  // Starts as a kind other than a paragraph mark, so a story without positioned pieces does not
  // pass for one that ends properly.
  PieceKind lastPositioned_ = PieceKind::Raw;      // the last piece with a position
  std::optional<PieceKind> lastSolid_;             // the same, or a table's start or end
  std::vector<Frame> frames_;
  std::vector<OpenField> fields_;
  std::set<const Comment*> scopes_;
  std::set<const Bookmark*> bookmarkStarts_;
};

}  // namespace

std::string ModelFaults(const Document& doc) {
  const DocImpl& d = doc.impl();
  Live live;
  for (const auto& o : d.objects) {
    // Slots of deleted objects stay in the list as null.
    if (!o) continue;
    live.objects.insert(o.get());
    if (const auto* t = dynamic_cast<const Table*>(o.get()))
      for (const RowPtr& r : t->rows) {
        live.rows.insert(r.get());
        for (const Cell& c : r->cells()) live.cells.insert(&c);
      }
  }
  std::ostringstream out;
  StoryCheck main(d, Story::Main, live, out);
  main.run();
  StoryCheck comments(d, Story::Comments, live, out);
  comments.run();
  // Compares the comments one by one and their number too: marks A, B, C against texts A, C
  // differ, so a comment lacking its text is reported here as well.
  if (main.marks != comments.texts) out << "comments: the texts do not follow the order of the marks\n";
  for (const auto& [key, b] : d.bookmarksByName)
    if (!live.objects.count(b)) out << "bookmarks: " << key << " names a bookmark that no longer exists\n";
  return out.str();
}

}  // namespace vorm::word
