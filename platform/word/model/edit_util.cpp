/*
 * Supplies the groundwork for edits on a story held as a tree of pieces: finding the piece, field,
 * table or cell at a position, choosing the format new text takes, and turning strings into
 * pieces. Text is normalized first and then cut by TextNodes into nodes that are not yet in the
 * tree; once they are inserted, RepairBlocks and the JoinAlike functions restore the rules for
 * neighbouring pieces. Removal runs the other way: a detached subtree is flattened by Collect and
 * handed to FreeNodes, which also releases the objects its pieces own. Run formats are shared by
 * index, so a change copies a format and interns the copy. The tail converts line styles, colours
 * and languages between Word's numbers and the file's names.
 */
#include "platform/word/model/edit_util.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>

namespace vorm::word::model {

Node* CharNode(const PieceTree& t, int32_t pos, int32_t* off) { return t.locate(pos, true, off); }

// The fields whose begin has no matching end before `pos`, nearest begin first.
std::vector<Field*> EnclosingFields(const PieceTree& t, int32_t pos) {
  std::vector<Field*> out;
  // Edits ask this at every boundary they touch; a story without fields
  // (most reports) answers without a walk.
  if (!t.root() || t.root()->cnt[kFieldBegins] == 0) return out;
  const Node* boundary = t.locate(pos, true);
  // Each begin found becomes the boundary of the next search, so the walk moves outwards and ends
  // at null.
  for (Node* b = t.lastUnmatched(false, boundary); b; b = t.lastUnmatched(false, b))
    out.push_back(static_cast<Field*>(b->obj));
  return out;
}

// The innermost table around `pos`, or null outside tables: the nearest table start that is still
// unmatched there.
Table* EnclosingTable(const PieceTree& t, int32_t pos) {
  const Node* boundary = t.locate(pos, true);
  Node* start = t.lastUnmatched(true, boundary);
  return start ? static_cast<Table*>(start->obj) : nullptr;
}

// Keeps text added beside a tracked change from joining that revision. A format without a revision
// keeps its index and costs no lookup.
uint32_t WithoutRevision(DocImpl& d, uint32_t fmt) {
  const RunFormat& f = d.runs[fmt];
  if (f.revision.empty()) return fmt;
  // Work on a copy: other pieces may refer to the same pooled format by its index.
  RunFormat g = f;
  g.revision.clear();
  g.revisionAttrs.clear();
  return d.runs.intern(g);
}

bool EndsParagraph(PieceKind k) {
  return k == PieceKind::ParaMark || k == PieceKind::CellMark || k == PieceKind::RowMark;
}

uint32_t InheritedFormat(DocImpl& d, Story s, int32_t pos) {
  int32_t off = 0;
  Node* at = d.tree(s).locate(pos, true, &off);
  return InheritedFormat(d, s, pos, at, off);
}

// Answers from a small list before asking the tree. A kept answer is keyed by position alone, so
// it holds only while the text and formats around that position stay as they were.
uint32_t KeptInheritedFormat(DocImpl& d, Story s, int32_t pos) {
  // The kept entries carry no story, so other stories must bypass them or they would match
  // positions of the main text.
  if (s != Story::Main) return InheritedFormat(d, s, pos);
  for (const DocImpl::Inherited& kept : d.inherited)
    if (kept.pos == pos) return kept.fmt;
  const uint32_t fmt = InheritedFormat(d, s, pos);
  // When the list is full the oldest entry goes; a hit does not move an entry back to the end.
  if (d.inherited.size() == DocImpl::kInheritedKept) d.inherited.erase(d.inherited.begin());
  d.inherited.push_back({pos, fmt});
  return fmt;
}

uint32_t InheritedFormat(DocImpl& d, Story s, int32_t pos, Node* at, int32_t off) {
  const PieceTree& t = d.tree(s);
  // The piece of the character before `pos`. A comment's reference mark
  // passes its formatting on to nothing added after it (marks are often
  // hidden): the text before the marks does. Found from `at` by stepping
  // back over anchors and marks; a long run of them is searched by position.
  Node* before = nullptr;
  // An offset above zero means `pos` falls inside `at`, so the preceding character is in the same
  // piece.
  if (pos > 0 && off > 0) {
    before = at;
  } else if (pos > 0) {
    auto passed = [](const Node* n) { return IsZeroWidth(n->kind) || n->kind == PieceKind::CommentMark; };
    // Without a piece at `pos` the search starts from the story's last piece.
    Node* p = at ? PieceTree::Prev(at) : t.last();
    int steps = 0;
    for (; p && passed(p) && steps < 16; ++steps) p = PieceTree::Prev(p);
    if (p && !passed(p)) {
      before = p;
    } else if (p) {
      // Positions count no anchors, so this search passes over them for free and has just the
      // comment marks to step through. Resetting `before` on each mark leaves it null when nothing
      // but marks precede `pos`.
      for (int32_t q = pos - 1; q >= 0; --q) {
        before = t.locate(q, true);
        if (!before || before->kind != PieceKind::CommentMark) break;
        before = nullptr;
      }
    }
  }
  // A preceding paragraph, cell or row end means `pos` starts a paragraph. In "ab", mark, "cd",
  // position 3 takes the format of "cd", while position 2 takes that of "ab".
  if (before && !EndsParagraph(before->kind)) return WithoutRevision(d, before->fmt);
  // At a paragraph's start the text after it gives the format: past the
  // comment marks that stand there (often hidden), the first character
  // that is no mark.
  Node* after = at;
  for (int steps = 0; after && steps < 16 && (IsZeroWidth(after->kind) || after->kind == PieceKind::CommentMark); ++steps)
    after = PieceTree::Next(after);
  // If 16 steps did not get past the marks, the piece at `pos` itself decides.
  if (after && (IsZeroWidth(after->kind) || after->kind == PieceKind::CommentMark)) after = at;  // a long run of marks
  // A row mark's format is not handed to text; then, as at the end of an empty story, format 0 is
  // the answer.
  if (after && after->kind != PieceKind::RowMark) return WithoutRevision(d, after->fmt);
  return 0;
}

// Walks back over the unbroken run of comment scopes that ends at `last` and returns its earliest
// piece, or null when `last` is not a scope.
Node* CommentScopesFrom(Node* last) {
  Node* first = nullptr;
  for (Node* p = last; p && p->kind == PieceKind::CommentScope; p = PieceTree::Prev(p)) first = p;
  return first;
}

// Overlays the members set in `c` on a copy of format `base` and returns the index of the result.
// Unset members keep the value from `base`, which itself stays unchanged.
uint32_t ApplyChanges(DocImpl& d, uint32_t base, const CharacterFormat& c) {
  RunFormat f = d.runs[base];
  if (c.hidden) f.hidden = *c.hidden;
  if (c.bold) f.bold = *c.bold;
  if (c.italic) f.italic = *c.italic;
  if (c.name) f.font = *c.name;
  // Points become half points, rounded to the nearest: 11.3 gives 22.6 + 0.5 and is cut to 23.
  if (c.size) f.halfPoints = static_cast<int>(*c.size * 2 + 0.5f);
  if (c.color) f.color = HexFromWordColor(*c.color);
  if (c.underline) {
    // The position in this list is the underline number. The empty slot 5 and numbers outside 0 to
    // 7 fall back to "single".
    static const char* const names[] = {"none", "single", "words", "double", "dotted", "", "thick", "dash"};
    const int u = *c.underline;
    f.underline = (u >= 0 && u < 8 && names[u][0]) ? names[u] : "single";
  }
  if (c.shading) {
    // Automatic removes the shading altogether, where HexFromWordColor would have stored "auto".
    if (*c.shading == kColorAutomatic) f.shading.reset();
    else f.shading = HexFromWordColor(*c.shading);
  }
  if (c.borderLineStyle) {
    if (*c.borderLineStyle == 0) {
      f.border.reset();
    } else {
      // A new line style replaces the whole border, so an earlier width, colour and spacing give
      // way to these values.
      BorderSpec b;
      static const char* const styles[] = {"nil", "single", "dotted", "dashSmallGap", "dashed", "dotDash",
                                           "dotDotDash", "double", "triple"};
      const int ls = *c.borderLineStyle;
      b.val = (ls > 0 && ls < 9) ? styles[ls] : "single";
      b.sz = 4;
      b.color = "auto";
      b.space = "0";
      f.border = b;
    }
  }
  if (c.style) {
    // An empty style name removes the character style.
    if (c.style->empty()) f.style.reset();
    else f.style = *c.style;
  }
  if (c.languageId) {
    if (*c.languageId == 1024) {
      // Remove an earlier entry first, so that repeating the change leaves a single noProof
      // element. The language tag stays as it was.
      f.other.erase(std::remove_if(f.other.begin(), f.other.end(), [](auto& p) { return p.first == "noProof"; }),
                    f.other.end());
      f.other.emplace_back("noProof", "<w:noProof/>");
    } else {
      // Setting a real language also turns proofing back on by dropping noProof.
      f.language = LanguageTagOf(*c.languageId);
      f.other.erase(std::remove_if(f.other.begin(), f.other.end(), [](auto& p) { return p.first == "noProof"; }),
                    f.other.end());
    }
  }
  return d.runs.intern(f);
}

// Gives the same result as NormalizeInsertedText on the decoded string, without decoding when the
// bytes are plain ASCII.
std::u32string NormalizedText(const std::string& utf8) {
  // Plain ASCII, the usual case, in one pass into a buffer of the right size.
  std::u32string out(utf8.size(), U'\0');
  // Each byte writes at most one character, so the buffer of the input's size cannot overflow.
  char32_t* o = out.data();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20) {
      // The first byte beyond ASCII discards the work so far and starts again on the decoded text,
      // because a character may span several bytes.
      if (c >= 0x80) return NormalizeInsertedText(Utf8ToU32(utf8));
      *o++ = c;
    } else if (c == '\r') {
      // A CR LF pair counts as one paragraph end: the 4 bytes of "a\r\nb" give 3 characters.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      *o++ = chars::kParagraph;
    } else if (c == '\n') {
      *o++ = chars::kParagraph;
    } else if (c == chars::kTab || c == chars::kLineBreak || c == chars::kPageBreak || c == chars::kColumnBreak ||
               c == 30 || c == 31) {
      *o++ = c;
    }
  }
  // Dropped controls and CR LF pairs leave unused slots at the end; cut them off.
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

