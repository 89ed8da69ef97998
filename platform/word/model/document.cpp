// Document: opening and saving, text, insertion, deletion and formatting.
#include "platform/word/model/document.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using namespace model;

namespace model {

DocImpl::DocImpl() {
  static std::atomic<uint64_t> next{1};
  serial = next++;
}

void DocImpl::checkPos(Story s, int32_t pos) const {
  const int32_t len = tree(s).length();
  if (pos < 0 || pos > len)
    throw WordError(WordError::Kind::OutOfRange, "position " + std::to_string(pos) + " is outside the story (0 to " +
                                                     std::to_string(len) + ")");
}

void DocImpl::checkRange(Story s, int32_t start, int32_t end) const {
  checkPos(s, start);
  checkPos(s, end);
  if (start > end)
    throw WordError(WordError::Kind::OutOfRange,
                    "range start " + std::to_string(start) + " lies after its end " + std::to_string(end));
}

std::vector<ObjectId> DocImpl::objectsIn(Story s, CountSlot slot, int32_t start, int32_t end) const {
  checkRange(s, start, end);
  const PieceTree& t = tree(s);
  std::vector<ObjectId> out;
  const int32_t last = t.rank(slot, end);
  for (int32_t k = t.rank(slot, start); k < last; ++k) out.push_back(static_cast<Obj*>(t.select(slot, k)->obj)->id);
  return out;
}

int32_t DocImpl::countBefore(Story s, CountSlot slot, int32_t pos) const {
  checkPos(s, pos);
  return tree(s).rank(slot, pos);
}

Story StoryOfNode(const DocImpl& d, const Node* n) {
  while (n->p) n = n->p;
  return n == d.tree(Story::Comments).root() ? Story::Comments : Story::Main;
}

}  // namespace model

Document::Document() : d_(std::make_unique<DocImpl>()) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Open(const std::string& path) {
  std::unique_ptr<Document> doc(new Document);
  LoadDocument(*doc->d_, path);
  return doc;
}

std::unique_ptr<Document> Document::New() {
  std::unique_ptr<Document> doc(new Document);
  LoadBlank(*doc->d_);
  return doc;
}

void Document::save() {
  if (d_->fileName.empty()) throw WordError(WordError::Kind::Io, "the document has no file name yet");
  SaveDocument(*d_, d_->fileName);
}

void Document::saveAs(const std::string& path) {
  SaveDocument(*d_, path);
  d_->fileName = path;
}

const std::string& Document::fileName() const { return d_->fileName; }
docx::MainKind Document::kind() const { return d_->pkg.mainKind(); }
void Document::setKind(docx::MainKind kind) { d_->pkg.setMainKind(kind); }
uint64_t Document::changeCount() const { return d_->changes; }
int32_t Document::changedFrom(Story story) const { return d_->changedFrom[static_cast<size_t>(story)]; }
void Document::watchChanges() { d_->changedFrom = {INT32_MAX, INT32_MAX}; }

int32_t Document::length(Story story) const { return d_->tree(story).length(); }

char32_t Document::charAt(Story story, int32_t pos) const {
  const int32_t len = length(story);
  if (pos < 0 || pos >= len)
    throw WordError(WordError::Kind::OutOfRange, "position " + std::to_string(pos) + " holds no character");
  int32_t off = 0;
  Node* n = CharNode(d_->tree(story), pos, &off);
  return n->kind == PieceKind::Text ? d_->tree(story).charAt(n, off) : n->ch;
}

std::string Document::text(Story story, int32_t start, int32_t end, const TextOptions& options) const {
  d_->checkRange(story, start, end);
  const PieceTree& t = d_->tree(story);
  std::string out;
  if (start == end) return out;
  // Fields open at `start`: outermost first, each noting whether its result part has begun.
  std::vector<std::pair<const Field*, bool>> open;
  {
    auto chain = EnclosingFields(t, start);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      open.emplace_back(*it, (*it)->sep && PieceTree::Position((*it)->sep) < start);
  }
  auto visible = [&] {
    for (const auto& [f, inResult] : open)
      if (options.showFieldCodes == inResult) return false;
    return true;
  };
  int32_t off = 0;
  Node* n = CharNode(t, start, &off);
  int32_t pos = start;
  while (n && pos < end) {
    const int32_t own = n->own();
    switch (n->kind) {
      case PieceKind::Text: {
        const int32_t take = std::min(own - off, end - pos);
        if (visible() && (options.includeHidden || !d_->runs[n->fmt].hidden.value_or(false))) {
          t.appendUtf8(out, n, off, take);
        }
        pos += take;
        break;
      }
      case PieceKind::FieldBegin:
        if (visible() && options.showFieldCodes) out += '\x13';
        open.emplace_back(static_cast<const Field*>(n->obj), false);
        ++pos;
        break;
      case PieceKind::FieldSep:
        if (!open.empty()) open.back().second = true;
        ++pos;
        break;
      case PieceKind::FieldEnd:
        if (!open.empty()) open.pop_back();
        if (visible() && options.showFieldCodes) out += '\x15';
        ++pos;
        break;
      default:
        if (own > 0) {
          if (visible() && (options.includeHidden || !d_->runs[n->fmt].hidden.value_or(false))) {
            if (n->kind == PieceKind::CellMark || n->kind == PieceKind::RowMark) out += "\r\a";
            else AppendUtf8(out, n->ch);
          }
          ++pos;
        }
    }
    off = 0;
    n = PieceTree::Next(n);
  }
  return out;
}

namespace {

// The end of the paragraph around `pos` of a story that is not empty (past
// its mark), or of the row whose mark `pos` is: `*rowMark` tells which.
int32_t ParagraphEndOf(const PieceTree& t, int32_t pos, bool* rowMark) {
  int32_t off;
  Node* at = CharNode(t, pos, &off);
  *rowMark = at && at->kind == PieceKind::RowMark;
  if (*rowMark) return pos + 1;
  Node* endMark = ParagraphEndAt(t, pos);
  return endMark ? PieceTree::Position(endMark) + 1 : t.length();
}

}  // namespace

