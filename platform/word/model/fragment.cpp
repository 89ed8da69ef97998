// Copying a range into a fragment and inserting a fragment.
#include "platform/word/model/fragment.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using namespace model;

int32_t Fragment::length() const {
  int32_t n = 0;
  for (const auto& it : items) n += it.kind == PieceKind::Text ? static_cast<int32_t>(it.text.size()) : IsZeroWidth(it.kind) ? 0 : 1;
  return n;
}

std::string Fragment::text() const {
  std::string out;
  int depthCode = 0;
  std::vector<bool> inResult;
  for (const auto& it : items) {
    const bool visible = std::all_of(inResult.begin(), inResult.end(), [](bool b) { return b; });
    switch (it.kind) {
      case PieceKind::Text:
        if (visible) out += U32ToUtf8(it.text);
        break;
      case PieceKind::FieldBegin: inResult.push_back(false); break;
      case PieceKind::FieldSep:
        if (!inResult.empty()) inResult.back() = true;
        break;
      case PieceKind::FieldEnd:
        if (!inResult.empty()) inResult.pop_back();
        break;
      case PieceKind::CellMark:
      case PieceKind::RowMark:
        if (visible) out += "\r\a";
        break;
      default:
        if (!IsZeroWidth(it.kind) && visible) AppendUtf8(out, it.ch);
    }
  }
  (void)depthCode;
  return out;
}

namespace {

// The row of a cell's or a row's end mark.
Row* RowOfEnd(const Node* mark) {
  return mark->kind == PieceKind::RowMark ? static_cast<Row*>(mark->obj) : static_cast<Cell*>(mark->obj)->row();
}

// Range stretched so it never holds part of a field, and so that a range
// reaching out of a table cell takes whole rows, as a selection would.
void Normalize(const PieceTree& t, int32_t& s, int32_t& e) {
  for (int guard = 0; guard < 64; ++guard) {
    bool changed = false;
    for (Field* f : EnclosingFields(t, s)) {
      const bool sepIn = f->sep && PieceTree::Position(f->sep) >= s && PieceTree::Position(f->sep) < e;
      if (sepIn || PieceTree::Position(f->end) < e) {
        s = PieceTree::Position(f->begin);
        changed = true;
      }
    }
    for (Field* f : EnclosingFields(t, e)) {
      if (PieceTree::Position(f->begin) >= s) {
        e = PieceTree::Position(f->end) + 1;
        changed = true;
      }
    }
    if (s < e) {
      const Node* cs = CellEndOf(t, s);
      const Node* ce = CellEndOf(t, e - 1);
      // An end in a table that the range enters from before it (or leaves
      // to behind it) takes the rows it touches there whole; the ends are
      // then compared in the cell (or text) that holds that table, so that
      // a range within one cell that holds a table is not made whole rows
      // of the table around the cell.
      for (bool stepped = true; stepped;) {
        stepped = false;
        for (; ce && cs != ce && PieceTree::Position(RowOfEnd(ce)->table->start) >= s; stepped = true) {
          const Row* r = RowOfEnd(ce);
          const int32_t re = PieceTree::Position(r->mark) + 1;
          if (re > e) e = re, changed = true;
          ce = CellEndOf(t, PieceTree::Position(r->table->end));
        }
        for (; cs && cs != ce && PieceTree::Position(RowOfEnd(cs)->table->end) <= e; stepped = true) {
          Row* r = RowOfEnd(cs);
          const int32_t rs = RowStart(r->table, r);
          if (rs < s) s = rs, changed = true;
          cs = CellEndOf(t, PieceTree::Position(r->table->end));
        }
      }
      if (cs != ce) {
        if (cs) {
          Row* r = cs->kind == PieceKind::RowMark ? static_cast<Row*>(cs->obj) : static_cast<Cell*>(cs->obj)->row();
          const int32_t rs = RowStart(r->table, r);
          if (rs < s) s = rs, changed = true;
        }
        if (ce) {
          Row* r = ce->kind == PieceKind::RowMark ? static_cast<Row*>(ce->obj) : static_cast<Cell*>(ce->obj)->row();
          const int32_t re = PieceTree::Position(r->mark) + 1;
          if (re > e) e = re, changed = true;
        }
      }
    }
    if (!changed) break;
  }
}

// A table's own properties and borders, without its rows or identity.
void CopyTableFormat(Table* t, const Table* s) {
  t->tblPr = s->tblPr;
  for (int i = 0; i < 6; ++i) t->borders[i] = s->borders[i];
  t->bordersOther = s->bordersOther;
  t->hasBorders = s->hasBorders;
  t->layout = s->layout;
  t->tblGrid = s->tblGrid;
}

// What a fragment keeps of a table: its properties, without rows.
std::shared_ptr<Table> TableCopy(const Table* s) {
  auto t = std::make_shared<Table>();
  CopyTableFormat(t.get(), s);
  t->attrs = s->attrs;
  return t;
}

// What a fragment keeps of a row and of a cell: their properties.
struct RowCopy : Obj {
  RowProperties props;
};
struct CellCopy : Obj {
  SharedText tcPr;
};

// The objects of the copied pieces, each once and in order, with how many
// of its pieces were copied and its index among the fragment's objects. A
// copy between two commands holds a handful of objects, so sorted vectors
// serve it without an allocation per object, and a large copy in n log n.
class CopiedObjects {
 public:
  explicit CopiedObjects(const std::vector<Node*>& nodes) {
    for (const Node* n : nodes)
      if (n->kind != PieceKind::Text && n->obj) objs_.push_back(n->obj);
    std::sort(objs_.begin(), objs_.end());
    for (size_t i = 0; i < objs_.size();) {
      size_t j = i;
      while (j < objs_.size() && objs_[j] == objs_[i]) ++j;
      counts_.push_back(static_cast<int>(j - i));
      objs_[counts_.size() - 1] = objs_[i];
      i = j;
    }
    objs_.resize(counts_.size());
    index_.assign(objs_.size(), -1);
  }
  // How many of the copied pieces carry `o`.
  int count(const void* o) const {
    const size_t k = find(o);
    return k < objs_.size() ? counts_[k] : 0;
  }
  // Index of `o` in the fragment's objects, adding `clone` the first time.
  int index(Fragment& frag, const void* o, std::shared_ptr<Obj> clone) {
    int& at = index_[find(o)];
    if (at < 0) {
      frag.objects.push_back(std::move(clone));
      at = static_cast<int>(frag.objects.size() - 1);
    }
    return at;
  }