namespace {

// Whether a character is dropped from inserted text.
bool Dropped(char32_t c) {
  // The controls kept here must match those kept in the ASCII loop of NormalizedText, or the same
  // text would come out differently depending on whether it holds a non-ASCII character.
  return c < 0x20 && c != chars::kTab && c != chars::kLineBreak && c != chars::kPageBreak && c != chars::kColumnBreak &&
         c != 30 && c != 31;
}

}  // namespace

bool HasControls(std::u32string_view s) {
  // One pass without a branch a character (the compiler widens it).
  uint32_t any = 0;
  // There is no early exit, so the time depends on the length alone. Tabs and breaks count as
  // controls too; true therefore does not yet mean the text has to change.
  for (const char32_t c : s) any |= static_cast<uint32_t>(c < 0x20);
  return any != 0;
}

bool NeedsNormalizing(std::u32string_view s) {
  // Ordinary text is settled by the fast scan; the slower test for each character runs only when
  // some control is present. A text whose sole control is a tab passes both and needs no copy.
  if (!HasControls(s)) return false;
  for (const char32_t c : s)
    if (c == '\n' || Dropped(c)) return true;
  return false;
}

std::u32string NormalizeInsertedText(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Line ends are tested before Dropped, since they are below 0x20 and would be thrown away
    // there. "a\r\n\nb" becomes "a", two paragraph characters and "b".
    if (c == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out.push_back(chars::kParagraph);
    } else if (c == '\n') {
      out.push_back(chars::kParagraph);
    } else if (Dropped(c)) {
      continue;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Expects normalized text, as nothing but the paragraph character splits paragraphs here. The
// nodes come back in text order and the caller has to insert them.
std::vector<Node*> TextNodes(PieceTree& t, std::u32string_view s, uint32_t fmt, uint32_t pfmt) {
  std::vector<Node*> nodes;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == chars::kParagraph) {
      Node* n = t.newNode(PieceKind::ParaMark);
      n->ch = chars::kParagraph;
      n->fmt = fmt;
      n->pfmt = pfmt;
      nodes.push_back(n);
      ++i;
      continue;
    }
    // The character at `i` is no paragraph end, so every round takes at least one character.
    // Longer stretches are cut at kMaxTextPiece into several pieces of the same format.
    size_t j = i;
    while (j < s.size() && s[j] != chars::kParagraph && j - i < kMaxTextPiece) ++j;
    nodes.push_back(t.newText(std::u32string_view(s).substr(i, j - i), fmt));
    i = j;
  }
  return nodes;
}