std::pair<int32_t, int32_t> Document::paragraphRange(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  const PieceTree& t = d_->tree(story);
  if (pos == t.length()) pos = std::max(0, pos - 1);
  if (t.length() == 0) return {0, 0};
  bool rowMark = false;
  const int32_t end = ParagraphEndOf(t, pos, &rowMark);
  if (rowMark) return {pos, end};
  const int32_t k = t.rank(kParaEnds, pos);
  int32_t start = k > 0 ? PieceTree::Position(t.select(kParaEnds, k - 1)) + 1 : 0;
  const int32_t r = t.rank(kRowMarks, pos);
  if (r > 0) start = std::max(start, PieceTree::Position(t.select(kRowMarks, r - 1)) + 1);
  return {start, end};
}

int32_t Document::paragraphEnd(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  const PieceTree& t = d_->tree(story);
  if (t.length() == 0) return 0;
  bool rowMark = false;
  return ParagraphEndOf(t, pos == t.length() ? std::max(0, pos - 1) : pos, &rowMark);
}

namespace {

// Inserts normalised text at `pos` of a story, in the format text takes
// there or in `fixedFormat`; the number of positions inserted.
// `knownAt`, when given, is the piece locate(pos, true) finds, not cut by `pos`.
int32_t InsertChars(DocImpl& d, Story story, int32_t pos, std::u32string_view text, const CharacterFormat* format,
                    const uint32_t* fixedFormat = nullptr, Node* knownAt = nullptr) {
  d.checkPos(story, pos);
  PieceTree& t = d.tree(story);
  t.compactIfWasteful();
  int32_t off = 0;
  Node* at = knownAt ? knownAt : t.locate(pos, true, &off);
  if (at && at->kind == PieceKind::RowMark)
    throw WordError(WordError::Kind::InvalidOperation, "text cannot be inserted at an end-of-row mark");
  if (story == Story::Comments && (!at || at == t.first()))
    throw WordError(WordError::Kind::InvalidOperation, "text in the comments story belongs inside a comment");
  if (text.empty()) return 0;
  uint32_t fmt = fixedFormat ? *fixedFormat : InheritedFormat(d, story, pos, at, off);
  if (format) fmt = ApplyChanges(d, fmt, *format);
  d.touch(story, pos);
  const bool hasMark = text.find(chars::kParagraph) != std::u32string_view::npos;
  Node* prev = off == 0 ? (at ? PieceTree::Prev(at) : t.last()) : nullptr;
  // Text put in where comments' ranges begin goes before them.
  Node* scopes = story == Story::Main ? CommentScopesFrom(prev) : nullptr;
  // Text put in where an empty wrapper stands goes inside it, before the
  // comments' ranges that begin inside it.
  if (Node* wrapEnd = off == 0 ? EmptyWrapperEndBefore(prev) : nullptr) {
    Node* before = story == Story::Main ? CommentScopesFrom(PieceTree::Prev(wrapEnd)) : nullptr;
    uint32_t pfmt = 0;
    if (hasMark) {
      if (Node* end = ParagraphEndAt(t, pos)) pfmt = end->pfmt;
    }
    t.insertBefore(before ? before : wrapEnd, PieceTree::Build(TextNodes(t, text, fmt, pfmt)));
    return static_cast<int32_t>(text.size());
  }
  if (!hasMark && !scopes) {
    if (at && at->kind == PieceKind::Text && at->fmt == fmt && static_cast<size_t>(at->own()) + text.size() <= kMaxTextPiece) {
      t.insertText(at, off, text);
      return static_cast<int32_t>(text.size());
    }
    if (off == 0 && prev && prev->kind == PieceKind::Text && prev->fmt == fmt &&
        static_cast<size_t>(prev->own()) + text.size() <= kMaxTextPiece) {
      t.insertText(prev, prev->own(), text);
      return static_cast<int32_t>(text.size());
    }
  }
  uint32_t pfmt = 0;
  if (hasMark) {
    if (Node* end = ParagraphEndAt(t, pos)) pfmt = end->pfmt;
  }
  Node* made = PieceTree::Build(TextNodes(t, text, fmt, pfmt));
  if (scopes) t.insertBefore(scopes, made);
  else t.insertAt(pos, off == 0 ? at : nullptr, made);
  return static_cast<int32_t>(text.size());
}

// A piece with a position that is not text: what neither joins nor takes
// text that goes in beside it.
bool IsSolidMark(const Node* n) { return n && n->kind != PieceKind::Text && !IsZeroWidth(n->kind); }

// The format text put in place of [off, off + count) of text piece `n` takes,
// when that text stays in `n` as a deletion and an insertion would leave it;
// nothing when they would leave it elsewhere.
std::optional<uint32_t> FormatInPlace(DocImpl& d, Story story, int32_t pos, Node* n, int32_t off, int32_t count,
                                      size_t size, const CharacterFormat* format) {
  const bool whole = off == 0 && count == n->own();
  Node* after = PieceTree::Next(n);
  if (whole) {
    // What comes in is a piece of its own between marks: its format comes
    // from the mark before it, which gives one (InheritedFormat).
    Node* before = PieceTree::Prev(n);
    // An end-of-row mark takes no text before it.
    if (!IsSolidMark(before) || !IsSolidMark(after) || before->kind == PieceKind::CommentMark ||
        EndsParagraph(before->kind) || after->kind == PieceKind::RowMark)
      return std::nullopt;
  } else if (off == 0 || (off + count == n->own() && after && !IsSolidMark(after))) {
    // Text cut at its head takes its format from before it; text cut at its
    // tail may go after anchors or into the next piece.
    return std::nullopt;
  }
  uint32_t fmt = InheritedFormat(d, story, pos, n, off);
  if (format) fmt = ApplyChanges(d, fmt, *format);
  if (!whole && (fmt != n->fmt || static_cast<size_t>(n->own() - count) + size > kMaxTextPiece)) return std::nullopt;
  return fmt;
}

// How many anchors FirstWithPositionAfter steps over before it searches
// from the root instead.
constexpr int kAnchorsStepped = 8;

// The piece locate(pos, true) finds where `n` ends at `pos`: the first one
// after it with a position of its own, found by stepping over the anchors
// between them; a long run of anchors is searched from the root.
Node* FirstWithPositionAfter(const PieceTree& t, Node* n, int32_t pos, int32_t* off) {
  Node* next = PieceTree::Next(n);
  for (int steps = 0; next && next->own() == 0; ++steps) {
    if (steps == kAnchorsStepped) return t.locate(pos, true, off);
    next = PieceTree::Next(next);
  }
  *off = 0;
  return next;
}

// Whether text of `size` characters inserted at `pos`, `off` characters
// into text piece `n`, joins `n` (InsertChars): inside `n` when its format
// is the one inherited there; at its end when the piece after it does not
// take the text first and no anchor stands between the two.
bool InsertionJoins(DocImpl& d, Story story, int32_t pos, Node* n, int32_t off, size_t size) {
  PieceTree& t = d.tree(story);
  if (static_cast<size_t>(n->own()) + size > kMaxTextPiece) return false;
  Node* at = n;
  int32_t atOff = off;
  if (off == n->own()) at = FirstWithPositionAfter(t, n, pos, &atOff);
  // Where the insertion would refuse, the caller's insertion says so.
  if (at && at->kind == PieceKind::RowMark) return false;
  if (story == Story::Comments && (!at || at == t.first())) return false;
  if (InheritedFormat(d, story, pos, at, atOff) != n->fmt) return false;
  if (at == n) return true;
  if (at && at->kind == PieceKind::Text && at->fmt == n->fmt && static_cast<size_t>(at->own()) + size <= kMaxTextPiece)
    return false;
  return (at ? PieceTree::Prev(at) : t.last()) == n;
}

// Whether text piece `n` is all the text of an inline wrapper: its start
// edge among the anchors right before `n`, its end among those right after.
bool HoldsAlone(Node* n) {
  std::vector<ObjectId> starts;
  for (Node* p = PieceTree::Prev(n); p && IsZeroWidth(p->kind); p = PieceTree::Prev(p)) {
    const Opaque* o = p->kind == PieceKind::Raw ? static_cast<const Opaque*>(p->obj) : nullptr;
    if (o && o->level == WrapLevel::Inline && o->edge == WrapEdge::Start) starts.push_back(o->wrap);
  }
  if (starts.empty()) return false;
  for (Node* p = PieceTree::Next(n); p && IsZeroWidth(p->kind); p = PieceTree::Next(p)) {
    const Opaque* o = p->kind == PieceKind::Raw ? static_cast<const Opaque*>(p->obj) : nullptr;
    if (o && o->level == WrapLevel::Inline && o->edge == WrapEdge::End &&
        std::find(starts.begin(), starts.end(), o->wrap) != starts.end())
      return true;
  }
  return false;
}

}  // namespace