 private:
  size_t find(const void* o) const {
    const auto it = std::lower_bound(objs_.begin(), objs_.end(), o);
    return it != objs_.end() && *it == o ? static_cast<size_t>(it - objs_.begin()) : objs_.size();
  }
  std::vector<const void*> objs_;  // the pieces' objects: Obj, or a row or cell
  std::vector<int> counts_;
  std::vector<int> index_;
};

// Document::copy's fragment, still open to changes (a comment's text gets
// its mark). Of the document it changes only the cache of media bytes.
std::shared_ptr<Fragment> CopyFragment(DocImpl& d, Story story, int32_t start, int32_t end) {
  d.checkRange(story, start, end);
  const PieceTree& t = d.tree(story);
  int32_t s = start, e = end;
  Normalize(t, s, e);
  auto frag = std::make_shared<Fragment>();
  frag->sourceSerial = d.serial;
  frag->sourceEnd = e;
  // Pieces in the range with their positions.
  std::vector<Node*> nodes;
  std::vector<int32_t> starts;
  {
    // Zero-width anchors at either end come along; those whose partner lies
    // outside are left out below.
    int32_t off = 0;
    Node* n = t.locate(s, false, &off);
    int32_t pos = s - off;
    // A range that lies within a table's rows copies them as rows, even when
    // it starts at the table's start or ends at its end; a range reaching
    // past either edge takes the table itself.
    while (n && (pos < e || (pos == e && IsZeroWidth(n->kind)))) {
      const bool tableEdge =
          (pos == s && n->kind == PieceKind::TableStart &&
           e <= PieceTree::Position(static_cast<const Table*>(n->obj)->end)) ||
          (pos == e && n->kind == PieceKind::TableEnd &&
           s >= PieceTree::Position(static_cast<const Table*>(n->obj)->start));
      if (tableEdge) {
        pos += n->own();
        n = PieceTree::Next(n);
        continue;
      }
      // Markup kept as read right after a row that ends the range opens
      // the next row's first paragraph: it stays with that row, or rows
      // copied as rows would end in it and no longer paste as rows.
      if (pos == e && n->kind == PieceKind::Raw && !nodes.empty() && nodes.back()->kind == PieceKind::RowMark) break;
      // So does a bookmark that starts there: it marks the next row's text,
      // and a copy of the rows above would carry it out of its row.
      if (pos == e && n->kind == PieceKind::BookmarkStart && !nodes.empty() && nodes.back()->kind == PieceKind::RowMark) {
        n = PieceTree::Next(n);
        continue;
      }
      nodes.push_back(n);
      starts.push_back(pos);
      pos += n->own();
      n = PieceTree::Next(n);
    }
  }
  CopiedObjects copied(nodes);
  const std::set<const Opaque*> wrapEdges = PairedWrapEdges(nodes);
  std::set<const Table*> wholeTables;
  std::set<const Row*> wholeRows;
  for (Node* n : nodes) {
    if (n->kind == PieceKind::TableStart && copied.count(n->obj) == 2)
      wholeTables.insert(static_cast<const Table*>(n->obj));
    if (n->kind == PieceKind::RowMark) {
      Row* r = static_cast<Row*>(n->obj);
      if (RowStart(r->table, r) >= s) wholeRows.insert(r);
    }
  }
  // Where each row that stands at the top level begins, so a paste can wrap
  // exactly those rows into a table and leave text around them outside.
  std::vector<int32_t> looseRowStarts;
  for (const Row* r : wholeRows)
    if (!wholeTables.count(r->table)) looseRowStarts.push_back(RowStart(r->table, const_cast<Row*>(r)));
  std::sort(looseRowStarts.begin(), looseRowStarts.end());
  size_t nextRowStart = 0;
  frag->items.reserve(nodes.size());
  auto objIndex = [&](const void* o, std::shared_ptr<Obj> clone) { return copied.index(*frag, o, std::move(clone)); };
  // A format is looked up and shared once per fragment, not once per piece.
  auto keepFormats = [&](const Node* n) {
    if (!frag->runs.count(n->fmt)) frag->runs.emplace(n->fmt, d.runs.shared(n->fmt));
    if ((n->kind == PieceKind::ParaMark || n->kind == PieceKind::CellMark) && !frag->paras.count(n->pfmt))
      frag->paras.emplace(n->pfmt, d.paras.shared(n->pfmt));
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node* n = nodes[i];
    Fragment::Item item;
    item.kind = n->kind;
    item.ch = n->ch;
    item.fmt = n->fmt;
    item.pfmt = n->pfmt;
    switch (n->kind) {
      case PieceKind::Text: {
        const int32_t from = std::max(0, s - starts[i]);
        const int32_t to = std::min(n->own(), e - starts[i]);
        if (to <= from) continue;  // an empty range inside a piece copies no text
        t.appendTo(item.text, n, from, to - from);
        break;
      }
      case PieceKind::TableStart:
      case PieceKind::TableEnd: {
        const Table* tb = static_cast<const Table*>(n->obj);
        if (!wholeTables.count(tb)) continue;
        item.obj = objIndex(tb, TableCopy(tb));
        break;
      }
      case PieceKind::RowMark: {
        const Row* r = static_cast<const Row*>(n->obj);
        if (!wholeRows.count(r)) continue;
        auto clone = std::make_shared<RowCopy>();
        clone->props = r->props;
        item.obj = objIndex(r, clone);
        if (!wholeTables.count(r->table)) {
          frag->topLevelRows = true;
          if (!frag->rowsTable) frag->rowsTable = TableCopy(r->table);
        }
        break;
      }
      case PieceKind::CellMark: {
        const Cell* c = static_cast<const Cell*>(n->obj);
        if (!wholeRows.count(c->row())) {
          item.kind = PieceKind::ParaMark;
          item.ch = chars::kParagraph;
          break;
        }
        auto clone = std::make_shared<CellCopy>();
        clone->tcPr = c->tcPr;
        item.obj = objIndex(c, clone);
        break;
      }
      case PieceKind::BookmarkStart:
      case PieceKind::BookmarkEnd: {
        const Bookmark* b = static_cast<const Bookmark*>(n->obj);
        if (copied.count(b) != 2) continue;
        auto clone = std::make_shared<Bookmark>(*b);
        clone->start = clone->end = nullptr;
        item.obj = objIndex(b, clone);
        break;
      }
      case PieceKind::CommentScope: {
        const Comment* c = static_cast<const Comment*>(n->obj);
        if (copied.count(c) < 2) continue;  // its mark lies outside
        item.obj = objIndex(c, std::make_shared<Comment>(*c));
        break;
      }
      case PieceKind::CommentMark: {
        const Comment* c = static_cast<const Comment*>(n->obj);
        auto clone = std::make_shared<Comment>(*c);
        clone->mark = clone->textMark = clone->scope = nullptr;
        item.obj = objIndex(c, clone);
        if (!frag->commentTexts.count(item.obj)) {
          // Text, final paragraph mark included; the text mark's format goes with the comment.
          const auto [textStart, textEnd] = CommentTextExtent(d, c);
          auto withMark = CopyFragment(d, Story::Comments, textStart, textEnd + 1);
          frag->commentTextsEnd = std::max(frag->commentTextsEnd, withMark->sourceEnd);
          Fragment::Item head;
          head.kind = PieceKind::CommentText;
          head.ch = chars::kCommentMark;
          head.fmt = c->textMark->fmt;
          withMark->runs.emplace(head.fmt, d.runs.shared(head.fmt));
          withMark->items.insert(withMark->items.begin(), head);
          frag->commentTexts[item.obj] = withMark;
        }
        break;
      }
      case PieceKind::CommentText: continue;  // comments story: comment boundaries are not copied
      case PieceKind::FieldBegin:
      case PieceKind::FieldSep:
      case PieceKind::FieldEnd: {
        const Field* f = static_cast<const Field*>(n->obj);
        auto clone = std::make_shared<Field>(*f);
        clone->begin = clone->sep = clone->end = nullptr;
        item.obj = objIndex(f, clone);
        break;
      }
      case PieceKind::Picture: {
        const Picture* p = static_cast<const Picture*>(n->obj);
        auto clone = std::make_shared<Picture>(*p);
        clone->node = nullptr;
        item.obj = objIndex(p, clone);
        if (!p->mediaPart.empty()) {
          auto& cached = d.mediaCache[p->mediaPart];
          if (!cached) cached = std::make_shared<const std::string>(d.pkg.data(p->mediaPart));
          frag->media[item.obj] = cached;
        }
        break;
      }
      case PieceKind::Object:
      case PieceKind::Raw: {
        const Opaque* o = static_cast<const Opaque*>(n->obj);
        if (o->edge != WrapEdge::None && !wrapEdges.count(o)) continue;  // its other edge lies outside
        auto clone = std::make_shared<Opaque>(*o);
        clone->node = nullptr;
        item.obj = objIndex(o, clone);
        break;
      }
      default: break;
    }
    keepFormats(n);
    while (nextRowStart < looseRowStarts.size() && starts[i] >= looseRowStarts[nextRowStart]) {
      frag->rowStarts.push_back(frag->items.size());
      ++nextRowStart;
    }
    frag->items.push_back(std::move(item));
  }
  return frag;
}

}  // namespace

