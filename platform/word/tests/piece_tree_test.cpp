// The piece table of a story on its own, against a plain list of pieces:
// detaching a range keeps the order, the cuts and the side each zero-width
// piece goes to, and leaves every subtree's sums (lengths, counts, field and
// table nesting) those of its pieces, wherever in the tree the range lies;
// taking pieces out one by one keeps them too; a piece's text stays right
// while it is rewritten in place, moved after the last text and packed with
// the rest, and across the ends of the blocks the text is kept in.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/word/model/piece_tree.h"

using namespace vorm::word::model;

namespace {

// A piece as the list keeps it: its kind and, for text, its characters.
struct Item {
  PieceKind kind;
  std::u32string text;
  int32_t own() const {
    if (kind == PieceKind::Text) return static_cast<int32_t>(text.size());
    return IsZeroWidth(kind) ? 0 : 1;
  }
  bool operator==(const Item&) const = default;
};

void PrintTo(const Item& it, std::ostream* os) {
  if (it.kind != PieceKind::Text) {
    *os << "<" << static_cast<int>(it.kind) << ">";
    return;
  }
  for (char32_t c : it.text) *os << static_cast<char>(c);
}

void AddItems(const PieceTree& t, const Node* n, std::vector<Item>& out) {
  if (!n) return;
  AddItems(t, n->l, out);
  Item it{n->kind, {}};
  if (n->kind == PieceKind::Text) t.appendTo(it.text, n, 0, n->span.size);
  out.push_back(it);
  AddItems(t, n->r, out);
}

std::vector<Item> Items(const PieceTree& t, const Node* sub) {
  std::vector<Item> out;
  AddItems(t, sub, out);
  return out;
}

// The sums of a run of pieces, worked out from the pieces themselves.
struct Sums {
  int32_t len = 0, cnt[kCountSlots] = {}, fSum = 0, fMax = 0, tSum = 0, tMax = 0;
};

Sums SumsOf(const std::vector<const Node*>& run) {
  Sums s;
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    const Node* n = *it;
    s.len += n->own();
    if (SlotOf(n->kind) >= 0) ++s.cnt[SlotOf(n->kind)];
    s.fSum += n->kind == PieceKind::FieldBegin ? 1 : n->kind == PieceKind::FieldEnd ? -1 : 0;
    s.tSum += n->kind == PieceKind::TableStart ? 1 : n->kind == PieceKind::TableEnd ? -1 : 0;
    s.fMax = std::max(s.fMax, s.fSum);
    s.tMax = std::max(s.tMax, s.tSum);
  }
  return s;
}

// Every subtree's sums against its pieces and the links both ways; "" when
// all hold. (The heap order of the priorities is no invariant: the tail of
// a text piece cut by a split takes the place of the piece it comes from.)
std::string TreeFaults(const Node* n, const Node* parent, std::vector<const Node*>& run) {
  if (!n) return "";
  if (!n->p.leadsTo(parent)) return "a piece's parent link is wrong";
  const size_t from = run.size();
  if (std::string f = TreeFaults(n->l, n, run); !f.empty()) return f;
  run.push_back(n);
  if (std::string f = TreeFaults(n->r, n, run); !f.empty()) return f;
  const Sums s = SumsOf(std::vector<const Node*>(run.begin() + static_cast<long>(from), run.end()));
  if (n->len != s.len) return "a subtree's length is wrong";
  for (int i = 0; i < kCountSlots; ++i)
    if (n->cnt[i] != s.cnt[i]) return "a subtree's count is wrong";
  if (PieceTree::NestingSum(n, false) != s.fSum || PieceTree::NestingMax(n, false) != s.fMax ||
      PieceTree::NestingSum(n, true) != s.tSum || PieceTree::NestingMax(n, true) != s.tMax)
    return "a subtree's nesting sums are wrong";
  return "";
}

std::string TreeFaults(const PieceTree& t) {
  std::vector<const Node*> run;
  return TreeFaults(t.root(), nullptr, run);
}