Node* ParagraphEndAt(const PieceTree& t, int32_t pos) {
  // The rank counts the paragraph ends before `pos` and select counts from zero, so with 3 ends
  // before `pos`, select(3) is the first one at or after it. The result is null when none follows.
  return t.select(kParaEnds, t.rank(kParaEnds, pos));
}

// The paragraph or cell mark at `pos`, provided no anchor comes directly before it; otherwise
// null. Row marks do not qualify.
Node* MarkStandingAt(const PieceTree& t, int32_t pos) {
  Node* at = t.locate(pos, true);
  if (!at || (at->kind != PieceKind::ParaMark && at->kind != PieceKind::CellMark)) return nullptr;
  const Node* before = PieceTree::Prev(at);
  return !before || !IsZeroWidth(before->kind) ? at : nullptr;
}

namespace {

// Joins the text piece `n` to the piece before it when that is text of the
// same format and the two fit in one piece.
void JoinWithPrevious(PieceTree& t, Node* n) {
  if (!n || n->kind != PieceKind::Text) return;
  Node* prev = PieceTree::Prev(n);
  if (!prev || prev->kind != PieceKind::Text || prev->fmt != n->fmt ||
      static_cast<size_t>(prev->own() + n->own()) > kMaxTextPiece)
    return;
  // The text must be copied over before `n` leaves the tree, and `n` must leave the tree before it
  // is freed. The earlier piece survives; pointers to `n` are invalid afterwards.
  t.joinText(prev, n);
  t.remove(n);
  t.freeNode(n);
}

}  // namespace

