#include "platform/word/model/piece_tree.h"

#include <algorithm>

namespace vorm::word::model {

namespace {

uint32_t NextPriority() {
  // Deterministic, so a document builds the same tree on every run.
  static uint32_t state = 0x9E3779B9u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

int Slot(PieceKind k) {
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

int FieldDelta(PieceKind k) { return k == PieceKind::FieldBegin ? 1 : k == PieceKind::FieldEnd ? -1 : 0; }
int TableDelta(PieceKind k) { return k == PieceKind::TableStart ? 1 : k == PieceKind::TableEnd ? -1 : 0; }

}  // namespace

PieceTree::~PieceTree() { FreeTree(root_); }

Node* PieceTree::NewNode(PieceKind kind) {
  Node* n = new Node;
  n->kind = kind;
  n->prio = NextPriority();
  Update(n);
  return n;
}

Node* PieceTree::NewText(std::u32string text, uint32_t fmt) {
  Node* n = new Node;
  n->kind = PieceKind::Text;
  n->text = std::move(text);
  n->fmt = fmt;
  n->prio = NextPriority();
  Update(n);
  return n;
}

void PieceTree::FreeTree(Node* t) {
  // Iterative, so a degenerate tree cannot exhaust the stack.
  std::vector<Node*> stack;
  if (t) stack.push_back(t);
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->l) stack.push_back(n->l);
    if (n->r) stack.push_back(n->r);
    delete n;
  }
}

void PieceTree::Update(Node* n) {
  const int32_t own = n->own();
  n->len = own;
  for (int i = 0; i < kCountSlots; ++i) n->cnt[i] = 0;
  const int slot = Slot(n->kind);
  if (slot >= 0) n->cnt[slot] = 1;
  // Suffix maxima, combined right to left: right subtree, own piece, left subtree.
  int32_t fs = 0, fm = 0, ts = 0, tm = 0;
  if (n->r) {
    fs = n->r->fSum, fm = n->r->fMax, ts = n->r->tSum, tm = n->r->tMax;
    n->len += n->r->len;
    for (int i = 0; i < kCountSlots; ++i) n->cnt[i] += n->r->cnt[i];
  }
  fs += FieldDelta(n->kind);
  fm = std::max(fm, fs);
  ts += TableDelta(n->kind);
  tm = std::max(tm, ts);
  if (n->l) {
    fm = std::max(fm, fs + n->l->fMax);
    fs += n->l->fSum;
    tm = std::max(tm, ts + n->l->tMax);
    ts += n->l->tSum;
    n->len += n->l->len;
    for (int i = 0; i < kCountSlots; ++i) n->cnt[i] += n->l->cnt[i];
  }
  n->fSum = fs, n->fMax = fm, n->tSum = ts, n->tMax = tm;
}

void PieceTree::Refresh(Node* n) {
  for (; n; n = n->p) Update(n);
}

Node* PieceTree::first() const {
  Node* n = root_;
  while (n && n->l) n = n->l;
  return n;
}

Node* PieceTree::last() const {
  Node* n = root_;
  while (n && n->r) n = n->r;
  return n;
}

Node* PieceTree::Next(const Node* n) {
  if (n->r) {
    Node* m = n->r;
    while (m->l) m = m->l;
    return m;
  }
  while (n->p && n->p->r == n) n = n->p;
  return n->p;
}

Node* PieceTree::Prev(const Node* n) {
  if (n->l) {
    Node* m = n->l;
    while (m->r) m = m->r;
    return m;
  }
  while (n->p && n->p->l == n) n = n->p;
  return n->p;
}

int32_t PieceTree::Position(const Node* n) {
  int32_t pos = n->l ? n->l->len : 0;
  for (; n->p; n = n->p)
    if (n->p->r == n) pos += (n->p->l ? n->p->l->len : 0) + n->p->own();
  return pos;
}

Node* PieceTree::locate(int32_t pos, bool zeroLeft, int32_t* off) const {
  Node* t = root_;
  Node* best = nullptr;
  int32_t bestOff = 0;
  while (t) {
    const int32_t ll = t->l ? t->l->len : 0;
    const int32_t own = t->own();
    bool goesRight;  // this piece lies at or after the boundary
    if (pos < ll) goesRight = true;
    else if (pos == ll) goesRight = own > 0 || !zeroLeft;
    else if (pos < ll + own) {
      if (off) *off = pos - ll;
      return t;  // strictly inside a text piece
    } else goesRight = false;
    if (goesRight) {
      best = t;
      bestOff = 0;
      t = t->l;
    } else {
      pos -= ll + own;
      t = t->r;
    }
  }
  if (off) *off = bestOff;
  return best;
}

std::pair<Node*, Node*> PieceTree::Split(Node* t, int32_t pos, bool zeroLeft) {
  if (!t) return {nullptr, nullptr};
  const int32_t ll = t->l ? t->l->len : 0;
  const int32_t own = t->own();
  if (pos < ll || (pos == ll && (own > 0 || !zeroLeft))) {
    auto [a, b] = Split(t->l, pos, zeroLeft);
    t->l = b;
    if (b) b->p = t;
    Update(t);
    if (a) a->p = nullptr;
    t->p = nullptr;
    return {a, t};
  }
  if (pos >= ll + own) {
    auto [a, b] = Split(t->r, pos - ll - own, zeroLeft);
    t->r = a;
    if (a) a->p = t;
    Update(t);
    if (b) b->p = nullptr;
    t->p = nullptr;
    return {t, b};
  }
  // Cut a text piece in two.
  const int32_t at = pos - ll;
  Node* right = NewText(t->text.substr(static_cast<size_t>(at)), t->fmt);
  t->text.resize(static_cast<size_t>(at));
  Node* oldRight = t->r;
  t->r = nullptr;
  if (oldRight) oldRight->p = nullptr;
  Update(t);
  t->p = nullptr;
  return {t, Merge(right, oldRight)};
}

Node* PieceTree::Merge(Node* a, Node* b) {
  if (!a) return b;
  if (!b) return a;
  if (a->prio >= b->prio) {
    Node* m = Merge(a->r, b);
    a->r = m;
    m->p = a;
    Update(a);
    a->p = nullptr;
    return a;
  }
  Node* m = Merge(a, b->l);
  b->l = m;
  m->p = b;
  Update(b);
  b->p = nullptr;
  return b;
}

Node* PieceTree::Build(const std::vector<Node*>& nodes) {
  // Cartesian tree over the priorities, in linear time.
  std::vector<Node*> spine;
  for (Node* n : nodes) {
    n->l = n->r = n->p = nullptr;
    Node* lastPopped = nullptr;
    while (!spine.empty() && spine.back()->prio < n->prio) {
      lastPopped = spine.back();
      spine.pop_back();
      Update(lastPopped);
    }
    n->l = lastPopped;
    if (lastPopped) lastPopped->p = n;
    if (!spine.empty()) {
      spine.back()->r = n;
      n->p = spine.back();
    }
    spine.push_back(n);
  }
  while (!spine.empty()) {
    Update(spine.back());
    spine.pop_back();
  }
  if (nodes.empty()) return nullptr;
  Node* root = nodes.front();
  while (root->p) root = root->p;
  // Aggregates of the nodes on the final spine were updated bottom-up above,
  // but parents popped earlier must see their final children: refresh all.
  std::vector<Node*> order;
  order.push_back(root);
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i]->l) order.push_back(order[i]->l);
    if (order[i]->r) order.push_back(order[i]->r);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) Update(*it);
  return root;
}