// What detaching [s, e) takes from `list` and what it leaves there.
std::vector<Item> DetachFromList(std::vector<Item>& list, int32_t s, int32_t e) {
  std::vector<Item> before, mid, after;
  int32_t pos = 0;
  for (const Item& it : list) {
    const int32_t own = it.own();
    if (s >= pos + own) {
      before.push_back(it);  // zero-width pieces at s stay before the range
    } else if (e <= pos) {
      after.push_back(it);  // and those at e after it
    } else {
      // A text piece may be cut at either end.
      const int32_t a = std::max(s, pos) - pos, b = std::min(e, pos + own) - pos;
      if (a > 0) before.push_back(Item{it.kind, it.text.substr(0, static_cast<size_t>(a))});
      mid.push_back(it.kind == PieceKind::Text ? Item{it.kind, it.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))} : it);
      if (b < own) after.push_back(Item{it.kind, it.text.substr(static_cast<size_t>(b))});
    }
    pos += own;
  }
  list = before;
  list.insert(list.end(), after.begin(), after.end());
  return mid;
}

// Text pieces cut and put side by side read as one list of pieces; join
// neighbouring text to compare lists made by different cuts.
std::vector<Item> Joined(const std::vector<Item>& items) {
  std::vector<Item> out;
  for (const Item& it : items) {
    if (it.kind == PieceKind::Text && it.text.empty()) continue;
    if (it.kind == PieceKind::Text && !out.empty() && out.back().kind == PieceKind::Text) out.back().text += it.text;
    else out.push_back(it);
  }
  return out;
}

void FreeAll(PieceTree& t, Node* sub) {
  if (!sub) return;
  FreeAll(t, sub->l);
  FreeAll(t, sub->r);
  t.freeNode(sub);
}

}  // namespace

// Ranges of every size at random places of a story of text, marks,
// anchors, fields and tables: small ones deep in the tree as well as large
// ones across its root, empty ones on anchors, ones that cut a text piece
// at one end, at both or not at all.
TEST(WordPieceTree, DetachTakesTheRangeAndKeepsEverySubtreesSums) {
  const PieceKind kinds[] = {PieceKind::Text,       PieceKind::Text,          PieceKind::ParaMark,
                             PieceKind::FieldBegin, PieceKind::FieldEnd,      PieceKind::TableStart,
                             PieceKind::TableEnd,   PieceKind::BookmarkStart, PieceKind::CommentText,
                             PieceKind::Picture};
  std::mt19937 rng(5);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  PieceTree t;
  std::vector<Item> list;
  auto addPieces = [&](int count) {
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) {
      const PieceKind k = kinds[pick(static_cast<int32_t>(std::size(kinds)))];
      Item it{k, {}};
      if (k == PieceKind::Text) {
        for (int32_t c = 1 + pick(6); c > 0; --c) it.text += static_cast<char32_t>(U'a' + pick(26));
        nodes.push_back(t.newText(it.text, 0));
      } else {
        nodes.push_back(t.newNode(k));
      }
      list.push_back(it);
    }
    t.insert(t.length(), PieceTree::Build(nodes), true);  // after anchors at the end
  };
  addPieces(400);
  ASSERT_EQ(TreeFaults(t), "");
  for (int step = 0; step < 600; ++step) {
    const int32_t len = t.length();
    const int32_t s = pick(len + 1);
    const int32_t size = pick(4) == 0 ? pick(len - s + 1) : std::min(len - s, pick(8));
    const std::vector<Item> expectMid = DetachFromList(list, s, s + size);
    Node* mid = t.detach(s, s + size);
    ASSERT_EQ(Joined(Items(t, mid)), Joined(expectMid)) << "step " << step << ": [" << s << ", " << s + size << ")";
    ASSERT_EQ(Joined(Items(t, t.root())), Joined(list)) << "step " << step;
    ASSERT_EQ(TreeFaults(t), "") << "step " << step << ": [" << s << ", " << s + size << ")";
    FreeAll(t, mid);
    if (t.length() < 200) addPieces(100);
  }
}

