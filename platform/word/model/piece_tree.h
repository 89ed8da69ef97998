// The sequence of pieces behind a story: a treap ordered by position whose
// nodes carry subtree aggregates (length, counts of marks, field and table
// nesting), so that positions, n-th items and enclosing fields or tables are
// found in logarithmic time and an edit touches only the pieces it changes.
//
// A story owns its pieces and their text. Pieces come from chunks of the
// story's own and go back to a free list, so a piece costs no allocation of
// its own; the text of every text piece lives in the story's text (a byte
// per character while the piece's characters fit in one, four otherwise),
// and a piece is an offset and a length into it; no two pieces share
// characters. The text is kept in blocks of 64 KiB that never move, so it
// grows without being copied and its memory is touched once. A change to a
// piece's text is made in place when the text gets no longer or the piece
// ends the text with room behind it in its block; otherwise the piece is
// written anew after the last text. Once most of the text is no longer
// used, it is packed into new blocks. Internal to the model.
//
// Pieces are most of a large document's memory, so they are kept small:
// chunks are numbered process-wide, the tree's links are 32-bit numbers of
// pieces (chunk and place in it) rather than pointers, a piece's number is
// worked out from its address (a chunk starts, with its number, at a
// multiple of a power of two its piece knows) rather than kept in it, a
// piece's treap priority
// is a hash of its number, format ids share a word with the kind, the
// comment marks of the main story and the comment text marks of the
// comments story share a counter, and the nesting figures are 8 bits wide:
// 56 bytes a piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorm::word::model {

enum class PieceKind : uint8_t {
  Text,          // ordinary characters (also tab, line and page breaks), one run format
  ParaMark,      // 13, carries the paragraph's properties
  CellMark,      // 7, end of a table cell (also its last paragraph's mark)
  RowMark,       // 7, end of a table row
  CommentMark,   // 5 in the main story, the comment's reference
  CommentText,   // 5 in the comments story, where a comment's text begins
  FieldBegin,    // 19
  FieldSep,      // 20
  FieldEnd,      // 21
  Picture,       // 1, an inline picture
  Object,        // one character standing for content we keep as read (shapes, symbols, notes)
  // Zero-width anchors: no position of their own, they stand before the next character.
  TableStart,
  TableEnd,
  BookmarkStart,
  BookmarkEnd,
  CommentScope,  // where a comment's scope begins
  Raw,           // markup kept as read between runs
};

inline bool IsZeroWidth(PieceKind k) { return k >= PieceKind::TableStart; }

// Aggregate counters kept per subtree.
// Comment marks stand only in the main story and comment text marks only in
// the comments story (check.h), so they count in one slot.
enum CountSlot : int {
  kParaEnds,
  kCommentMarks,
  kCommentTexts = kCommentMarks,
  kFieldBegins,
  kPictures,
  kRowMarks,
  kCountSlots
};

// The counter a piece of this kind adds to, -1 for none.
inline int SlotOf(PieceKind k) {
  switch (k) {
    case PieceKind::ParaMark:
    case PieceKind::CellMark: return kParaEnds;
    case PieceKind::CommentMark: return kCommentMarks;
    case PieceKind::CommentText: return kCommentTexts;
    case PieceKind::FieldBegin: return kFieldBegins;
    case PieceKind::Picture: return kPictures;
    case PieceKind::RowMark: return kRowMarks;
    default: return -1;
  }
}

// Where a text piece's characters are in the story's buffer.
struct TextSpan {
  uint32_t at;
  int32_t size;
};

struct Node;

// The number of a piece: its chunk's number above kChunkBits, its place in
// the chunk below. 0 is no piece (chunk number 0 is never given out).
namespace pieces {
inline constexpr int kChunkBits = 12;
inline constexpr uint32_t kMaxChunk = uint32_t{1} << kChunkBits;  // pieces in the largest chunk
inline constexpr uint32_t kChunkNumbers = uint32_t{1} << (32 - kChunkBits);
// Chunks of class c hold 64 << c pieces (c up to kLargestClass). A chunk's
// memory starts at a multiple of ChunkAlign(c) with the chunk's number; its
// pieces follow from kChunkHeader on.
inline constexpr uint32_t kLargestClass = 6;
inline constexpr uintptr_t kChunkHeader = 64;
constexpr uintptr_t ChunkAlign(uint32_t chunkClass) { return uintptr_t{4096} << chunkClass; }
extern Node* g_chunks[kChunkNumbers];  // written when a chunk is made, under a lock
inline Node* At(uint32_t number);
inline uint32_t NumberOf(const Node* n);
}  // namespace pieces

// A link of the tree, read and written as a pointer to the piece.
class Link {
 public:
  Link() = default;
  Link(std::nullptr_t) {}
  inline Link(Node* n);
  operator Node*() const { return pieces::At(n_); }
  Node* operator->() const { return pieces::At(n_); }
  // Whether the link leads to `n`, without reading the piece it leads to.
  inline bool leadsTo(const Node* n) const;
  // The piece's number, and a link to a number, for the free list, whose
  // pieces are not to be read.
  uint32_t number() const { return n_; }
  static Link Of(uint32_t number) {
    Link l;
    l.n_ = number;
    return l;
  }