FragmentPtr Document::copy(Story story, int32_t start, int32_t end) const { return CopyFragment(*d_, story, start, end); }

namespace {

class Paster {
 public:
  // `pos`: where the paste goes (-1 for text that is no paste of its own,
  // a comment's).
  Paster(DocImpl& d, const Fragment& f, Story story, int32_t pos = -1)
      : d_(d), f_(f), story_(story), pos_(pos), tree_(d.tree(story)), same_(f.sourceSerial == d.serial),
        created_(f.objects.size(), nullptr) {}

  uint32_t run(uint32_t id) {
    if (same_) return id;
    auto it = runMap_.find(id);
    if (it != runMap_.end()) return it->second;
    auto src = f_.runs.find(id);
    return runMap_[id] = src == f_.runs.end() ? 0 : d_.runs.intern(*src->second);
  }
  uint32_t para(uint32_t id) {
    if (same_) return id;
    auto it = paraMap_.find(id);
    if (it != paraMap_.end()) return it->second;
    auto src = f_.paras.find(id);
    return paraMap_[id] = src == f_.paras.end() ? 0 : d_.paras.intern(*src->second);
  }

  // Builds the pieces after those `nodes` holds; rows at the top level go
  // to `rowsTarget` (may be a new table).
  void build(Table* rowsTarget, std::vector<Node*>& nodes) {
    std::vector<Table*> tables;
    // The cells read for the row to come, innermost table last: their
    // marks and properties, made into the row at its mark. The top level's
    // list is made when a cell comes: most pastes (a comment's text) have none.
    struct PendingCell {
      Node* mark;
      SharedText tcPr;
    };
    std::vector<std::vector<PendingCell>> pendingCells;
    auto cellsHere = [&]() -> std::vector<PendingCell>& {
      if (pendingCells.empty()) pendingCells.emplace_back();
      return pendingCells.back();
    };
    size_t nextRowStart = 0;
    bool rowStartPending = false;
    for (size_t k = 0; k < f_.items.size(); ++k) {
      const Fragment::Item& it = f_.items[k];
      while (nextRowStart < f_.rowStarts.size() && f_.rowStarts[nextRowStart] == k) {
        rowStartPending = true;
        ++nextRowStart;
      }
      if (it.kind == PieceKind::Text && it.text.empty()) continue;
      Node* n = it.kind == PieceKind::Text ? tree_.newText(it.text, run(it.fmt)) : tree_.newNode(it.kind);
      n->ch = it.ch;
      if (it.kind != PieceKind::Text) n->fmt = run(it.fmt);
      if (it.kind == PieceKind::ParaMark || it.kind == PieceKind::CellMark) n->pfmt = para(it.pfmt);
      const Obj* src = it.obj >= 0 ? f_.objects[static_cast<size_t>(it.obj)].get() : nullptr;
      switch (it.kind) {
        case PieceKind::TableStart: {
          Table* t = d_.make<Table>();
          CopyTable(t, static_cast<const Table*>(src));
          t->story = story_;
          t->start = n;
          n->obj = t;
          tables.push_back(t);
          pendingCells.resize(tables.size() + 1);
          noteCreated(it.obj, t);
          break;
        }
        case PieceKind::TableEnd: {
          Table* t = tables.empty() ? nullptr : tables.back();
          if (!t) {
            tree_.freeNode(n);
            continue;
          }
          t->end = n;
          n->obj = t;
          t->indexedUpTo = 0;
          tables.pop_back();
          pendingCells.pop_back();
          break;
        }
        case PieceKind::CellMark: {
          cellsHere().push_back({n, static_cast<const CellCopy*>(src)->tcPr});
          break;
        }
        case PieceKind::RowMark: {
          Table* t = tables.empty() ? rowsTarget : tables.back();
          std::vector<PendingCell>& cells = cellsHere();
          RowPtr r = Row::Make(cells.size());
          const RowCopy* sr = static_cast<const RowCopy*>(src);
          r->props = sr->props;
          r->table = t;
          r->mark = n;
          n->obj = r.get();
          for (size_t i = 0; i < cells.size(); ++i) {
            Cell& c = r->cells()[i];
            c.mark = cells[i].mark;
            c.tcPr = std::move(cells[i].tcPr);
            c.mark->obj = &c;
          }
          cells.clear();
          if (tables.empty()) newTopRows.push_back(std::move(r));
          else t->rows.push_back(std::move(r));
          break;
        }
        case PieceKind::BookmarkStart:
        case PieceKind::BookmarkEnd: {
          const Bookmark* sb = static_cast<const Bookmark*>(src);
          std::string key = sb->name;
          for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          Bookmark* b = nullptr;
          if (Obj* made = createdFor(it.obj)) {
            b = static_cast<Bookmark*>(made);
          } else if (!d_.bookmarksByName.count(key) || handsOn(key)) {
            b = d_.make<Bookmark>();
            b->name = sb->name;
            b->attrs = sb->attrs;
            b->story = story_;
            d_.bookmarksByName[key] = b;
            noteCreated(it.obj, b);
          }
          if (!b) {
            tree_.freeNode(n);
            continue;
          }
          (it.kind == PieceKind::BookmarkStart ? b->start : b->end) = n;
          n->obj = b;
          break;
        }
        case PieceKind::CommentScope:
        case PieceKind::CommentMark: {
          Comment* c = commentFor(it.obj, static_cast<const Comment*>(src));
          (it.kind == PieceKind::CommentMark ? c->mark : c->scope) = n;
          n->obj = c;
          if (it.kind == PieceKind::CommentMark) newComments.push_back({c, it.obj});
          break;
        }
        case PieceKind::FieldBegin:
        case PieceKind::FieldSep:
        case PieceKind::FieldEnd: {
          Field* fd;
          if (Obj* made = createdFor(it.obj)) {
            fd = static_cast<Field*>(made);
          } else {
            fd = d_.make<Field>();
            const Field* sf = static_cast<const Field*>(src);
            fd->beginAttrs = sf->beginAttrs;
            fd->beginInner = sf->beginInner;
            fd->story = story_;
            noteCreated(it.obj, fd);
          }
          (it.kind == PieceKind::FieldBegin ? fd->begin : it.kind == PieceKind::FieldSep ? fd->sep : fd->end) = n;
          n->obj = fd;
          break;
        }
        case PieceKind::Picture: {
          Picture* p = d_.make<Picture>();
          const Picture* sp = static_cast<const Picture*>(src);
          const ObjectId id = p->id;
          *p = *sp;
          p->id = id;
          p->story = story_;
          p->node = n;
          if (!same_ && !sp->mediaPart.empty()) p->mediaPart = importMedia(it.obj, sp->mediaPart);
          if (!same_) p->keptXml = SharedText();  // its markup names the other document's relationships
          n->obj = p;
          break;
        }
        case PieceKind::Object:
        case PieceKind::Raw: {
          Opaque* o = d_.make<Opaque>();
          const Opaque* so = static_cast<const Opaque*>(src);
          o->xml = so->xml;
          o->inRun = so->inRun;
          o->edge = so->edge;
          o->level = so->level;
          o->wrap = so->wrap;
          o->comments = so->comments;
          if (o->comments) d_.commentHolders.push_back(o->id);
          o->node = n;
          n->obj = o;
          break;
        }
        default: break;
      }
      if (rowStartPending) {
        topRowStarts.push_back(nodes.size());
        rowStartPending = false;
      }
      nodes.push_back(n);
    }
  }