// Pieces put in one at a time, or a few at once, at positions found by
// locate: they stand where insert puts them (after the anchors at the
// position, cutting no piece), and every subtree's sums stay right, the
// place where they go in found from that piece upwards.
TEST(WordPieceTree, PiecesPutAtAFoundPieceStandWhereInsertPutsThem) {
  const PieceKind kinds[] = {PieceKind::Text,     PieceKind::ParaMark,   PieceKind::FieldBegin,
                             PieceKind::FieldEnd, PieceKind::TableStart, PieceKind::TableEnd,
                             PieceKind::BookmarkStart, PieceKind::CommentMark};
  std::mt19937 rng(11);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  PieceTree found, yardstick;
  auto pieces = [&](PieceTree& t, const std::vector<PieceKind>& ks) {
    std::vector<Node*> nodes;
    for (PieceKind k : ks) nodes.push_back(k == PieceKind::Text ? t.newText(U"ab", 0) : t.newNode(k));
    return PieceTree::Build(nodes);
  };
  for (int step = 0; step < 800; ++step) {
    std::vector<PieceKind> ks(static_cast<size_t>(pick(5) == 0 ? 2 + pick(3) : 1));
    for (PieceKind& k : ks) k = kinds[pick(static_cast<int32_t>(std::size(kinds)))];
    const int32_t pos = pick(found.length() + 1);
    int32_t off = 0;
    Node* at = found.locate(pos, true, &off);
    found.insertAt(pos, off == 0 ? at : nullptr, pieces(found, ks));
    yardstick.insert(pos, pieces(yardstick, ks), true);
    ASSERT_EQ(Items(found, found.root()), Items(yardstick, yardstick.root())) << "step " << step;
    ASSERT_EQ(TreeFaults(found), "") << "step " << step;
  }
}