void PieceTree::insert(int32_t pos, Node* sub, bool zeroLeft) {
  if (!sub) return;
  auto [a, b] = Split(root_, pos, zeroLeft);
  setRoot(Merge(Merge(a, sub), b));
}

void PieceTree::insertBefore(Node* at, Node* sub) {
  if (!sub) return;
  // Split off everything before `at` by walking: the position alone cannot
  // tell `at` from zero-width neighbours, so split around it explicitly.
  const int32_t pos = Position(at);
  // Pieces at `pos` before `at` go left; count them.
  auto [a, b] = Split(root_, pos, false);
  // b starts with the zero-width pieces at pos, then at (or at itself).
  std::vector<Node*> moved;
  while (b) {
    Node* f = b;
    while (f->l) f = f->l;
    if (f == at) break;
    // Pop the first piece of b and append it to a.
    Node* rest = nullptr;
    Node* single = nullptr;
    {
      // Detach f from b.
      Node* parent = f->p;
      Node* child = f->r;
      if (parent) {
        parent->l = child;
        if (child) child->p = parent;
        Refresh(parent);
        rest = b;
      } else {
        rest = child;
        if (child) child->p = nullptr;
      }
      f->r = nullptr;
      f->p = nullptr;
      Update(f);
      single = f;
    }
    a = Merge(a, single);
    b = rest;
  }
  setRoot(Merge(Merge(a, sub), b));
}