  struct NewComment {
    Comment* comment;
    int source;
  };
  std::vector<NewComment> newComments;
  std::vector<Bookmark*> handedOn;  // bookmarks whose names the paste took over, to go once it stands
  std::vector<RowPtr> newTopRows;  // until they join their table
  std::vector<size_t> topRowStarts;  // index in the built pieces where each of newTopRows begins

 private:
  static void CopyTable(Table* t, const Table* s) {
    CopyTableFormat(t, s);
    t->attrs = s->attrs;
  }

  // Whether the bookmark that holds the name `key` hands it on to this
  // paste (Document::handOnBookmarksBefore); when it does, the name is
  // free for the paste and the bookmark noted to go.
  bool handsOn(const std::string& key) {
    const int32_t boundary = d_.handsOnBookmarksBefore;
    if (boundary < 0 || story_ != Story::Main || pos_ < boundary) return false;
    Bookmark* held = d_.bookmarksByName.at(key);
    if (held->story != Story::Main || !held->start || !held->end || PieceTree::Position(held->end) > boundary)
      return false;
    d_.bookmarksByName.erase(key);
    handedOn.push_back(held);
    return true;
  }

  // The object made for the fragment's object `index` in this paste, or null.
  Obj* createdFor(int index) const {
    return static_cast<size_t>(index) < created_.size() ? created_[static_cast<size_t>(index)] : nullptr;
  }
  // Notes `made` as the object made for the fragment's object `index`.
  void noteCreated(int index, Obj* made) { created_[static_cast<size_t>(index)] = made; }