// Pieces taken out one by one, of every kind, from anywhere in the tree:
// those that add to the sums above them (characters, marks, fields,
// tables) and those that add nothing (anchors, text emptied into the piece
// before it, as joining alike text leaves it).
TEST(WordPieceTree, RemovingAPieceKeepsEverySubtreesSums) {
  const PieceKind kinds[] = {PieceKind::Text,       PieceKind::Text,          PieceKind::ParaMark,
                             PieceKind::FieldBegin, PieceKind::FieldEnd,      PieceKind::TableStart,
                             PieceKind::TableEnd,   PieceKind::BookmarkStart, PieceKind::CommentScope,
                             PieceKind::RowMark};
  std::mt19937 rng(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
  PieceTree t;
  std::vector<Node*> nodes;
  for (int i = 0; i < 500; ++i) {
    const PieceKind k = kinds[pick(std::size(kinds))];
    nodes.push_back(k == PieceKind::Text ? t.newText(U"abc", 0) : t.newNode(k));
  }
  std::vector<Node*> order = nodes;
  t.insert(0, PieceTree::Build(nodes), true);
  ASSERT_EQ(TreeFaults(t), "");
  for (int step = 0; step < 450; ++step) {
    const size_t i = pick(order.size());
    Node* n = order[i];
    Node* before = PieceTree::Prev(n);
    if (n->kind == PieceKind::Text && before && before->kind == PieceKind::Text && pick(2) == 0)
      t.joinText(before, n);  // n is left empty
    t.remove(n);
    t.freeNode(n);
    order.erase(order.begin() + static_cast<long>(i));
    ASSERT_EQ(TreeFaults(t), "") << "step " << step;
  }
}

// Fields and tables nested deeper than a piece's 16-bit figures reach: the
// subtrees' figures, and the enclosing field or table found at each depth,
// stay right, before and after a range is taken out of the middle.
TEST(WordPieceTree, NestingDeeperThanAPiecesFiguresStaysRight) {
  constexpr int kDepth = 40000;
  for (const bool tables : {false, true}) {
    const PieceKind open = tables ? PieceKind::TableStart : PieceKind::FieldBegin;
    const PieceKind close = tables ? PieceKind::TableEnd : PieceKind::FieldEnd;
    PieceTree t;
    // Each opening and closing piece is followed by a character of text.
    std::vector<Node*> nodes, opens, closes, after;
    for (int i = 0; i < kDepth; ++i) {
      opens.push_back(nodes.emplace_back(t.newNode(open)));
      nodes.push_back(t.newText(U"a", 0));
    }
    Node* middle = nodes.emplace_back(t.newText(U"x", 0));
    for (int i = 0; i < kDepth; ++i) {
      closes.push_back(nodes.emplace_back(t.newNode(close)));
      after.push_back(nodes.emplace_back(t.newText(U"b", 0)));
    }
    nodes.push_back(t.newNode(PieceKind::ParaMark));
    t.insert(0, PieceTree::Build(nodes), true);
    ASSERT_EQ(TreeFaults(t), "") << "tables " << tables;
    // Some subtrees hold more of the opening pieces than their figures can.
    int deep = 0;
    for (const Node* n : nodes) deep += (tables ? n->tSum : n->fSum) == Node::kDeep;
    EXPECT_GT(deep, 0);
    EXPECT_EQ(t.lastUnmatched(tables, middle), opens.back());
    for (int k : {0, 1, 17, 126, 127, 128, 129, 255, 256, 32766, 32767, 32768, 39998}) {
      EXPECT_EQ(t.lastUnmatched(tables, closes[k]), opens[kDepth - 1 - k]) << "tables " << tables << ", end " << k;
      EXPECT_EQ(t.lastUnmatched(tables, opens[k]), k == 0 ? nullptr : opens[k - 1]) << "tables " << tables;
    }
    EXPECT_EQ(t.lastUnmatched(tables, nullptr), nullptr);
    // The innermost 100 levels go, with the text around them.
    const int32_t from = PieceTree::Position(opens[kDepth - 100]) - 1;
    FreeAll(t, t.detach(from, PieceTree::Position(after[99]) + 1));
    ASSERT_EQ(TreeFaults(t), "") << "tables " << tables;
    EXPECT_EQ(t.lastUnmatched(tables, closes[100]), opens[kDepth - 101]);
  }
}

// A piece's number is worked out from where it stands: every piece of every
// chunk (the small first chunks and the largest, of two trees at once) is
// reached again through its number, given back and handed out again, and
// two pieces never share a number.
TEST(WordPieceTree, EveryPieceIsFoundAgainByItsNumber) {
  constexpr int kPieces = 3 * 4096 + 64 + 128 + 256 + 512 + 1024 + 2048 + 5;
  PieceTree a, b;
  std::vector<Node*> nodes;
  for (int i = 0; i < kPieces; ++i) nodes.push_back((i % 3 == 0 ? b : a).newNode(PieceKind::ParaMark));
  std::vector<uint32_t> numbers;
  for (Node* n : nodes) {
    const Link link(n);
    ASSERT_TRUE(link.leadsTo(n));
    ASSERT_EQ(static_cast<Node*>(link), n);
    numbers.push_back(link.number());
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  // Pieces given back come out again with their numbers.
  a.freeNode(nodes[1]);
  a.freeNode(nodes[kPieces - 1]);
  for (Node* n : {a.newNode(PieceKind::Text), a.newNode(PieceKind::Text)}) {
    EXPECT_TRUE(n == nodes[1] || n == nodes[kPieces - 1]);
    EXPECT_EQ(static_cast<Node*>(Link(n)), n);
  }
}

namespace {

// Random numbers and text of a fixed seed: lower-case letters, and in wide
// text one character in `wideOneIn` the euro sign.
class RandomText {
 public:
  RandomText(unsigned seed, int32_t wideOneIn) : rng_(seed), wideOneIn_(wideOneIn) {}
  int32_t pick(int32_t n) { return static_cast<int32_t>(rng_() % static_cast<uint32_t>(n)); }
  std::u32string letters(int32_t n, bool wide) {
    std::u32string s;
    for (int32_t i = 0; i < n; ++i)
      s += wide && pick(wideOneIn_) == 0 ? U'\u20ac' : static_cast<char32_t>(U'a' + pick(26));
    return s;
  }

 private:
  std::mt19937 rng_;
  int32_t wideOneIn_;
};

}  // namespace

// Values written into pieces as generation writes them (a placeholder
// taken out of a piece, a value put in its place), pieces rewritten
// wider, typed at, cut and erased at either end, until the buffer has been
// packed several times: every piece reads as a plain copy of it does.
TEST(WordPieceTree, TextStaysRightWhileRewrittenInPlaceMovedAndPacked) {
  RandomText random(9, 8);
  auto pick = [&](int32_t n) { return random.pick(n); };
  auto letters = [&](int32_t n, bool wide) { return random.letters(n, wide); };
  PieceTree t;
  std::vector<Node*> nodes;
  std::vector<std::u32string> expect;
  for (int i = 0; i < 60; ++i) {
    expect.push_back(letters(20 + pick(400), false));
    nodes.push_back(t.newText(expect.back(), 0));
  }
  t.insert(0, PieceTree::Build(nodes), false);
  for (int step = 0; step < 20000; ++step) {
    const size_t i = static_cast<size_t>(pick(static_cast<int32_t>(nodes.size())));
    Node* n = nodes[i];
    std::u32string& text = expect[i];
    const int32_t size = static_cast<int32_t>(text.size());
    const int32_t at = pick(size + 1);
    switch (pick(5)) {
      case 0:
      case 1: {  // a value in place of a placeholder
        const int32_t gone = std::min(size - at, pick(12));
        const std::u32string value = letters(pick(16), step % 7 == 0);
        t.eraseText(n, at, gone);
        t.insertText(n, at, value);
        text.replace(static_cast<size_t>(at), static_cast<size_t>(gone), value);
        break;
      }
      case 2: {  // typed at the end or erased at an end
        if (pick(2)) {
          const std::u32string more = letters(1 + pick(5), false);
          t.insertText(n, size, more);
          text += more;
        } else if (size > 2) {
          const bool head = pick(2);
          t.eraseText(n, head ? 0 : size - 1, 1);
          text.erase(head ? 0 : text.size() - 1, 1);
        }
        break;
      }
      case 3: {  // cut and joined again
        if (size < 2) break;
        Node* tail = t.cutText(n, at);
        t.joinText(n, tail);
        t.freeNode(tail);
        break;
      }
      default: {  // kept short enough to stay one piece
        if (size > 500) {
          t.eraseText(n, 100, size - 200);
          text.erase(100, static_cast<size_t>(size - 200));
        }
      }
    }
    if (step % 50 == 0) t.compactIfWasteful();
    if (step % 1000 == 999 || step % 50 == 0) {
      for (size_t k = 0; k < nodes.size(); ++k) {
        std::u32string got;
        t.appendTo(got, nodes[k], 0, nodes[k]->span.size);
        ASSERT_EQ(got, expect[k]) << "step " << step << " piece " << k;
      }
      ASSERT_EQ(TreeFaults(t), "") << "step " << step;
    }
  }
}

// A block whose characters no piece uses any more goes back at once: a
// story whose every text is replaced by a longer one (as a report's comment
// texts are once it is whole) holds about the blocks its live text needs;
// text erased from either end or joined into another piece keeps what is
// still used; every piece, long ones over several blocks among them,
// reads as written.
TEST(WordPieceTree, BlocksNoPieceUsesAreGivenBackAndTheRestReadsRight) {
  RandomText random(21, 5);
  auto pick = [&](int32_t n) { return random.pick(n); };
  auto letters = [&](int32_t n, bool wide) { return random.letters(n, wide); };
  constexpr size_t kBlock = size_t{1} << 16;
  enum Edit { kReplaced, kErasedFromTheHead, kErasedFromTheTail, kJoined };
  for (const Edit edit : {kReplaced, kErasedFromTheHead, kErasedFromTheTail, kJoined}) {
    SCOPED_TRACE(static_cast<int>(edit));
    PieceTree t;
    std::vector<Node*> nodes;
    std::vector<std::u32string> expect;
    for (int i = 0; i < 3000; ++i) {
      // Now and then a piece longer than a block, or of wide characters.
      const int32_t size = i % 997 == 5 ? 70000 + pick(9000) : 40 + pick(80);
      expect.push_back(letters(size, i % 13 == 0));
      nodes.push_back(t.newText(expect.back(), 0));
    }
    t.insert(0, PieceTree::Build(nodes), false);
    const size_t before = t.textBytesHeld();
    std::vector<Node*> gone;
    for (size_t i = 0; i < nodes.size(); ++i) {
      Node* n = nodes[i];
      std::u32string& text = expect[i];
      const int32_t size = static_cast<int32_t>(text.size());
      if (edit == kReplaced) {
        text = letters(size + 10, i % 17 == 0);
        t.replaceText(n, 0, size, text);
      } else if (edit == kErasedFromTheHead || edit == kErasedFromTheTail) {
        const int32_t keep = std::min(size, 8);
        t.eraseText(n, edit == kErasedFromTheHead ? 0 : keep, size - keep);
        if (edit == kErasedFromTheHead) text.erase(0, static_cast<size_t>(size - keep));
        else text.erase(static_cast<size_t>(keep));
      } else if (i % 2 == 1) {
        t.joinText(nodes[i - 1], n);
        expect[i - 1] += text;
        text.clear();
        gone.push_back(n);
      }
    }
    size_t live = 0;
    for (size_t k = 0; k < nodes.size(); ++k) {
      std::u32string got;
      t.appendTo(got, nodes[k], 0, nodes[k]->span.size);
      ASSERT_EQ(got, expect[k]) << "piece " << k;
      live += expect[k].size() * (nodes[k]->wide ? 4 : 1);
    }
    ASSERT_EQ(TreeFaults(t), "");
    // Replaced texts are written anew after the last: of the old blocks
    // only those the last pieces left are still held. Erased texts leave a
    // few characters in every block; joined neighbours keep their text
    // where it is (only what they read, checked above, matters there).
    if (edit == kReplaced) {
      EXPECT_LT(t.textBytesHeld(), live + 6 * kBlock) << before;
    }
    if (edit != kJoined) {
      EXPECT_LE(t.textBytesHeld(), before + 6 * kBlock);
    }
    for (Node* n : gone) {
      t.remove(n);
      t.freeNode(n);
    }
  }
}

// A block emptied while it is the one written into goes once the next
// block is started; the empty piece left in it reads as empty.
TEST(WordPieceTree, TheBlockWrittenIntoGoesOnceEmptyAndLeft) {
  constexpr size_t kBlock = size_t{1} << 16;
  PieceTree t;
  Node* emptied = t.newText(std::u32string(60000, U'a'), 0);
  t.insert(0, emptied, false);
  t.eraseText(emptied, 0, 60000);
  EXPECT_EQ(t.textBytesHeld(), kBlock);
  Node* next = t.newText(std::u32string(10000, U'b'), 0);
  t.insert(t.length(), next, false);
  EXPECT_EQ(t.textBytesHeld(), kBlock);
  std::u32string got;
  t.appendTo(got, emptied, 0, emptied->span.size);
  t.appendTo(got, next, 0, next->span.size);
  EXPECT_EQ(got, std::u32string(10000, U'b'));
  EXPECT_EQ(TreeFaults(t), "");
}

namespace {

// A story of 6,000 pieces of `size` letters each, their texts in `expect`.
std::vector<Node*> LetterPieces(PieceTree& t, int32_t size, std::vector<std::u32string>& expect) {
  std::vector<Node*> nodes;
  for (int i = 0; i < 6000; ++i) {
    expect.emplace_back(size, static_cast<char32_t>(U'a' + i % 26));
    nodes.push_back(t.newText(expect.back(), 0));
  }
  t.insert(0, PieceTree::Build(nodes), false);
  return nodes;
}

}  // namespace

// A story a third of whose text is dead, spread through every block (as
// the comments of the commands in a report's pasted blocks leave it once
// the commands are written), is packed to about the blocks its live text
// needs, and every piece reads as before.
TEST(WordPieceTree, TextAThirdOfWhichIsDeadIsPacked) {
  constexpr size_t kBlock = size_t{1} << 16;
  constexpr int32_t kSize = 100;
  PieceTree t;
  std::vector<std::u32string> expect;
  const std::vector<Node*> nodes = LetterPieces(t, kSize, expect);
  size_t live = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i % 3 == 0) {
      t.eraseText(nodes[i], 0, kSize);
      expect[i].clear();
    }
    live += expect[i].size();
  }
  // Every block still holds live text: none has gone back.
  EXPECT_GT(t.textBytesHeld(), live + 2 * kBlock);
  t.compactIfWasteful();
  EXPECT_LE(t.textBytesHeld(), live + kBlock);
  for (size_t k = 0; k < nodes.size(); ++k) {
    std::u32string got;
    t.appendTo(got, nodes[k], 0, nodes[k]->span.size);
    ASSERT_EQ(got, expect[k]) << "piece " << k;
  }
  EXPECT_EQ(TreeFaults(t), "");
}