 private:
  uint32_t n_ = 0;
};

struct Node {
  union {
    void* obj = nullptr;  // the object the piece belongs to; text pieces have none
    TextSpan span;        // text pieces
  };
  Link l, r, p;
  // Format ids stay below 2^24 (formats.h), which leaves room for the kind,
  // the character and the width beside them.
  uint32_t fmt : 24 = 0;   // run format id
  PieceKind kind : 5 = PieceKind::Text;
  uint32_t chunkClass : 3 = 0;  // of the chunk the piece stands in, kept for the piece's life
  uint32_t pfmt : 24 = 0;  // paragraph format id (paragraph and cell marks)
  uint32_t ch : 7 = 0;     // the character of a one-character piece (all are below 128)
  uint32_t wide : 1 = 0;   // text pieces: kept four bytes a character
  // Subtree aggregates.
  int32_t len = 0;
  int32_t cnt[kCountSlots] = {};
  // Field nesting (+1 begin, -1 end: the sum and the max suffix sum) and
  // table nesting (+1 start, -1 end), in 8 bits: a subtree whose figures
  // do not fit (pieces nested more than a hundred deep) holds kDeep and
  // they are worked out from its subtrees when read (Nesting in the .cpp).
  int8_t fSum = 0, fMax = 0;
  int8_t tSum = 0, tMax = 0;
  static constexpr int8_t kDeep = INT8_MIN;

  int32_t own() const {
    if (kind == PieceKind::Text) return span.size;
    return IsZeroWidth(kind) ? 0 : 1;
  }
  // The treap priority: fixed by the number, so a document builds the same
  // tree on every run.
  uint32_t prio() const { return PrioOf(pieces::NumberOf(this)); }
  // The priority of the piece numbered `number`, read from a link without
  // the piece's address.
  static uint32_t PrioOf(uint32_t number) {
    uint32_t h = number * 0x9E3779B1u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
  }
};

Link::Link(Node* n) : n_(n ? pieces::NumberOf(n) : 0) {}
bool Link::leadsTo(const Node* n) const { return n_ == (n ? pieces::NumberOf(n) : 0); }

// Chunk number 0 stands for no chunk: number 0 reads as null without a test.
Node* pieces::At(uint32_t number) { return g_chunks[number >> kChunkBits] + (number & (kMaxChunk - 1)); }
uint32_t pieces::NumberOf(const Node* n) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(n);
  const uintptr_t chunk = at & ~(ChunkAlign(n->chunkClass) - 1);
  const auto place = static_cast<uint32_t>((at - chunk - kChunkHeader) / sizeof(Node));
  return *reinterpret_cast<const uint32_t*>(chunk) << kChunkBits | place;
}

// The characters of a text piece, read in place. Valid until the story's
// text changes.
class TextRef {
 public:
  TextRef(const char* narrow, const char32_t* wide, int32_t size) : narrow_(narrow), wide_(wide), size_(size) {}
  int32_t size() const { return size_; }
  char32_t operator[](int32_t i) const {
    return wide_ ? wide_[i] : static_cast<char32_t>(static_cast<unsigned char>(narrow_[i]));
  }
  // Non-null when the characters are one byte each (Latin-1).
  const char* narrow() const { return wide_ ? nullptr : narrow_; }

 private:
  const char* narrow_;
  const char32_t* wide_;
  int32_t size_;
};

class PieceTree {
 public:
  PieceTree();
  PieceTree(const PieceTree&) = delete;
  PieceTree& operator=(const PieceTree&) = delete;
  ~PieceTree();

  // New pieces of this story, not yet in the tree.
  Node* newNode(PieceKind kind);
  // Text must not point into this story's own buffer.
  Node* newText(std::u32string_view text, uint32_t fmt);
  // Gives a piece back; it must no longer be in the tree.
  void freeNode(Node* n);

  // Text of text pieces.
  TextRef text(const Node* n) const;
  char32_t charAt(const Node* n, int32_t i) const { return text(n)[i]; }
  void appendTo(std::u32string& out, const Node* n, int32_t from, int32_t count) const;
  void appendUtf8(std::string& out, const Node* n, int32_t from, int32_t count) const;
  // Changes the text of a piece, in the tree or not; the lengths above it
  // follow. Text must not point into this story's own buffer.
  void insertText(Node* n, int32_t at, std::u32string_view s);
  void eraseText(Node* n, int32_t at, int32_t count);
  // Puts `s` in place of [at, at + count) of a text piece.
  void replaceText(Node* n, int32_t at, int32_t count, std::u32string_view s) { rewrite(n, at, count, s); }
  // Cuts a text piece at `at`: the piece keeps the head, the returned new
  // piece (not yet in the tree) takes the tail.
  Node* cutText(Node* n, int32_t at);
  // Cuts as cutText does, the tail going to `spare`, a new text piece of
  // this story: a cut that cannot fail for want of memory.
  Node* cutTextInto(Node* n, int32_t at, Node* spare);
  // Moves the text of `next` to the end of `n`; `next` is left empty.
  void joinText(Node* n, Node* next);
  // Packs the text buffer once a quarter of it is unused. Only between
  // edits: every text piece of the story must be in the tree.
  void compactIfWasteful();
  // The bytes the story's text takes in memory, blocks given back left out.
  size_t textBytesHeld() const;