  Comment* commentFor(int index, const Comment* src) {
    if (Obj* made = createdFor(index)) return static_cast<Comment*>(made);
    Comment* c = d_.make<Comment>();
    c->texts = src->texts;
    noteCreated(index, c);
    return c;
  }

  std::string importMedia(int index, const std::string& srcPart) {
    const std::pair<const void*, std::string> key(reinterpret_cast<const void*>(f_.sourceSerial), srcPart);
    auto it = d_.importedMedia.find(key);
    if (it != d_.importedMedia.end()) return it->second;
    auto bytes = f_.media.find(index);
    std::string ext = srcPart.substr(srcPart.rfind('.') + 1);
    const std::string part = d_.pkg.uniqueName("word/media", "vorm", "." + ext);
    d_.pkg.set(part, bytes == f_.media.end() ? std::string() : *bytes->second, docx::ContentTypeForExtension(ext));
    d_.importedMedia[key] = part;
    return part;
  }

  DocImpl& d_;
  const Fragment& f_;
  Story story_;
  int32_t pos_;
  PieceTree& tree_;
  bool same_;
  std::map<uint32_t, uint32_t> runMap_, paraMap_;
  std::vector<Obj*> created_;  // by index among the fragment's objects, null until made
};

// Whether text piece `n` joins text piece `before` (JoinAlikeTextFrom).
bool Joins(const Node* before, const Node* n) {
  return before && before->kind == PieceKind::Text && n->kind == PieceKind::Text && before->fmt == n->fmt &&
         static_cast<size_t>(before->own() + n->own()) <= kMaxTextPiece;
}

// Puts text of format `fmt` behind the pieces of a paste as inserting it
// behind them once pasted does: into the last piece when that is text of
// the format with room for it, otherwise as pieces of its own. `before` is
// the piece the paste goes in behind: a paste of one text piece joins it,
// and the text then goes into what they make together.
void PutTextBehind(PieceTree& t, std::vector<Node*>& nodes, const Node* before, std::u32string_view text,
                   uint32_t fmt) {
  Node* last = nodes.back();
  const bool joined = nodes.size() == 1 && Joins(before, last);
  const Node* into = joined ? before : last;
  const size_t room = joined ? static_cast<size_t>(before->own() + last->own()) : static_cast<size_t>(last->own());
  if (last->kind == PieceKind::Text && into->fmt == fmt && room + text.size() <= kMaxTextPiece) {
    t.insertText(last, last->own(), text);
    return;
  }
  for (Node* n : TextNodes(t, text, fmt, 0)) nodes.push_back(n);
}

// Pastes a fragment of one text piece, and `behind` (text of format
// `behindFmt`) after it, into the text piece before `at` where all of it
// would join that piece once pasted: the piece takes both texts, and no
// piece is made, inserted and joined again. The positions pasted; nothing
// where not all of it would join. `at` is the piece the paste goes in
// before (PieceTree::locate with the anchors at the position before it).
std::optional<int32_t> PastedIntoPrevious(PieceTree& t, Node* at, const Fragment::Item& item, uint32_t fmt,
                                          std::u32string_view behind, uint32_t behindFmt) {
  if (item.kind != PieceKind::Text || item.text.empty() || !at || at->kind == PieceKind::Text) return std::nullopt;
  Node* prev = PieceTree::Prev(at);
  if (!prev || prev->kind != PieceKind::Text || prev->fmt != fmt || (!behind.empty() && behindFmt != fmt) ||
      static_cast<size_t>(prev->own()) + item.text.size() + behind.size() > kMaxTextPiece)
    return std::nullopt;
  t.insertText(prev, prev->own(), item.text);
  t.insertText(prev, prev->own(), behind);
  return static_cast<int32_t>(item.text.size() + behind.size());
}

// Whether a fragment's rows are pasted as rows: nothing but whole rows
// stands at its top level (zero-width pieces before the first aside).
bool PastesOnlyRows(const Fragment& f) {
  if (!f.topLevelRows || f.items.back().kind != PieceKind::RowMark) return false;
  const size_t firstRow = f.rowStarts.empty() ? 0 : f.rowStarts.front();
  for (size_t k = 0; k < firstRow; ++k)
    if (!IsZeroWidth(f.items[k].kind)) return false;
  return true;
}

// The table pasted rows join, the row they become, and the piece they go
// in behind; no table where they join none.
struct RowsTarget {
  Table* table = nullptr;
  Node* after = nullptr;
  size_t row = 0;
};

// Whole rows pasted in a table join it above the row at `pos`; pasted
// right after a table (`at` the piece there) they join its end.
RowsTarget RowsTargetAt(const Document& doc, Story story, PieceTree& t, int32_t pos, Node* at) {
  RowsTarget target;
  if (Table* tb = EnclosingTable(t, pos)) {
    const CellInfo c = doc.cellAt(story, pos);
    target.table = tb;
    target.row = static_cast<size_t>(c.row - 1);
    target.after = target.row == 0 ? tb->start : tb->rows[target.row - 1]->mark;
    return target;
  }
  Node* prev = at ? PieceTree::Prev(at) : t.last();
  while (prev && IsZeroWidth(prev->kind) && prev->kind != PieceKind::TableEnd) prev = PieceTree::Prev(prev);
  if (prev && prev->kind == PieceKind::TableEnd) {
    target.table = static_cast<Table*>(prev->obj);
    target.row = target.table->rows.size();
    target.after = target.table->rows.back()->mark;
  }
  return target;
}

// A fragment of one piece of text pasted behind the text before `at`, with
// the `behind` text after it, where that is alike: how much went in.
std::optional<int32_t> PastedAlone(PieceTree& t, Node* at, const Fragment& f, Paster& paster,
                                   std::u32string_view behind, uint32_t behindFmt) {
  if (f.items.size() != 1) return std::nullopt;
  const Fragment::Item& item = f.items.front();
  return PastedIntoPrevious(t, at, item, paster.run(item.fmt), behind, behindFmt);
}

// The table that holds the fragment's top-level rows where they join no
// table of the document, formatted as the table they came from.
Table* NewRowsTable(DocImpl& d, Story story, const Fragment& f) {
  Table* wrapper = d.make<Table>();
  wrapper->story = story;
  CopyTableFormat(wrapper, static_cast<const Table*>(f.rowsTable.get()));
  return wrapper;
}

// The pasted rows (`sub`) go into their table behind the row before them.
void JoinRowsToTable(PieceTree& t, Node* sub, const RowsTarget& target, Paster& paster) {
  t.insertAfter(target.after, sub);
  Table* tb = target.table;
  tb->rows.insert(tb->rows.begin() + static_cast<long>(target.row), std::make_move_iterator(paster.newTopRows.begin()),
                  std::make_move_iterator(paster.newTopRows.end()));
  tb->indexedUpTo = std::min(tb->indexedUpTo, target.row);
  tb->columns = -1;
}

// A run of the pasted top-level rows that stand one after the other:
// indexes into the paster's newTopRows.
struct RowRun {
  size_t first, last;
};

// The runs of the pasted top-level rows, and where each row's mark stands
// among the built pieces (`markAt`).
std::vector<RowRun> RowRunsOf(const std::vector<Node*>& nodes, const Paster& paster, std::vector<size_t>& markAt) {
  {
    std::map<const Node*, size_t> where;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i]->kind == PieceKind::RowMark) where[nodes[i]] = i;
    for (const RowPtr& r : paster.newTopRows) markAt.push_back(where[r->mark]);
  }
  const std::vector<size_t>& startAt = paster.topRowStarts;
  const bool known = startAt.size() == paster.newTopRows.size();
  std::vector<RowRun> runs;
  for (size_t j = 0; j < paster.newTopRows.size(); ++j) {
    if (!runs.empty() && (!known || startAt[j] == markAt[j - 1] + 1)) runs.back().last = j;
    else runs.push_back({j, j});
  }
  return runs;
}