void JoinAlikeTextAt(PieceTree& t, int32_t pos) {
  if (pos <= 0 || pos >= t.length()) return;
  int32_t off = 0;
  Node* n = t.locate(pos, true, &off);
  // An offset above zero means `pos` is inside one piece, where there is no seam to close.
  if (off == 0) JoinWithPrevious(t, n);
}

void JoinAlikeTextFrom(PieceTree& t, Node* from) {
  Node* n = from;
  while (n && IsZeroWidth(n->kind)) n = PieceTree::Next(n);
  // If anchors were skipped, the piece before `n` is an anchor and not text, so nothing is joined
  // across it.
  JoinWithPrevious(t, n);
}

void RepairBlocks(DocImpl& d, Story s, Node* from, Node* to, uint32_t pfmt, uint32_t fmt) {
  // The formats are known beforehand here, so the callback just returns them.
  RepairBlocks(d, s, from, to, [&] { return std::make_pair(pfmt, fmt); });
}

void RepairBlocks(DocImpl& d, Story s, Node* from, Node* to,
                  const std::function<std::pair<uint32_t, uint32_t>()>& markFormats) {
  // Ensures that a table never directly follows inline content or another table: text, table start
  // becomes text, paragraph mark, table start. A null `from` means the start of the story, and a
  // null `to` runs to its end.
  PieceTree& t = d.tree(s);
  Node* n = from ? from : t.first();
  // Anchors just before `from` (a table that starts there) are checked too.
  while (n && IsZeroWidth(n->kind) && PieceTree::Prev(n)) n = PieceTree::Prev(n);
  Node* prevSolid = nullptr;  // last piece with a position before n
  if (n) {
    // What precedes the range decides whether a table at its very start needs a mark, so look back
    // for it. Table edges count although they have no width.
    for (Node* p = PieceTree::Prev(n); p; p = PieceTree::Prev(p)) {
      if (!IsZeroWidth(p->kind) || p->kind == PieceKind::TableEnd || p->kind == PieceKind::TableStart) {
        prevSolid = p;
        break;
      }
    }
  }
  while (n) {
    Node* next = PieceTree::Next(n);
    if (n->kind == PieceKind::TableStart && prevSolid &&
        (IsInline(prevSolid->kind) || prevSolid->kind == PieceKind::TableEnd)) {
      // The formats are asked for only when a mark is really needed, which spares the caller
      // working them out for nothing.
      const auto [pfmt, fmt] = markFormats();
      Node* mark = t.newNode(PieceKind::ParaMark);
      mark->ch = chars::kParagraph;
      mark->pfmt = pfmt;
      mark->fmt = fmt;
      t.insertBefore(n, mark);
    }
    // Table edges are remembered too: a table end must separate two adjoining tables, and a table
    // start shows that nothing inline stands before a nested one.
    if (!IsZeroWidth(n->kind) || n->kind == PieceKind::TableEnd || n->kind == PieceKind::TableStart) prevSolid = n;
    // `to` itself is still checked, as the test comes after the work on `n`.
    if (n == to) break;
    n = next;
  }
}

