// The sequence of pieces behind a story: a treap ordered by position whose
// nodes carry subtree aggregates (length, counts of marks, field and table
// nesting), so that positions, n-th items and enclosing fields or tables are
// found in logarithmic time and an edit touches only the pieces it changes.
// Internal to the model.
#pragma once

#include <cstdint>
#include <string>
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
enum CountSlot : int { kParaEnds, kCommentMarks, kCommentTexts, kFieldBegins, kPictures, kRowMarks, kCountSlots };

struct Node {
  Node* l = nullptr;
  Node* r = nullptr;
  Node* p = nullptr;
  uint32_t prio = 0;
  PieceKind kind = PieceKind::Text;
  char32_t ch = 0;      // the character of a one-character piece
  uint32_t fmt = 0;     // run format id
  uint32_t pfmt = 0;    // paragraph format id (paragraph and cell marks)
  void* obj = nullptr;  // the object the piece belongs to
  std::u32string text;  // Text pieces
  // Subtree aggregates.
  int32_t len = 0;
  int32_t cnt[kCountSlots] = {};
  int32_t fSum = 0, fMax = 0;  // field nesting: +1 begin, -1 end; max suffix sum
  int32_t tSum = 0, tMax = 0;  // table nesting: +1 start, -1 end

  int32_t own() const {
    if (kind == PieceKind::Text) return static_cast<int32_t>(text.size());
    return IsZeroWidth(kind) ? 0 : 1;
  }
};

class PieceTree {
 public:
  PieceTree() = default;
  PieceTree(const PieceTree&) = delete;
  PieceTree& operator=(const PieceTree&) = delete;
  ~PieceTree();

  static Node* NewNode(PieceKind kind);
  static Node* NewText(std::u32string text, uint32_t fmt);
  static void FreeTree(Node* t);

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
  // Inserts `sub` right before or after an existing piece.
  void insertBefore(Node* at, Node* sub);
  void insertAfter(Node* at, Node* sub);
  // Detaches the pieces of [s, e): zero-width pieces at s stay, those at e
  // are detached with the range only when they lie between its characters.
  Node* detach(int32_t s, int32_t e);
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

 private:
  static void Update(Node* n);
  static std::pair<Node*, Node*> Split(Node* t, int32_t pos, bool zeroLeft);
  static Node* Merge(Node* a, Node* b);
  void setRoot(Node* n) {
    root_ = n;
    if (n) n->p = nullptr;
  }

  Node* root_ = nullptr;
};

}  // namespace vorm::word::model