// Each run of top-level rows pasted where they join no table becomes a
// table of its own (the first `wrapper`); text between runs (a range from
// one table into another) stays outside them. The tables' marks go among
// `nodes`.
void WrapRowRuns(DocImpl& d, PieceTree& t, Story story, Table* wrapper, Paster& paster, std::vector<Node*>& nodes) {
  std::vector<size_t> markAt;
  const std::vector<RowRun> runs = RowRunsOf(nodes, paster, markAt);
  const std::vector<size_t>& startAt = paster.topRowStarts;
  const bool known = startAt.size() == paster.newTopRows.size();
  // From the back, so the indexes of earlier runs stay valid.
  for (size_t k = runs.size(); k-- > 0;) {
    Table* tb = wrapper;
    if (k > 0) {
      tb = d.make<Table>();
      tb->story = story;
      CopyTableFormat(tb, wrapper);
    }
    tb->start = t.newNode(PieceKind::TableStart);
    tb->start->obj = tb;
    tb->end = t.newNode(PieceKind::TableEnd);
    tb->end->obj = tb;
    const size_t from = known ? startAt[runs[k].first] : 0;
    nodes.insert(nodes.begin() + static_cast<long>(markAt[runs[k].last] + 1), tb->end);
    nodes.insert(nodes.begin() + static_cast<long>(from), tb->start);
    tb->rows.assign(std::make_move_iterator(paster.newTopRows.begin() + static_cast<long>(runs[k].first)),
                    std::make_move_iterator(paster.newTopRows.begin() + static_cast<long>(runs[k].last + 1)));
    for (const RowPtr& r : tb->rows) r->table = tb;
  }
}