void PieceTree::insertAfter(Node* at, Node* sub) {
  Node* next = Next(at);
  if (next) {
    insertBefore(next, sub);
  } else {
    setRoot(Merge(root_, sub));
  }
}

Node* PieceTree::detach(int32_t s, int32_t e) {
  auto [a, rest] = Split(root_, s, true);
  auto [mid, b] = Split(rest, e - s, false);
  setRoot(Merge(a, b));
  return mid;
}

void PieceTree::remove(Node* n) {
  Node* parent = n->p;
  Node* m = Merge(n->l, n->r);
  if (m) m->p = parent;
  if (!parent) {
    root_ = m;
  } else {
    if (parent->l == n) parent->l = m;
    else parent->r = m;
    Refresh(parent);
  }
  n->l = n->r = n->p = nullptr;
  Update(n);
}

int32_t PieceTree::rank(int slot, int32_t pos) const {
  int32_t count = 0;
  Node* t = root_;
  while (t) {
    const int32_t ll = t->l ? t->l->len : 0;
    const int32_t own = t->own();
    if (pos <= ll) {
      t = t->l;
      continue;
    }
    count += (t->l ? t->l->cnt[slot] : 0);
    if (pos < ll + own) return count;  // inside a text piece, which has no slot
    if (own > 0 && Slot(t->kind) == slot) ++count;
    pos -= ll + own;
    t = t->r;
  }
  return count;
}

int32_t PieceTree::RankOf(int slot, const Node* n) {
  int32_t count = n->l ? n->l->cnt[slot] : 0;
  for (; n->p; n = n->p) {
    if (n->p->r == n) {
      count += n->p->l ? n->p->l->cnt[slot] : 0;
      if (Slot(n->p->kind) == slot) ++count;
    }
  }
  return count;
}

Node* PieceTree::select(int slot, int32_t k) const {
  Node* t = root_;
  if (!t || k < 0 || k >= t->cnt[slot]) return nullptr;
  while (t) {
    const int32_t lc = t->l ? t->l->cnt[slot] : 0;
    if (k < lc) {
      t = t->l;
      continue;
    }
    k -= lc;
    if (Slot(t->kind) == slot) {
      if (k == 0) return t;
      --k;
    }
    t = t->r;
  }
  return nullptr;
}

namespace {

int32_t Sum(const Node* n, bool tables) { return n ? (tables ? n->tSum : n->fSum) : 0; }
int32_t Max(const Node* n, bool tables) { return n ? (tables ? n->tMax : n->fMax) : 0; }
int32_t Delta(const Node* n, bool tables) { return tables ? TableDelta(n->kind) : FieldDelta(n->kind); }

// Searches subtree `t` right to left for the piece where the running suffix
// sum first reaches `need`.
Node* Descend(Node* t, bool tables, int32_t need) {
  while (t) {
    if (t->r && Max(t->r, tables) >= need) {
      t = t->r;
      continue;
    }
    need -= Sum(t->r, tables);
    const int32_t d = Delta(t, tables);
    if (d > 0 && need - d <= 0) return t;
    need -= d;
    t = t->l;
  }
  return nullptr;
}

}  // namespace

Node* PieceTree::lastUnmatched(bool tables, const Node* boundary) const {
  int32_t need = 1;
  if (!boundary) {
    if (Max(root_, tables) >= need) return Descend(root_, tables, need);
    return nullptr;
  }
  // Pieces before `boundary`: its left subtree, then each ancestor reached
  // from the right with that ancestor's left subtree.
  const Node* n = boundary;
  if (n->l) {
    if (Max(n->l, tables) >= need) return Descend(n->l, tables, need);
    need -= Sum(n->l, tables);
  }
  for (; n->p; n = n->p) {
    if (n->p->r != n) continue;
    Node* a = n->p;
    const int32_t d = Delta(a, tables);
    if (d > 0 && need - d <= 0) return a;
    need -= d;
    if (a->l) {
      if (Max(a->l, tables) >= need) return Descend(a->l, tables, need);
      need -= Sum(a->l, tables);
    }
  }
  return nullptr;
}

}  // namespace vorm::word::model