// The cell mark that closes the cell around `pos` in its innermost table. On a row mark that mark
// itself is returned, and outside tables null.
const Node* CellEndOf(const PieceTree& t, int32_t pos) {
  Table* tb = EnclosingTable(t, pos);
  if (!tb) return nullptr;
  int32_t off;
  Node* at = CharNode(t, pos, &off);
  if (at && at->kind == PieceKind::RowMark) return at;
  int32_t q = pos;
  while (Node* m = ParagraphEndAt(t, q)) {
    // A cell mark of another table belongs to a table nested in this cell. The search then resumes
    // behind that whole table; after a plain paragraph mark it goes on one position further.
    if (m->kind == PieceKind::CellMark && static_cast<Cell*>(m->obj)->row()->table == tb) return m;
    q = m->kind == PieceKind::CellMark ? PieceTree::Position(static_cast<Cell*>(m->obj)->row()->table->end)
                                        : PieceTree::Position(m) + 1;
  }
  return nullptr;
}

size_t Table::indexOf(const Row* r) {
  // The stored index is trusted only if the row is really found in that slot, so one left stale by
  // an insertion or removal is noticed.
  if (r->index < indexedUpTo && r->index < rows.size() && rows[r->index].get() == r) return r->index;
  // Next, number just the rows beyond the part already indexed, which keeps appending rows cheap.
  for (size_t i = indexedUpTo; i < rows.size(); ++i) rows[i]->index = static_cast<uint32_t>(i);
  indexedUpTo = rows.size();
  if (r->index < rows.size() && rows[r->index].get() == r) return r->index;
  // A row still not found has been shifted within the indexed part, so renumber everything. `r`
  // must belong to this table, or the index returned means nothing.
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->index = static_cast<uint32_t>(i);
  return r->index;
}

int32_t RowStart(Table* t, Row* r) {
  const size_t i = t->indexOf(r);
  if (i == 0) return PieceTree::Position(t->start);
  // A row mark takes one position, so the next row begins right behind it.
  return PieceTree::Position(t->rows[i - 1]->mark) + 1;
}

// Appends the nodes of a subtree in document order. The explicit stack avoids recursion however
// deep the tree is.
void Collect(Node* t, std::vector<Node*>& out) {
  std::vector<Node*> stack;
  Node* n = t;
  while (n || !stack.empty()) {
    while (n) {
      stack.push_back(n);
      n = n->l;
    }
    n = stack.back();
    stack.pop_back();
    out.push_back(n);
    n = n->r;
  }
  // The links can be cleared only after the walk, which still reads them.
  for (Node* m : out) m->l = m->r = m->p = nullptr;
}

// Notes are keyed by the cell's address, so they must go before the cell does; a later cell at the
// same address could otherwise pick them up.
void ForgetCellNotes(DocImpl& d, const Row& r) {
  if (d.cellNotes.empty()) return;
  for (const Cell& c : r.cells()) d.cellNotes.erase(&c);
}

// The wrapper edges whose partner is also in `nodes`. An edge with its other half outside the list
// is left out of the set.
std::set<const Opaque*> PairedWrapEdges(const std::vector<Node*>& nodes) {
  std::set<const Opaque*> paired;
  std::vector<const Opaque*> open;
  for (const Node* n : nodes) {
    if (n->kind != PieceKind::Raw) continue;
    const Opaque* o = static_cast<const Opaque*>(n->obj);
    if (o->edge == WrapEdge::Start) {
      open.push_back(o);
    } else if (o->edge == WrapEdge::End) {
      // Searching from the back pairs an end with the latest open start of the same wrapper, even
      // when other wrappers overlap it.
      auto start = std::find_if(open.rbegin(), open.rend(), [&](const Opaque* s) { return s->wrap == o->wrap; });
      if (start == open.rend()) continue;
      paired.insert(*start);
      paired.insert(o);
      // A reverse iterator's base lies one element further on, hence the step before converting it
      // for erase.
      open.erase(std::next(start).base());
    }
  }
  return paired;
}