// The bookmarks whose names the paste took over go, now that it stands.
void DropHandedOnBookmarks(DocImpl& d, PieceTree& t, const std::vector<Bookmark*>& handedOn) {
  for (Bookmark* b : handedOn) {
    for (Node* n : {b->start, b->end}) {
      t.remove(n);
      t.freeNode(n);
    }
    d.destroy(b);
  }
}

// The texts of the comments the paste made, each opening with its mark and
// ending with a paragraph mark, in the order of their marks.
std::vector<Node*> BuildCommentTexts(DocImpl& d, const Fragment& f, const Paster& paster) {
  PieceTree& ct = d.tree(Story::Comments);
  std::vector<Node*> texts;
  for (const auto& nc : paster.newComments) {
    auto text = f.commentTexts.find(nc.source);
    const size_t from = texts.size();  // where this comment's text begins
    if (text != f.commentTexts.end()) {
      Paster tp(d, *text->second, Story::Comments);
      tp.build(nullptr, texts);
    }
    if (texts.size() == from || texts[from]->kind != PieceKind::CommentText) {
      Node* m = ct.newNode(PieceKind::CommentText);
      m->ch = chars::kCommentMark;
      texts.insert(texts.begin() + static_cast<long>(from), m);
    }
    if (texts.back()->kind != PieceKind::ParaMark) {
      Node* m = ct.newNode(PieceKind::ParaMark);
      m->ch = chars::kParagraph;
      texts.push_back(m);
    }
    texts[from]->obj = nc.comment;
    nc.comment->textMark = texts[from];
  }
  return texts;
}

// Comment texts join the comments story in the order of their marks. The
// new marks stand one after the other, so their texts all go before the
// text of the comment whose mark follows the last of them: they are put
// there in one step, not a change of the tree for every comment.
void PasteCommentTexts(DocImpl& d, const Fragment& f, const Paster& paster) {
  const std::vector<Node*> texts = BuildCommentTexts(d, f, paster);
  if (texts.empty()) return;
  PieceTree& ct = d.tree(Story::Comments);
  const int32_t k = PieceTree::RankOf(kCommentMarks, paster.newComments.front().comment->mark);
  Node* csub = PieceTree::Build(texts);
  Node* next = ct.select(kCommentTexts, k);
  d.touch(Story::Comments, next ? PieceTree::Position(next) : ct.length());
  if (next) ct.insertBefore(next, csub);
  else ct.insert(ct.length(), csub, true);
}