int32_t Document::insertText(Story story, int32_t pos, const std::string& utf8, const CharacterFormat* format) {
  return InsertChars(*d_, story, pos, NormalizedText(utf8), format);
}

int32_t Document::insertText(Story story, int32_t pos, std::u32string_view text, const CharacterFormat* format) {
  if (!NeedsNormalizing(text)) return InsertChars(*d_, story, pos, text, format);
  return InsertChars(*d_, story, pos, NormalizeInsertedText(text), format);
}

std::optional<uint32_t> Document::typedFormatIn(Story story, int32_t start, int32_t end) const {
  d_->checkRange(story, start, end);
  const PieceTree& t = d_->tree(story);
  int32_t off = 0;
  Node* n = t.locate(start, true, &off);
  for (int32_t pos = start - off; n && pos < end; pos += n->own(), n = PieceTree::Next(n))
    if (n->kind == PieceKind::Text && n->own() > 0) return static_cast<uint32_t>(n->fmt);
  return std::nullopt;
}

int32_t Document::insertTextInFormat(Story story, int32_t pos, const std::string& utf8, uint32_t format,
                                     const CharacterFormat* changes) {
  DocImpl& d = *d_;
  if (format >= d.runs.size()) throw WordError(WordError::Kind::OutOfRange, "no such character format");
  const uint32_t plain = WithoutRevision(d, format);
  const uint32_t fmt = changes ? ApplyChanges(d, plain, *changes) : plain;
  return InsertChars(d, story, pos, NormalizedText(utf8), nullptr, &fmt);
}

bool Document::markStandsAt(Story story, int32_t pos) const {
  d_->checkPos(story, pos);
  return MarkStandingAt(d_->tree(story), pos) != nullptr;
}

int32_t Document::insertTextFormattedAfter(Story story, int32_t pos, std::u32string_view text, int32_t like) {
  return insertFormattedBefore(story, pos, text, like, nullptr);
}

int32_t Document::insertFormattedBefore(Story story, int32_t pos, std::u32string_view text, int32_t like, Node* at) {
  DocImpl& d = *d_;
  d.checkPos(story, like + 1);
  const uint32_t fmt = KeptInheritedFormat(d, story, like + 1);
  if (!NeedsNormalizing(text)) return InsertChars(d, story, pos, text, nullptr, &fmt, at);
  return InsertChars(d, story, pos, NormalizeInsertedText(text), nullptr, &fmt, at);
}

std::optional<int32_t> Document::replaceInPiece(Story story, int32_t start, int32_t end, std::u32string_view text,
                                                const CharacterFormat* format) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  std::u32string normalized;
  if (HasControls(text)) {
    if (NeedsNormalizing(text)) text = normalized = NormalizeInsertedText(text);
    if (text.find(chars::kParagraph) != std::u32string_view::npos) return std::nullopt;
  }
  if (start == end || text.empty() || text.size() > kMaxTextPiece) return std::nullopt;
  PieceTree& t = d.tree(story);
  t.compactIfWasteful();
  int32_t off = 0;
  Node* n = t.locate(start, true, &off);
  if (!n || n->kind != PieceKind::Text || off + (end - start) > n->own()) return std::nullopt;
  const std::optional<uint32_t> fmt = FormatInPlace(d, story, start, n, off, end - start, text.size(), format);
  if (!fmt) return std::nullopt;
  d.touch(story, start);
  t.replaceText(n, off, end - start, text);
  n->fmt = *fmt;
  return static_cast<int32_t>(text.size());
}