  int32_t length() const { return root_ ? root_->len : 0; }
  Node* root() const { return root_; }
  Node* first() const;
  Node* last() const;
  static Node* Next(const Node* n);
  static Node* Prev(const Node* n);
  static int32_t Position(const Node* n);

  // The first piece not wholly before `pos`. With `zeroLeft`, zero-width
  // pieces at `pos` count as before it. `off` receives the offset of `pos`
  // inside the returned piece (0 unless it is a text piece cut by `pos`).
  Node* locate(int32_t pos, bool zeroLeft, int32_t* off = nullptr) const;

  // Inserts the pieces of `sub` (a tree made by Build) at `pos`; zero-width
  // pieces already at `pos` stay before them when `zeroLeft`.
  void insert(int32_t pos, Node* sub, bool zeroLeft);
  // Inserts `sub` at `pos` as insert(pos, sub, true) does, where `at` is
  // the piece locate(pos, true) finds and `pos` does not cut it: the
  // pieces go in right before `at`, found from there rather than from the
  // root.
  void insertAt(int32_t pos, Node* at, Node* sub);
  // Inserts `sub` right before or after an existing piece.
  void insertBefore(Node* at, Node* sub);
  void insertAfter(Node* at, Node* sub);
  // Detaches the pieces of [s, e): zero-width pieces at s stay, those at e
  // are detached with the range only when they lie between its characters.
  Node* detach(int32_t s, int32_t e);
  // Takes the pieces of [s, e) out as detach does and puts the tree
  // `remake` makes of them (with Build) in their place: the zero-width
  // pieces at s stay before it, those at e after it, and no position
  // inside a text piece may bound the range. `remake` must not throw, as
  // the pieces it is given stand in no tree until it returns.
  template <class Remake>
  void rebuild(int32_t s, int32_t e, Remake&& remake) {
    static_assert(noexcept(remake(static_cast<Node*>(nullptr))), "the pieces taken out would be lost");
    auto [before, rest] = split(root_, s, true);
    auto [mid, after] = split(rest, e - s, false);
    setRoot(Merge(Merge(before, remake(mid)), after));
  }
  // Detaches one piece.
  void remove(Node* n);
  // Recomputes aggregates from `n` up after its own data changed.
  static void Refresh(Node* n);
  // Builds a tree from pieces in order.
  static Node* Build(const std::vector<Node*>& nodes);

  // Number of pieces of a slot before `pos` (zero-width pieces have no slot).
  int32_t rank(int slot, int32_t pos) const;
  // Number of pieces of a slot before piece `n`.
  static int32_t RankOf(int slot, const Node* n);
  // The k-th (0-based) piece of a slot, or null.
  Node* select(int slot, int32_t k) const;
  // The last opening piece before `boundary` (null: the end) whose closing
  // piece is not before `boundary`: the innermost enclosing field or table.
  Node* lastUnmatched(bool tables, const Node* boundary) const;
  // The nesting figures of the fields (or tables) in `n`'s subtree: the
  // sum of their +1 and -1, and the largest sum of a suffix.
  static int32_t NestingSum(const Node* n, bool tables);
  static int32_t NestingMax(const Node* n, bool tables);

 private:
  // The new piece holding the tail of a text piece from `at`; the piece
  // keeps the head. No sums above the piece change.
  Node* splitOffTail(Node* n, int32_t at) { return takeTail(n, at, newNode(PieceKind::Text)); }
  // The same, the tail going to `right`, a new piece of this story.
  static Node* takeTail(Node* n, int32_t at, Node* right);
  struct Store;
  static void Update(Node* n);
  // Puts the pieces of `sub` right before `at`, a piece with a position:
  // where insert would, found from `at` upwards rather than from the root.
  void attachBefore(Node* at, Node* sub);
  // Puts `sub` at `pos` of subtree `t`, the left (or right) subtree of
  // `parent` (null: the whole tree), by a split and merges; the pieces
  // above take the new pieces' sums.
  void splitIn(Link t, int32_t pos, bool zeroLeft, Node* sub, Link parent, bool left);
  std::pair<Node*, Node*> split(Node* t, int32_t pos, bool zeroLeft);
  static Node* Merge(Node* a, Node* b);
  // split and Merge on links: a piece's number is never worked out again
  // from its address on the way down and up.
  std::pair<Link, Link> splitLinks(Link t, int32_t pos, bool zeroLeft);
  static Link MergeLinks(Link a, Link b);
  void setRoot(Node* n) {
    root_ = n;
    if (n) n->p = nullptr;
  }
  // Gives `n` new text: its own characters [0, keep), then `s`, then its
  // characters [keep + skip, size).
  void rewrite(Node* n, int32_t keep, int32_t skip, std::u32string_view s);

  Node* root_ = nullptr;
  std::unique_ptr<Store> store_;
};

}  // namespace vorm::word::model