// Only dead text in blocks still held is packed. Text written anew after
// the last (a report's comments, each replaced by a longer one) lets its
// old blocks go as it goes: however much was replaced, nothing is left to
// pack, and the pieces stay where they are. Dead text spread through the
// blocks held is packed (see also the test above).
TEST(WordPieceTree, OnlyDeadTextInBlocksStillHeldIsPacked) {
  constexpr size_t kBlock = size_t{1} << 16;
  constexpr int32_t kSize = 100;
  enum class Edit { ReplacedByLonger, FirstHalfErased, CutToAThird };
  struct Case {
    const char* name;
    Edit edit;
    bool packed;
  };
  const Case cases[] = {
      {"every text replaced by a longer one", Edit::ReplacedByLonger, false},
      {"the first half of the texts erased", Edit::FirstHalfErased, false},
      {"every text cut to a third", Edit::CutToAThird, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceTree t;
    std::vector<std::u32string> expect;
    const std::vector<Node*> nodes = LetterPieces(t, kSize, expect);
    for (size_t i = 0; i < nodes.size(); ++i) {
      std::u32string& text = expect[i];
      if (c.edit == Edit::ReplacedByLonger) {
        text = std::u32string(kSize + 20, static_cast<char32_t>(U'A' + i % 26));
        t.replaceText(nodes[i], 0, kSize, text);
      } else if (c.edit == Edit::CutToAThird) {
        text.resize(kSize / 3);
        t.eraseText(nodes[i], kSize / 3, kSize - kSize / 3);
      } else if (c.edit == Edit::FirstHalfErased && i < nodes.size() / 2) {
        t.eraseText(nodes[i], 0, kSize);
        text.clear();
      }
    }
    std::vector<const char*> before;
    size_t live = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      before.push_back(t.text(nodes[i]).narrow());
      live += expect[i].size();
    }
    t.compactIfWasteful();
    size_t moved = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (expect[i].empty()) continue;
      moved += t.text(nodes[i]).narrow() != before[i];
      std::u32string got;
      t.appendTo(got, nodes[i], 0, nodes[i]->span.size);
      ASSERT_EQ(got, expect[i]) << "piece " << i;
    }
    if (c.packed) {
      EXPECT_GT(moved, 0u);
      EXPECT_LE(t.textBytesHeld(), live + kBlock);
    } else {
      EXPECT_EQ(moved, 0u);
    }
    EXPECT_EQ(TreeFaults(t), "");
  }
}