std::optional<int32_t> Document::replaceAroundInPiece(Story story, int32_t start, int32_t at, int32_t end,
                                                      std::u32string_view text) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  if (at <= start || at > end) return std::nullopt;
  std::u32string normalized;
  if (HasControls(text)) {
    if (NeedsNormalizing(text)) text = normalized = NormalizeInsertedText(text);
    if (text.find(chars::kParagraph) != std::u32string_view::npos) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  PieceTree& t = d.tree(story);
  t.compactIfWasteful();
  int32_t off = 0;
  Node* n = t.locate(start, true, &off);
  if (!n || n->kind != PieceKind::Text || off + (end - start) > n->own()) return std::nullopt;
  // A wrapper's whole text replaced keeps the new text inside it, as
  // deleting the text and then putting the new text in does (InsertChars).
  const bool wrapped = off == 0 && end - start == n->own() && HoldsAlone(n);
  if (!wrapped && !InsertionJoins(d, story, at, n, off + (at - start), text.size())) return std::nullopt;
  // Joined to `n`, the text parts the two deletions, which leave the rest
  // of `n` around it in its format.
  d.touch(story, start);
  t.replaceText(n, off, end - start, text);
  return static_cast<int32_t>(text.size());
}

namespace {

// Stretches [s, e) so that it never holds part of a field.
void WidenToFields(const PieceTree& t, int32_t& s, int32_t& e) {
  for (bool changed = true; changed;) {
    changed = false;
    for (Field* f : EnclosingFields(t, s)) {
      const int32_t endPos = PieceTree::Position(f->end);
      const bool sepIn = f->sep && PieceTree::Position(f->sep) >= s && PieceTree::Position(f->sep) < e;
      if (sepIn || endPos < e) {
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
  }
}

bool IsCommentsFinalMark(const Node* n) {
  if (n->kind != PieceKind::ParaMark) return false;
  const Node* next = PieceTree::Next(n);
  while (next && IsZeroWidth(next->kind)) next = PieceTree::Next(next);
  return !next || next->kind == PieceKind::CommentText;
}

}  // namespace

std::pair<int32_t, int32_t> Document::widenToFields(Story story, int32_t start, int32_t end) const {
  d_->checkRange(story, start, end);
  int32_t s = start, e = end;
  if (s < e) WidenToFields(d_->tree(story), s, e);
  return {s, e};
}

std::u32string Document::characters(Story story, int32_t start, int32_t end) const {
  d_->checkRange(story, start, end);
  std::u32string out;
  out.reserve(static_cast<size_t>(end - start));
  if (start == end) return out;
  int32_t off = 0;
  const PieceTree& t = d_->tree(story);
  Node* n = CharNode(t, start, &off);
  int32_t pos = start;
  while (n && pos < end) {
    const int32_t own = n->own();
    if (n->kind == PieceKind::Text) {
      const int32_t take = std::min(own - off, end - pos);
      t.appendTo(out, n, off, take);
      pos += take;
    } else if (own > 0) {
      out.push_back(n->ch ? n->ch : chars::kPicture);
      ++pos;
    }
    off = 0;
    n = PieceTree::Next(n);
  }
  return out;
}

int32_t Document::floatingShapeCount() const {
  int32_t n = 0;
  for (const auto& o : d_->objects)
    if (const auto* kept = dynamic_cast<const Opaque*>(o.get()))
      if (kept->node && (kept->xml.find("wp:anchor") != std::string::npos || kept->xml.find("<v:shape") != std::string::npos))
        ++n;
  return n;
}

namespace {

// What a deletion takes, decided piece by piece over the range before it is
// detached (positions are still valid then).
struct Doomed {
  std::set<const Row*> rows;
  std::set<const Table*> touchedTables;
  std::set<const Table*> tables;  // those that lose every row
  std::set<const Node*> protectedMarks;
  std::vector<Comment*> comments;
  std::set<const Bookmark*> bookmarks;  // both ends inside
  uint32_t lastMarkPfmt = 0, lastMarkFmt = 0;
};

// The pieces from `n` (at `pos`) up to `e`.
Doomed Survey(Story story, Node* n, int32_t pos, int32_t s, int32_t e) {
  Doomed doomed;
  std::map<const Bookmark*, int> seen;
  while (n && pos < e) {
    switch (n->kind) {
      case PieceKind::RowMark: {
        Row* r = static_cast<Row*>(n->obj);
        doomed.touchedTables.insert(r->table);
        if (RowStart(r->table, r) >= s) doomed.rows.insert(r);
        break;
      }
      case PieceKind::TableStart:
      case PieceKind::TableEnd: doomed.touchedTables.insert(static_cast<Table*>(n->obj)); break;
      case PieceKind::CommentMark: doomed.comments.push_back(static_cast<Comment*>(n->obj)); break;
      case PieceKind::ParaMark:
        doomed.lastMarkPfmt = n->pfmt;
        doomed.lastMarkFmt = n->fmt;
        if (story == Story::Comments && IsCommentsFinalMark(n)) doomed.protectedMarks.insert(n);
        break;
      case PieceKind::BookmarkStart:
      case PieceKind::BookmarkEnd:
        if (++seen[static_cast<const Bookmark*>(n->obj)] == 2)
          doomed.bookmarks.insert(static_cast<const Bookmark*>(n->obj));
        break;
      default: break;
    }
    pos += n->own();
    n = PieceTree::Next(n);
  }
  for (const Table* tb : doomed.touchedTables) {
    bool all = true;
    for (const RowPtr& r : tb->rows) all = all && doomed.rows.count(r.get());
    if (all) doomed.tables.insert(tb);
  }
  return doomed;
}

// The detached pieces sorted into those that stay (put back where the range
// was) and those that go. Kept markup stays, but for wrappers the range holds
// whole; `scopesInside` gets the comment scopes the range holds.
void SortPieces(const std::vector<Node*>& nodes, const Doomed& doomed, const std::unordered_set<const Comment*>& dying,
                std::unordered_set<const Node*>& scopesInside, std::vector<Node*>& keep, std::vector<Node*>& drop) {
  const std::set<const Opaque*> wrapsInside = PairedWrapEdges(nodes);
  for (Node* n : nodes) {
    bool kept = false;
    switch (n->kind) {
      case PieceKind::CellMark:
        kept = !doomed.rows.count(static_cast<Cell*>(n->obj)->row());
        break;
      case PieceKind::RowMark: kept = !doomed.rows.count(static_cast<Row*>(n->obj)); break;
      case PieceKind::TableStart:
      case PieceKind::TableEnd: kept = !doomed.tables.count(static_cast<Table*>(n->obj)); break;
      case PieceKind::BookmarkStart:
      case PieceKind::BookmarkEnd: kept = !doomed.bookmarks.count(static_cast<Bookmark*>(n->obj)); break;
      case PieceKind::CommentScope:
        kept = !dying.count(static_cast<const Comment*>(n->obj));
        scopesInside.insert(n);
        break;
      case PieceKind::Raw: kept = !wrapsInside.count(static_cast<const Opaque*>(n->obj)); break;
      case PieceKind::CommentText: kept = true; break;
      case PieceKind::ParaMark: kept = doomed.protectedMarks.count(n) != 0; break;
      default: break;
    }
    (kept ? keep : drop).push_back(n);
  }
}

// Structure outside the range that the deletion ends: the anchors of tables
// that go, the scopes of comments that go, the names of bookmarks that go.
void EndOutsideStructure(DocImpl& d, PieceTree& t, Story story, const Doomed& doomed, const std::vector<Node*>& nodes,
                         const std::unordered_set<const Node*>& scopesInside, std::vector<Node*>& drop) {
  for (const Table* tbc : doomed.tables) {
    Table* tb = const_cast<Table*>(tbc);
    for (Node* anchor : {tb->start, tb->end}) {
      if (std::find(nodes.begin(), nodes.end(), anchor) == nodes.end()) {
        d.touch(story, PieceTree::Position(anchor));
        t.remove(anchor);
        drop.push_back(anchor);
      }
    }
  }
  for (Comment* c : doomed.comments) {
    if (c->scope && !scopesInside.count(c->scope)) {
      d.touch(story, PieceTree::Position(c->scope));
      t.remove(c->scope);
      t.freeNode(c->scope);
    }  // a scope inside is freed with the dropped pieces
    c->scope = nullptr;
    RemoveCommentText(d, c);
  }
  for (const Bookmark* b : doomed.bookmarks) {
    std::string key = b->name;
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    d.bookmarksByName.erase(key);
  }
}

// Rows that go leave the row lists of the tables that stay.
void DropDeadRows(DocImpl& d, const Doomed& doomed) {
  for (const Table* tbc : doomed.touchedTables) {
    Table* tb = const_cast<Table*>(tbc);
    if (doomed.tables.count(tb)) continue;
    size_t first = tb->rows.size();
    for (size_t i = 0; i < tb->rows.size(); ++i)
      if (doomed.rows.count(tb->rows[i].get())) first = std::min(first, i);
    if (first == tb->rows.size()) continue;
    for (RowPtr& r : tb->rows) {
      if (!doomed.rows.count(r.get())) continue;
      ForgetCellNotes(d, *r);
      r.reset();  // the row goes with its cells
    }
    std::erase(tb->rows, nullptr);
    tb->columns = -1;
    tb->indexedUpTo = std::min(tb->indexedUpTo, first);
  }
}

// Frees what goes: tables fully deleted take their rows and cells with them.
void FreeDropped(DocImpl& d, PieceTree& t, Story story, const Doomed& doomed, const std::vector<Node*>& drop) {
  std::vector<Node*> freeList;
  for (Node* n : drop) {
    switch (n->kind) {
      case PieceKind::CommentMark:
        d.destroy(static_cast<Comment*>(n->obj));
        t.freeNode(n);
        break;
      case PieceKind::CommentScope: t.freeNode(n); break;
      case PieceKind::BookmarkStart:
      case PieceKind::BookmarkEnd:
        if (doomed.bookmarks.count(static_cast<Bookmark*>(n->obj))) {
          Bookmark* b = static_cast<Bookmark*>(n->obj);
          if (n->kind == PieceKind::BookmarkStart) b->start = nullptr;
          else b->end = nullptr;
          if (!b->start && !b->end) d.destroy(b);
        }
        t.freeNode(n);
        break;
      case PieceKind::TableEnd:
      case PieceKind::CellMark:
      case PieceKind::RowMark:
      case PieceKind::FieldSep:
      case PieceKind::FieldEnd: t.freeNode(n); break;
      default: freeList.push_back(n);
    }
  }
  FreeNodes(d, story, freeList);
}

// What stays back before `following` (or at `s`), and the blocks around
// the place mended.
void PutBack(DocImpl& d, PieceTree& t, Story story, int32_t s, Node* following, const std::vector<Node*>& keep,
             const Doomed& doomed) {
  if (!keep.empty()) {
    if (following) t.insertBefore(following, PieceTree::Build(keep));
    else t.insert(s, PieceTree::Build(keep), true);
    RepairBlocks(d, story, PieceTree::Prev(keep.front()) ? PieceTree::Prev(keep.front()) : keep.front(),
                 PieceTree::Next(keep.back()), doomed.lastMarkPfmt, doomed.lastMarkFmt);
  } else {
    Node* after = t.locate(s, true);
    Node* before = after ? PieceTree::Prev(after) : t.last();
    RepairBlocks(d, story, before ? before : after, after, doomed.lastMarkPfmt, doomed.lastMarkFmt);
    JoinAlikeTextAt(t, s);
  }
}

}  // namespace

void Document::deleteRange(Story story, int32_t start, int32_t end) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  PieceTree& t = d.tree(story);
  t.compactIfWasteful();
  // Deleting in the main text takes its comments' texts too, which only
  // an edit of the comments story would pack otherwise: a report's pasted
  // blocks lose the comments of their commands that way, block by block.
  if (story == Story::Main) d.tree(Story::Comments).compactIfWasteful();
  int32_t s = start, e = end;
  WidenToFields(t, s, e);
  if (story == Story::Main && e >= t.length()) e = t.length() - 1;
  if (s >= e) return;
  d.touch(story, s);

  int32_t startOff = 0;
  Node* const startNode = t.locate(s, true, &startOff);
  // Fast path: a stretch of one text piece.
  if (startNode && startNode->kind == PieceKind::Text && startOff + (e - s) <= startNode->own()) {
    const bool whole = startOff == 0 && e - s == startNode->own();
    if (!whole) {
      t.eraseText(startNode, startOff, e - s);
      return;
    }
  }
  const Doomed doomed = Survey(story, startNode, s - startOff, s, e);

  // What stays goes back where the range was: before the anchors that
  // stood at its end (they begin what follows it), not after them.
  int32_t endOff = 0;
  Node* following = t.locate(e, false, &endOff);
  if (endOff > 0) following = nullptr;  // a text piece cut at e: its tail follows, nothing stands between
  Node* mid = t.detach(s, e);
  std::vector<Node*> nodes;
  Collect(mid, nodes);
  // Looked up for every scope the range or its end holds: a deletion of
  // thousands of comments must not compare each with all the others.
  const std::unordered_set<const Comment*> dying(doomed.comments.begin(), doomed.comments.end());
  std::unordered_set<const Node*> scopesInside;
  std::vector<Node*> keep, drop;
  SortPieces(nodes, doomed, dying, scopesInside, keep, drop);
  // Anchors after the range that go with it are no place to put back what stays.
  auto goesToo = [&](const Node* n) {
    if (n->kind == PieceKind::TableStart || n->kind == PieceKind::TableEnd)
      return doomed.tables.count(static_cast<const Table*>(n->obj)) != 0;
    return n->kind == PieceKind::CommentScope && dying.count(static_cast<const Comment*>(n->obj)) != 0;
  };
  while (following && goesToo(following)) following = PieceTree::Next(following);
  EndOutsideStructure(d, t, story, doomed, nodes, scopesInside, drop);
  DropDeadRows(d, doomed);
  FreeDropped(d, t, story, doomed, drop);
  PutBack(d, t, story, s, following, keep, doomed);
}

namespace {

// A typed run property from the style `id` or the styles it is based on.
template <class T>
std::optional<T> FromStyles(const DocImpl& d, const std::string& id, std::optional<T> RunFormat::*member) {
  const std::string* at = &id;
  for (int guard = 0; !at->empty() && guard < 20; ++guard) {
    auto it = d.styles.find(*at);
    if (it == d.styles.end()) break;
    if (it->second.run.*member) return it->second.run.*member;
    at = &it->second.basedOn;
  }
  return std::nullopt;
}

// A typed run property as the run itself gives it: direct, then its
// character style chain.
template <class T>
std::optional<T> FromRun(const DocImpl& d, const RunFormat& direct, std::optional<T> RunFormat::*member) {
  if (direct.*member) return direct.*member;
  if (direct.style) return FromStyles(d, *direct.style, member);
  return std::nullopt;
}

// A typed run property that the run leaves open: its paragraph style chain,
// then the document defaults.
template <class T>
std::optional<T> FromParagraph(const DocImpl& d, const std::string& paraStyle, std::optional<T> RunFormat::*member) {
  if (auto v = FromStyles(d, paraStyle.empty() ? d.defaultParaStyle : paraStyle, member)) return v;
  return d.docDefaults.*member;
}

// Effective value of a typed run property: direct, character style chain,
// paragraph style chain, document defaults.
template <class T>
std::optional<T> Resolve(const DocImpl& d, const RunFormat& direct, const std::string& paraStyle,
                         std::optional<T> RunFormat::*member) {
  if (auto v = FromRun(d, direct, member)) return v;
  return FromParagraph(d, paraStyle, member);
}

const std::string& ParagraphStyleOf(const DocImpl& d, uint32_t pfmt) {
  static const std::string kNone;
  const std::optional<std::string>& style = d.paras[pfmt].style;
  return style ? *style : kNone;
}

// Whether a piece of format `fmt` is hidden; the format of its paragraph is
// asked for only when the run and its character style leave it open.
template <class ParagraphFormat>
bool HiddenOf(const DocImpl& d, uint32_t fmt, ParagraphFormat&& paragraphFormat) {
  if (auto v = FromRun(d, d.runs[fmt], &RunFormat::hidden)) return *v;
  return FromParagraph(d, ParagraphStyleOf(d, paragraphFormat()), &RunFormat::hidden).value_or(false);
}

CharacterFormat Effective(const DocImpl& d, uint32_t fmt, uint32_t pfmt) {
  const RunFormat& f = d.runs[fmt];
  const std::string& pstyle = ParagraphStyleOf(d, pfmt);
  CharacterFormat c;
  c.hidden = Resolve(d, f, pstyle, &RunFormat::hidden).value_or(false);
  c.bold = Resolve(d, f, pstyle, &RunFormat::bold).value_or(false);
  c.italic = Resolve(d, f, pstyle, &RunFormat::italic).value_or(false);
  c.name = Resolve(d, f, pstyle, &RunFormat::font).value_or("Times New Roman");
  c.size = Resolve(d, f, pstyle, &RunFormat::halfPoints).value_or(20) / 2.0f;
  const std::string color = Resolve(d, f, pstyle, &RunFormat::color).value_or("auto");
  c.color = WordColorFromHex(color);
  const std::string u = Resolve(d, f, pstyle, &RunFormat::underline).value_or("none");
  static const char* const names[] = {"none", "single", "words", "double", "dotted", "", "thick", "dash"};
  c.underline = 1;
  for (int i = 0; i < 8; ++i)
    if (u == names[i]) c.underline = i;
  const auto shd = Resolve(d, f, pstyle, &RunFormat::shading);
  c.shading = shd && *shd != "auto" ? WordColorFromHex(*shd) : kColorAutomatic;
  c.borderLineStyle = 0;
  if (f.border && f.border->val != "nil" && f.border->val != "none") {
    static const char* const styles[] = {"nil", "single", "dotted", "dashSmallGap", "dashed", "dotDash",
                                         "dotDotDash", "double", "triple"};
    c.borderLineStyle = 1;
    for (int i = 1; i < 9; ++i)
      if (f.border->val == styles[i]) c.borderLineStyle = i;
  }
  c.style = f.style.value_or("");
  bool noProof = false;
  for (const auto& [k, v] : f.other) noProof = noProof || (k == "noProof" && v.find("w:val=\"0\"") == std::string::npos);
  c.languageId = noProof ? 1024 : LanguageIdOf(Resolve(d, f, pstyle, &RunFormat::language).value_or("en-US"));
  return c;
}

// The first position at or after `pos` that is no row's end mark: a row's
// end belongs to no paragraph, and the paragraph after the table is not the
// table's.
int32_t PastRowMarks(const PieceTree& t, int32_t pos) {
  while (pos < t.length()) {
    const Node* n = t.locate(pos, true);
    if (!n || n->kind != PieceKind::RowMark) break;
    ++pos;
  }
  return pos;
}

template <class T>
void Merge(std::optional<T>& acc, const std::optional<T>& v, bool first) {
  if (first) acc = v;
  else if (acc && v && !(*acc == *v)) acc.reset();
  else if (!v) acc.reset();
}

// Calls fn(node, paragraphFormat) for every piece with a position in [s, e);
// paragraphFormat() gives the format of the piece's paragraph, looked up
// only when asked.
template <class Fn>
void ForEachChar(const DocImpl& d, Story story, int32_t s, int32_t e, Fn fn) {
  const PieceTree& t = d.tree(story);
  int32_t off = 0;
  Node* n = t.locate(s, true, &off);
  int32_t pos = s - off;
  Node* paraEnd = nullptr;
  auto paragraphFormat = [&]() -> uint32_t {
    if (!paraEnd || PieceTree::Position(paraEnd) < pos) paraEnd = ParagraphEndAt(t, pos);
    return paraEnd ? paraEnd->pfmt : 0u;
  };
  while (n && pos < e) {
    if (n->own() > 0) fn(n, paragraphFormat);
    pos += n->own();
    if (pos >= e) break;
    n = PieceTree::Next(n);
  }
}

}  // namespace

CharacterFormat Document::characterFormat(Story story, int32_t start, int32_t end) const {
  const DocImpl& d = *d_;
  d.checkRange(story, start, end);
  const PieceTree& t = d.tree(story);
  if (start == end) {
    // An insertion point shows the format new text would take.
    int32_t pos = start;
    Node* n = pos > 0 ? t.locate(pos - 1, true) : nullptr;
    if (!n || n->kind == PieceKind::ParaMark || n->kind == PieceKind::CellMark || n->kind == PieceKind::RowMark)
      n = t.locate(pos, true);
    if (!n) return Effective(d, 0, 0);
    Node* pe = ParagraphEndAt(t, std::min(pos, t.length() - 1));
    return Effective(d, n->fmt, pe ? pe->pfmt : 0);
  }
  CharacterFormat acc;
  bool first = true;
  ForEachChar(d, story, start, end, [&](Node* n, auto& paragraphFormat) {
    if (n->kind == PieceKind::RowMark) return;
    CharacterFormat c = Effective(d, n->fmt, paragraphFormat());
    Merge(acc.hidden, c.hidden, first);
    Merge(acc.bold, c.bold, first);
    Merge(acc.italic, c.italic, first);
    Merge(acc.name, c.name, first);
    Merge(acc.size, c.size, first);
    Merge(acc.color, c.color, first);
    Merge(acc.underline, c.underline, first);
    Merge(acc.shading, c.shading, first);
    Merge(acc.borderLineStyle, c.borderLineStyle, first);
    Merge(acc.style, c.style, first);
    Merge(acc.languageId, c.languageId, first);
    first = false;
  });
  return acc;
}

std::optional<bool> Document::characterHidden(Story story, int32_t start, int32_t end) const {
  if (start == end) return characterFormat(story, start, end).hidden;
  const DocImpl& d = *d_;
  d.checkRange(story, start, end);
  std::optional<bool> acc;
  bool first = true;
  ForEachChar(d, story, start, end, [&](Node* n, auto& paragraphFormat) {
    if (n->kind == PieceKind::RowMark) return;
    Merge(acc, std::optional<bool>(HiddenOf(d, n->fmt, paragraphFormat)), first);
    first = false;
  });
  return acc;
}

std::string Document::styleType(const std::string& styleId) const {
  auto it = d_->styles.find(styleId);
  return it == d_->styles.end() ? std::string() : it->second.type;
}

CharacterFormat Document::styleCharacterFormat(const std::string& styleId) const {
  DocImpl& d = *d_;
  if (styleType(styleId) == "paragraph") {
    ParaFormat pf;
    pf.style = styleId;
    return Effective(d, 0, d.paras.intern(pf));
  }
  RunFormat rf;
  if (!styleId.empty()) rf.style = styleId;
  CharacterFormat c = Effective(d, d.runs.intern(rf), 0);
  return c;
}

// The formats worked out for pairs of run and paragraph format, while the
// document's count of changes is `changes`.
struct Document::FormatMemo::Formats {
  uint64_t changes = 0;
  std::map<std::pair<uint32_t, uint32_t>, CharacterFormat> byFormats;
};

Document::FormatMemo::FormatMemo() : formats_(std::make_unique<Formats>()) {}
Document::FormatMemo::~FormatMemo() = default;

std::vector<FormatRun> Document::formatRuns(Story story, int32_t start, int32_t end) const {
  FormatMemo memo;
  return formatRuns(story, start, end, memo);
}

std::vector<FormatRun> Document::formatRuns(Story story, int32_t start, int32_t end, FormatMemo& kept) const {
  const DocImpl& d = *d_;
  d.checkRange(story, start, end);
  FormatMemo::Formats& formats = *kept.formats_;
  if (formats.changes != d.changes) {
    formats.byFormats.clear();
    formats.changes = d.changes;
  }
  auto& memo = formats.byFormats;
  std::vector<FormatRun> out;
  std::pair<uint32_t, uint32_t> current{0, 0};
  int32_t pos = start;
  const PieceTree& t = d.tree(story);
  int32_t off = 0;
  Node* n = t.locate(start, true, &off);
  Node* paraEnd = nullptr;
  while (n && pos < end) {
    const int32_t own = n->own() - off;
    if (own > 0) {
      if (!paraEnd || PieceTree::Position(paraEnd) < pos) paraEnd = ParagraphEndAt(t, pos);
      const std::pair<uint32_t, uint32_t> key{uint32_t{n->fmt}, paraEnd ? uint32_t{paraEnd->pfmt} : 0u};
      const int32_t take = std::min(own, end - pos);
      if (!out.empty() && key == current) {
        out.back().end += take;
      } else {
        auto it = memo.find(key);
        if (it == memo.end()) it = memo.emplace(key, Effective(d, key.first, key.second)).first;
        out.push_back(FormatRun{pos, pos + take, it->second, d.runs[key.first].revision == "del"});
        current = key;
      }
      pos += take;
    }
    off = 0;
    n = PieceTree::Next(n);
  }
  return out;
}

CharacterFormat Document::defaultCharacterFormat() const { return Effective(*d_, 0, 0); }

namespace {

// Applies `change` to the format of every piece in [s, e), splitting text
// pieces at the ends and joining neighbours that end up alike.
template <class Change>
void Reformat(DocImpl& d, Story story, int32_t s, int32_t e, Change change) {
  PieceTree& t = d.tree(story);
  if (s == e) return;
  // Cut text pieces at both ends so that whole pieces are changed.
  auto cutAt = [&](int32_t pos) {
    int32_t off = 0;
    Node* n = t.locate(pos, true, &off);
    if (n && n->kind == PieceKind::Text && off > 0) {
      Node* right = t.cutText(n, off);
      t.insertAfter(n, right);
    }
  };
  cutAt(s);
  cutAt(e);
  int32_t off = 0;
  Node* n = t.locate(s, true, &off);
  int32_t pos = s;
  Node* firstChanged = n;
  Node* last = nullptr;
  while (n && pos < e) {
    if (n->own() > 0) n->fmt = change(n->fmt);
    pos += n->own();
    last = n;
    n = PieceTree::Next(n);
  }
  // Join alike text neighbours around and inside the range.
  Node* m = firstChanged ? PieceTree::Prev(firstChanged) : nullptr;
  if (!m) m = firstChanged;
  Node* stop = last ? PieceTree::Next(last) : nullptr;
  while (m && m != stop) {
    Node* next = PieceTree::Next(m);
    if (next && m->kind == PieceKind::Text && next->kind == PieceKind::Text && m->fmt == next->fmt &&
        static_cast<size_t>(m->own() + next->own()) <= kMaxTextPiece) {
      t.joinText(m, next);
      if (next == stop) stop = PieceTree::Next(next);
      t.remove(next);
      t.freeNode(next);
      continue;
    }
    m = next;
  }
}

}  // namespace

void Document::applyCharacterFormat(Story story, int32_t start, int32_t end, const CharacterFormat& changes) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  d.touch(story, start);
  std::map<uint32_t, uint32_t> memo;
  Reformat(d, story, start, end, [&](uint32_t f) {
    auto it = memo.find(f);
    if (it != memo.end()) return it->second;
    return memo[f] = ApplyChanges(d, f, changes);
  });
}