// Looks in the unbroken zero-width run ending at `last` for an inline wrapper that both starts and
// ends there, and so holds no character. Returns the first such end in document order, or null.
Node* EmptyWrapperEndBefore(Node* last) {
  std::vector<Node*> run;  // the zero-width pieces, last first
  for (Node* p = last; p && IsZeroWidth(p->kind); p = PieceTree::Prev(p)) run.push_back(p);
  std::vector<const Opaque*> open;
  // The run was gathered backwards; reading it in reverse meets starts before their ends.
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    if ((*it)->kind != PieceKind::Raw) continue;
    const Opaque* o = static_cast<const Opaque*>((*it)->obj);
    if (o->level != WrapLevel::Inline) continue;
    if (o->edge == WrapEdge::Start) {
      open.push_back(o);
    } else if (o->edge == WrapEdge::End &&
               std::any_of(open.begin(), open.end(), [&](const Opaque* s) { return s->wrap == o->wrap; })) {
      return *it;
    }
  }
  return nullptr;
}

// Releases pieces already taken out of the tree, along with the objects they own, and empties the
// list so that no freed pointer stays in it.
void FreeNodes(DocImpl& d, Story story, std::vector<Node*>& nodes) {
  for (Node* n : nodes) {
    switch (n->kind) {
      case PieceKind::FieldBegin:
      case PieceKind::Picture:
      case PieceKind::Object:
      case PieceKind::Raw:
        if (n->obj) d.destroy(static_cast<Obj*>(n->obj));
        break;
      case PieceKind::BookmarkStart: {
        Bookmark* b = static_cast<Bookmark*>(n->obj);
        std::string key = b->name;
        // The name index is keyed in lower case, so the name is folded before it is erased.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        d.bookmarksByName.erase(key);
        b->start = nullptr;
        // Two nodes share one bookmark, and whichever goes last destroys it. With both in the
        // list, the first clears its own side and the second finds that side null.
        if (!b->end) d.destroy(b);
        break;
      }
      case PieceKind::BookmarkEnd: {
        Bookmark* b = static_cast<Bookmark*>(n->obj);
        b->end = nullptr;
        // The counterpart of the start case: the bookmark lives on while its start still stands.
        if (!b->start) d.destroy(b);
        break;
      }
      case PieceKind::TableStart: {
        Table* t = static_cast<Table*>(n->obj);
        // The notes have to be forgotten while the rows and cells still exist. Cell and row marks
        // later in the list do not touch their objects here, so destroying the table first does no
        // harm to them.
        for (const RowPtr& r : t->rows) ForgetCellNotes(d, *r);
        d.destroy(t);  // its rows and their cells with it
        break;
      }
      default: break;
    }
  }
  PieceTree& t = d.tree(story);
  for (Node* n : nodes) t.freeNode(n);
  nodes.clear();
}

void RemoveCommentText(DocImpl& d, Comment* c) {
  PieceTree& t = d.tree(Story::Comments);
  // The text runs from this comment's mark up to the next comment's mark, or to the end of the
  // story for the last one. A mark of rank 2 thus ends where the mark of rank 3 begins.
  const int32_t s = PieceTree::Position(c->textMark);
  d.touch(Story::Comments, s);
  const int32_t k = PieceTree::RankOf(kCommentTexts, c->textMark);
  Node* next = t.select(kCommentTexts, k + 1);
  const int32_t e = next ? PieceTree::Position(next) : t.length();
  Node* mid = t.detach(s, e);
  std::vector<Node*> nodes;
  Collect(mid, nodes);
  // Zero-width markup at the next comment's start belongs to it: put it back.
  FreeNodes(d, Story::Comments, nodes);
  // The mark stood at the start of the removed range, so its pointer must not be kept.
  c->textMark = nullptr;
}

namespace {
// The index is the line style number, so the order carries meaning. The first nine entries agree
// with the list in ApplyChanges.
const char* const kLineStyles[] = {"nil", "single", "dotted", "dashSmallGap", "dashed", "dotDash", "dotDotDash",
                                   "double", "triple", "thinThickSmallGap", "thickThinSmallGap",
                                   "thinThickThinSmallGap", "thinThickMediumGap", "thickThinMediumGap",
                                   "thinThickThinMediumGap", "thinThickLargeGap", "thickThinLargeGap",
                                   "thinThickThinLargeGap", "wave", "doubleWave", "dashDotStroked", "threeDEmboss",
                                   "threeDEngrave", "outset", "inset"};
constexpr int kLineStyleCount = sizeof kLineStyles / sizeof kLineStyles[0];
}  // namespace