// The text is kept in blocks of 64 KiB: a piece longer than a block, a piece
// that fills a block to its last character and then grows, and two pieces
// that are neighbours in the text across a block's end, joined, all read
// back as written.
TEST(WordPieceTree, TextReadsRightAcrossTheEndsOfItsBlocks) {
  constexpr int32_t kNarrowBlock = 1 << 16, kWideBlock = 1 << 14;
  auto run = [](int32_t size, char32_t first) {
    std::u32string s;
    for (int32_t i = 0; i < size; ++i) s += static_cast<char32_t>(first + static_cast<char32_t>(i % 23));
    return s;
  };
  auto read = [](const PieceTree& t, const Node* n) {
    std::u32string got;
    t.appendTo(got, n, 0, n->span.size);
    return got;
  };
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    const int32_t block = wide ? kWideBlock : kNarrowBlock;
    const char32_t first = wide ? U'\u0410' : U'a';
    PieceTree t;
    // Three blocks and a half: the rest of the fourth block is left.
    std::u32string longText = run(3 * block + block / 2, first);
    Node* longPiece = t.newText(longText, 0);
    // Fills the fourth block to its last character.
    std::u32string fillText = run(block - block / 2, first + 1);
    Node* fill = t.newText(fillText, 0);
    // Starts the next block: the neighbour of `fill` in the text.
    std::u32string nextText = run(10, first + 2);
    Node* next = t.newText(nextText, 0);
    EXPECT_EQ(read(t, longPiece), longText);
    EXPECT_EQ(t.text(longPiece)[3 * block + 7], longText[static_cast<size_t>(3 * block + 7)]);

    t.joinText(fill, next);
    fillText += nextText;
    EXPECT_EQ(read(t, fill), fillText);
    EXPECT_EQ(next->span.size, 0);

    // The piece last written grows in place while its block has room, and
    // moves when it has none.
    Node* tail = t.newText(run(block - 20, first + 3), 0);
    std::u32string tailText = read(t, tail);
    for (int i = 0; i < 8; ++i) {
      const std::u32string more = run(7, first + 4);
      t.insertText(tail, tail->span.size, more);
      tailText += more;
      ASSERT_EQ(read(t, tail), tailText) << "typed " << i;
    }
    EXPECT_EQ(read(t, longPiece), longText);
    EXPECT_EQ(read(t, fill), fillText);
  }
}