void Document::markInsertion(Story story, int32_t start, int32_t end, const std::string& author,
                             const std::string& date) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  if (start == end) return;
  d.touch();
  std::string attrs = " w:id=\"" + std::to_string(d.nextId++) + "\" w:author=\"";
  xml::AppendEscapedAttr(attrs, author);
  attrs += "\"";
  if (!date.empty()) {
    attrs += " w:date=\"";
    xml::AppendEscapedAttr(attrs, date);
    attrs += "\"";
  }
  std::map<uint32_t, uint32_t> memo;
  Reformat(d, story, start, end, [&](uint32_t f) {
    auto it = memo.find(f);
    if (it != memo.end()) return it->second;
    RunFormat g = d.runs[f];
    g.revision = "ins";
    g.revisionAttrs = attrs;
    return memo[f] = d.runs.intern(g);
  });
}

void Document::resetCharacterFormat(Story story, int32_t start, int32_t end) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  d.touch();
  Reformat(d, story, start, end, [&](uint32_t f) {
    const RunFormat& old = d.runs[f];
    RunFormat g;
    g.style = old.style;
    g.revision = old.revision;
    g.revisionAttrs = old.revisionAttrs;
    return d.runs.intern(g);
  });
}

ParagraphFormat Document::paragraphFormat(Story story, int32_t start, int32_t end) const {
  const DocImpl& d = *d_;
  d.checkRange(story, start, end);
  const PieceTree& t = d.tree(story);
  ParagraphFormat acc;
  bool first = true;
  int32_t pos = std::min(start, std::max(0, t.length() - 1));
  while (true) {
    Node* m = ParagraphEndAt(t, pos);
    if (!m) break;
    const ParaFormat& pf = d.paras[m->pfmt];
    ParagraphFormat p;
    p.style = pf.style.value_or(d.defaultParaStyle);
    p.listLevel = pf.numId && *pf.numId != 0 ? pf.ilvl.value_or(0) + 1 : 0;
    p.listId = pf.numId.value_or(0);
    p.rightToLeft = pf.bidi.value_or(false);
    Merge(acc.style, p.style, first);
    Merge(acc.listLevel, p.listLevel, first);
    Merge(acc.listId, p.listId, first);
    Merge(acc.rightToLeft, p.rightToLeft, first);
    first = false;
    pos = PastRowMarks(t, PieceTree::Position(m) + 1);
    if (pos >= end) break;
  }
  return acc;
}