// The blocks around the pasted pieces from `first` to `last` repaired, and
// text pasted beside alike text joined to it.
void SettlePasted(DocImpl& d, Story story, PieceTree& t, Node* first, Node* last) {
  // A mark put in takes the formats of the paragraph the paste ends in.
  const auto markFormats = [&] {
    uint32_t pfmt = 0, fmt = 0;
    if (Node* pe = ParagraphEndAt(t, PieceTree::Position(last))) pfmt = pe->pfmt, fmt = pe->fmt;
    return std::make_pair(pfmt, fmt);
  };
  Node* before = PieceTree::Prev(first);
  RepairBlocks(d, story, before ? before : first, PieceTree::Next(last), markFormats);
  // At the end first, so that `first` still stands for the start.
  JoinAlikeTextFrom(t, PieceTree::Next(last));
  JoinAlikeTextFrom(t, first);
}

}  // namespace

int32_t Document::insertFragment(Story story, int32_t pos, const FragmentPtr& fragment) {
  return pasteFragment(story, pos, fragment, nullptr);
}

std::optional<int32_t> Document::insertFragmentWithText(Story story, int32_t pos, const FragmentPtr& fragment,
                                                        std::u32string_view text, int32_t like) {
  DocImpl& d = *d_;
  d.checkPos(story, like + 1);
  if (fragment && fragment->topLevelRows) return std::nullopt;
  d.checkPos(story, pos);
  Node* mark = MarkStandingAt(d.tree(story), pos);
  if (!mark) return std::nullopt;
  const bool together = fragment && !fragment->items.empty() && !text.empty() && like < pos &&
                        text.find(chars::kParagraph) == std::u32string_view::npos;
  if (!together) {
    // Nothing pasted leaves the mark found where it was.
    if (!fragment || fragment->items.empty()) return insertFormattedBefore(story, pos, text, like, mark);
    const int32_t pasted = insertFragment(story, pos, fragment);
    return pasted + insertTextFormattedAfter(story, pos + pasted, text, like);
  }
  std::u32string normalized;
  if (NeedsNormalizing(text)) text = normalized = NormalizeInsertedText(text);
  d.tree(story).compactIfWasteful();
  const TextBehind behind{text, KeptInheritedFormat(d, story, like + 1), like, mark};
  return pasteFragment(story, pos, fragment, &behind);
}

int32_t Document::pasteFragment(Story story, int32_t pos, const FragmentPtr& fragment, const TextBehind* behind) {
  DocImpl& d = *d_;
  d.checkPos(story, pos);
  if (!fragment || fragment->items.empty()) return 0;
  const Fragment& f = *fragment;
  PieceTree& t = d.tree(story);
  if (story == Story::Comments && (t.length() == 0 || pos == 0))
    throw WordError(WordError::Kind::InvalidOperation, "text in the comments story belongs inside a comment");
  int32_t atOff = 0;
  Node* at = behind && behind->at ? behind->at : t.locate(pos, true, &atOff);
  RowsTarget target;
  if (PastesOnlyRows(f)) target = RowsTargetAt(*this, story, t, pos, at);
  else if (at && at->kind == PieceKind::RowMark)
    throw WordError(WordError::Kind::InvalidOperation, "text cannot be inserted at an end-of-row mark");
  // Rows go in behind the row before, which may stand before `pos`.
  d.touch(story, target.after ? PieceTree::Position(target.after) + target.after->own() : pos);
  Paster paster(d, f, story, pos);
  const std::u32string_view text = behind ? behind->text : std::u32string_view();
  if (auto n = PastedAlone(t, at, f, paster, text, behind ? behind->fmt : 0)) return *n;
  Table* wrapper = f.topLevelRows && !target.table ? NewRowsTable(d, story, f) : nullptr;
  std::vector<Node*> nodes;
  nodes.reserve(f.items.size());
  paster.build(target.table ? target.table : wrapper, nodes);
  if (nodes.empty()) {  // nothing that could stand here (anchors of what the document has already)
    if (wrapper) d.destroy(wrapper);
    return behind ? insertTextFormattedAfter(story, pos, behind->text, behind->like) : 0;
  }
  if (behind) PutTextBehind(t, nodes, at ? PieceTree::Prev(at) : t.last(), behind->text, behind->fmt);
  if (wrapper) WrapRowRuns(d, t, story, wrapper, paster, nodes);
  int32_t inserted = 0;
  for (Node* n : nodes) inserted += n->own();
  Node* first = nodes.front();
  Node* last = nodes.back();
  Node* sub = PieceTree::Build(nodes);
  if (target.after) JoinRowsToTable(t, sub, target, paster);
  else t.insertAt(pos, atOff == 0 ? at : nullptr, sub);
  DropHandedOnBookmarks(d, t, paster.handedOn);
  PasteCommentTexts(d, f, paster);
  SettlePasted(d, story, t, first, last);
  return inserted;
}

}  // namespace vorm::word