// An unknown name still means a visible line, so it counts as 1, single; empty, "none" and "nil"
// mean no line.
int LineStyleOf(const std::string& val) {
  if (val.empty() || val == "none" || val == "nil") return 0;
  for (int i = 0; i < kLineStyleCount; ++i)
    if (val == kLineStyles[i]) return i;
  return 1;
}

const char* LineStyleName(int style) {
  // Numbers past the table become "single", matching how LineStyleOf treats unknown names.
  if (style <= 0) return "nil";
  return style < kLineStyleCount ? kLineStyles[style] : "single";
}

std::string HexFromWordColor(int32_t c) {
  if (c == kColorAutomatic || c < 0) return "auto";
  char buf[8];
  // Word keeps red in the lowest byte while hex text puts it first, so the bytes are written from
  // the low end: 255 becomes "FF0000".
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

int32_t WordColorFromHex(const std::string& hex) {
  // Whatever is not six characters long, "auto" included, is read as automatic.
  if (hex.size() != 6) return kColorAutomatic;
  const long v = std::strtol(hex.c_str(), nullptr, 16);
  // Swaps the outer bytes and leaves green in place: "FF0000" gives 255, undoing HexFromWordColor.
  return static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

}  // namespace vorm::word::model

namespace vorm::word::model {

namespace {
struct Lang {
  int id;
  const char* tag;
};
// Searched in both directions, first match first, so an id or tag entered twice would hide its
// later entry.
const Lang kLanguages[] = {
    {1033, "en-US"}, {2057, "en-GB"}, {3081, "en-AU"}, {4105, "en-CA"}, {1031, "de-DE"}, {2055, "de-CH"},
    {3079, "de-AT"}, {1036, "fr-FR"}, {3084, "fr-CA"}, {4108, "fr-CH"}, {2060, "fr-BE"}, {1040, "it-IT"},
    {3082, "es-ES"}, {1034, "es-ES_tradnl"}, {2058, "es-MX"}, {1043, "nl-NL"}, {2067, "nl-BE"}, {1053, "sv-SE"},
    {1044, "nb-NO"}, {1030, "da-DK"}, {1035, "fi-FI"}, {1045, "pl-PL"}, {1029, "cs-CZ"}, {1038, "hu-HU"},
    {1049, "ru-RU"}, {1046, "pt-BR"}, {2070, "pt-PT"}, {1041, "ja-JP"}, {1042, "ko-KR"}, {2052, "zh-CN"},
    {1028, "zh-TW"}, {3076, "zh-HK"}, {1037, "he-IL"}, {1025, "ar-SA"}, {1055, "tr-TR"}, {1032, "el-GR"},
    {1054, "th-TH"}, {1066, "vi-VN"}, {1081, "hi-IN"}, {1048, "ro-RO"}, {1050, "hr-HR"}, {1051, "sk-SK"},
    {1060, "sl-SI"}, {1058, "uk-UA"}, {1026, "bg-BG"}, {1061, "et-EE"}, {1062, "lv-LV"}, {1063, "lt-LT"},
};
}  // namespace

std::string LanguageTagOf(int id) {
  for (const auto& l : kLanguages)
    if (l.id == id) return l.tag;
  char buf[16];
  // An id outside the table is written as hex digits, which LanguageIdOf can read back: 1039
  // becomes "040F" and returns as 1039.
  std::snprintf(buf, sizeof buf, "%04X", id);
  return buf;
}

int LanguageIdOf(const std::string& tag) {
  // Tags match without regard to case. The lengths are compared first, so that std::equal does not
  // run past the end of the shorter table entry.
  for (const auto& l : kLanguages)
    if (tag.size() == std::string(l.tag).size() &&
        std::equal(tag.begin(), tag.end(), l.tag, [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return l.id;
  // Four characters that match no entry are taken as the hex form from LanguageTagOf; other
  // unknown tags count as 1033, en-US.
  if (tag.size() == 4) return static_cast<int>(std::strtol(tag.c_str(), nullptr, 16));
  return 1033;
}

}  // namespace vorm::word::model