void Document::applyParagraphFormat(Story story, int32_t start, int32_t end, const ParagraphFormat& changes) {
  DocImpl& d = *d_;
  d.checkRange(story, start, end);
  const PieceTree& t = d.tree(story);
  d.touch();
  int32_t pos = std::min(start, std::max(0, t.length() - 1));
  while (true) {
    Node* m = ParagraphEndAt(t, pos);
    if (!m) break;
    ParaFormat pf = d.paras[m->pfmt];
    if (changes.style) {
      if (changes.style->empty()) pf.style.reset();
      else pf.style = *changes.style;
    }
    if (changes.listLevel) {
      if (*changes.listLevel <= 0) {
        pf.numId.reset();
        pf.ilvl.reset();
        if (pf.style) pf.numId = 0;  // a style may number the paragraph; 0 switches that off
      } else {
        pf.ilvl = *changes.listLevel - 1;
      }
    }
    if (changes.listId) {
      if (*changes.listId <= 0) pf.numId = 0;
      else pf.numId = *changes.listId;
      if (!pf.ilvl && *changes.listId > 0) pf.ilvl = 0;
    }
    if (changes.rightToLeft) pf.bidi = *changes.rightToLeft;
    m->pfmt = d.paras.intern(pf);
    pos = PastRowMarks(t, PieceTree::Position(m) + 1);
    if (pos >= end) break;
  }
}

}  // namespace vorm::word
