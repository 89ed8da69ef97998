#include "platform/word/model/piece_tree.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/word/model/utf8.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VORM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VORM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VORM_POISON(p, n) ((void)(p), (void)(n))
#define VORM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vorm::word::model {

Node* pieces::g_chunks[pieces::kChunkNumbers];
static_assert(sizeof(Node) == 56, "a piece grew: most of a large document's memory is its pieces");
static_assert((uint32_t{64} << pieces::kLargestClass) == pieces::kMaxChunk);

constexpr bool EveryChunkFitsItsAlignment() {
  for (uint32_t c = 0; c <= pieces::kLargestClass; ++c)
    if (pieces::kChunkHeader + (size_t{64} << c) * sizeof(Node) > pieces::ChunkAlign(c)) return false;
  return true;
}
static_assert(EveryChunkFitsItsAlignment(), "a chunk's pieces must lie within its alignment, where their number is found");

namespace {

// Chunk numbers are shared by the stories of every document of the process.
std::mutex g_chunkLock;
std::vector<uint32_t> g_freeChunkNumbers;
uint32_t g_nextChunkNumber = 1;

uint32_t TakeChunkNumber(Node* chunk) {
  std::lock_guard<std::mutex> lock(g_chunkLock);
  uint32_t number;
  if (!g_freeChunkNumbers.empty()) {
    number = g_freeChunkNumbers.back();
    g_freeChunkNumbers.pop_back();
  } else if (g_nextChunkNumber < pieces::kChunkNumbers) {
    // Room for every number given out, so that giving one back cannot fail.
    g_freeChunkNumbers.reserve(g_nextChunkNumber);
    number = g_nextChunkNumber++;
  } else {
    throw std::bad_alloc();
  }
  pieces::g_chunks[number] = chunk;
  return number;
}

void ReleaseChunkNumber(uint32_t number) {
  std::lock_guard<std::mutex> lock(g_chunkLock);
  pieces::g_chunks[number] = nullptr;
  g_freeChunkNumbers.push_back(number);
}

int FieldDelta(PieceKind k) { return k == PieceKind::FieldBegin ? 1 : k == PieceKind::FieldEnd ? -1 : 0; }
int TableDelta(PieceKind k) { return k == PieceKind::TableStart ? 1 : k == PieceKind::TableEnd ? -1 : 0; }

// A subtree's nesting figures: the sum of its pieces' +1 and -1, and the
// largest sum of a suffix of them (0 for none).
struct Nest {
  int32_t sum = 0, max = 0;
};

// Combined right to left, as suffixes are: the right subtree, the piece
// itself, the left subtree.
Nest Combine(const Nest& left, int delta, const Nest& right) {
  Nest out = right;
  out.sum += delta;
  out.max = std::max(out.max, out.sum);
  out.max = std::max(out.max, out.sum + left.max);
  out.sum += left.sum;
  return out;
}

// The figures of `n`'s subtree. Those kept as kDeep are worked out from
// the subtrees below; a subtree of fewer than 128 pieces always has its
// own, as does every subtree of a document whose fields and tables nest
// less than 128 deep, so few pieces are visited.
Nest Nesting(const Node* n, bool tables) {
  if (!n) return {};
  const int8_t sum = tables ? n->tSum : n->fSum, max = tables ? n->tMax : n->fMax;
  if (sum != Node::kDeep) return {sum, max};
  return Combine(Nesting(n->l, tables), tables ? TableDelta(n->kind) : FieldDelta(n->kind), Nesting(n->r, tables));
}

// Keeps figures in 8 bits, or kDeep when they do not fit.
void Keep(const Nest& nest, int8_t& sum, int8_t& max) {
  const bool fits = nest.sum > INT8_MIN && nest.sum <= INT8_MAX && nest.max <= INT8_MAX;
  sum = fits ? static_cast<int8_t>(nest.sum) : Node::kDeep;
  max = fits ? static_cast<int8_t>(nest.max) : Node::kDeep;
}

// Text changes move only lengths: counts and nesting belong to other pieces.
void AddLength(Node* n, int32_t delta) {
  for (; n; n = n->p) n->len += delta;
}

// The sums of pieces joining or leaving a tree, for the pieces above where
// they join or leave.
class Moved {
 public:
  explicit Moved(const Node* sub) : len_(sub->len), nests_(sub->fSum || sub->fMax || sub->tSum || sub->tMax) {
    for (int i = 0; i < kCountSlots; ++i) cnt_[i] = sub->cnt[i];
  }
  // Pieces that open or close nothing leave every suffix sum above them as
  // it was, so adding (or taking away) suffices; otherwise the nesting
  // maxima are worked out again.
  void addTo(Node* n) const { apply(n, 1); }
  void takeFrom(Node* n) const { apply(n, -1); }

 private:
  void apply(Node* n, int32_t sign) const {
    if (nests_) {
      PieceTree::Refresh(n);
      return;
    }
    for (; n; n = n->p) {
      n->len += sign * len_;
      for (int i = 0; i < kCountSlots; ++i) n->cnt[i] += sign * cnt_[i];
    }
  }

  int32_t len_;
  bool nests_;
  int32_t cnt_[kCountSlots];
};

bool FitsNarrow(std::u32string_view s) {
  // One pass without a branch a character (the compiler widens it).
  char32_t bits = 0;
  for (char32_t c : s) bits |= c;
  return bits <= 0xFF;
}

template <class Char>
void Put(Char* d, std::u32string_view s) {
  for (char32_t c : s) *d++ = static_cast<Char>(c);
}

// Text of one width in blocks that never move: the text grows without being
// copied, and each block's pages are touched once, when written. A piece's
// characters stand in one block (or in one allocation of several blocks for
// a piece longer than a block), so a place in the text is an offset: its
// block above kBlockBits, the character in it below. Characters left at the
// end of a block that a new piece did not fit are never used.
//
// Each allocation counts the characters pieces still use in it: one whose
// count falls to nothing (all its text replaced or deleted) goes back to
// the allocator at once (the one being written into once the next is
// started). A report
// rewrites each block's comment text once the report is whole, so the
// first texts go while the run goes on, not only when the text is packed.
template <class Char>
class TextBlocks {
 public:
  // 64 KiB a block either way: below the allocator's threshold for mapping
  // memory of its own, so blocks given back are used again.
  static constexpr uint32_t kBlockBits = sizeof(Char) == 1 ? 16 : 14;
  static constexpr size_t kBlockSize = size_t{1} << kBlockBits;

  // The offset past the last character written.
  size_t size() const { return end_; }
  // Null at the end of the last block, where only empty text stands.
  Char* at(size_t offset) {
    const size_t block = offset >> kBlockBits;
    // An empty piece may still name a block given back: it reads nothing.
    if (block >= index_.size() || index_[block] == nullptr) return nullptr;
    return index_[block] + (offset & (kBlockSize - 1));
  }
  const Char* at(size_t offset) const { return const_cast<TextBlocks*>(this)->at(offset); }
  // How many characters can follow the last one in the same block.
  size_t room() const { return (index_.size() << kBlockBits) - end_; }
  // Room for `count` characters after the last; returns their offset.
  // Characters left unused at the end of a block are dead from then on.
  size_t append(size_t count) {
    if (count > room()) {
      dead_ += room();
      const size_t blocks = std::max<size_t>(1, (count + kBlockSize - 1) / kBlockSize);
      // Offsets are 32-bit (TextSpan).
      if (((index_.size() + blocks) << kBlockBits) > (size_t{1} << 32)) throw std::bad_alloc();
      auto memory = std::make_unique_for_overwrite<Char[]>(blocks * kBlockSize);
      index_.reserve(index_.size() + blocks);
      owner_.reserve(owner_.size() + blocks);
      owned_.reserve(owned_.size() + 1);
      used_.reserve(used_.size() + 1);
      for (size_t i = 0; i < blocks; ++i) {
        index_.push_back(memory.get() + i * kBlockSize);
        owner_.push_back(static_cast<uint32_t>(owned_.size()));
      }
      owned_.push_back(std::move(memory));
      used_.push_back(0);
      held_ += blocks * kBlockSize;
      end_ = (index_.size() - blocks) << kBlockBits;
      // The allocation written into until now may hold nothing any more.
      if (owned_.size() > 1 && used_[owned_.size() - 2] == 0) giveBack(index_.size() - blocks - 1);
    }
    const size_t offset = end_;
    end_ += count;
    if (count > 0) used_[owner_[offset >> kBlockBits]] += count;
    return offset;
  }
  // The last `count` characters written are no longer used: the next
  // text is written in their place.
  void dropLast(size_t count) {
    if (count == 0) return;
    end_ -= count;
    used_[owner_[end_ >> kBlockBits]] -= count;
  }
  // Characters of the blocks still held, and how many of them no piece
  // uses (those of blocks given back are not counted: they are gone).
  size_t held() const { return held_; }
  size_t dead() const { return dead_; }
  size_t heldBytes() const { return held_ * sizeof(Char); }
  // `count` characters from `offset` on, all in one allocation, are no
  // longer used by any piece.
  void release(size_t offset, size_t count) {
    if (count == 0) return;
    const size_t first = offset >> kBlockBits;
    const uint32_t allocation = owner_[first];
    used_[allocation] -= count;
    dead_ += count;
    if (used_[allocation] == 0 && allocation + 1 < owned_.size()) giveBack(first);
  }

 private:
  // The allocation `block` is in goes back; its blocks stand together.
  // None of its characters is used: all of them were dead.
  void giveBack(size_t block) {
    const uint32_t allocation = owner_[block];
    size_t blocks = 0;
    for (size_t b = block; b < index_.size() && owner_[b] == allocation; ++b, ++blocks) index_[b] = nullptr;
    for (size_t b = block; b > 0 && owner_[b - 1] == allocation; --b, ++blocks) index_[b - 1] = nullptr;
    owned_[allocation].reset();
    held_ -= blocks * kBlockSize;
    dead_ -= blocks * kBlockSize;
  }

  std::vector<Char*> index_;                    // start of each block; null once given back
  std::vector<uint32_t> owner_;                 // the allocation each block is in
  std::vector<std::unique_ptr<Char[]>> owned_;  // one per allocation
  std::vector<size_t> used_;                    // characters pieces use, per allocation
  size_t end_ = 0;
  size_t held_ = 0;  // characters of the blocks held
  size_t dead_ = 0;  // of those, characters written or passed over that no piece uses
};

}  // namespace

namespace {

// A chunk's memory: its number, then its pieces, from a multiple of its
// alignment on. Taken as it is asked for (an aligned operator new would
// round it up to a multiple of the alignment).
struct ChunkFree {
  void operator()(void* memory) const { std::free(memory); }
};
using ChunkMemory = std::unique_ptr<void, ChunkFree>;

// The system's request that a range of memory be made present for writing
// at once (Linux 5.14 on); older headers do not name it.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

ChunkMemory NewChunkMemory(size_t bytes, size_t align) {
  void* memory = nullptr;
  if (posix_memalign(&memory, align, bytes) != 0) throw std::bad_alloc();
  // The chunk's pages are asked for in one call rather than met one by one
  // as pieces are written into them: each page met costs a fault, dear on
  // a virtual machine, and a large document's pieces fill every chunk but
  // the last. A system that cannot do it leaves them to be met.
  if (align % 4096 == 0) madvise(memory, bytes, MADV_POPULATE_WRITE);
  return ChunkMemory(memory);
}

Node* PiecesOf(const ChunkMemory& memory) {
  return reinterpret_cast<Node*>(static_cast<char*>(memory.get()) + pieces::kChunkHeader);
}

}  // namespace

// Where a story's pieces and text live.
struct PieceTree::Store {
  std::vector<ChunkMemory> chunks;
  std::vector<uint32_t> numbers;   // of the chunks
  size_t chunkSize = 0, used = 0;  // size of the last chunk, nodes handed out of it
  uint32_t chunkClass = 0;         // of the last chunk
  uint32_t free = 0;               // pieces given back, linked through `r`
  TextBlocks<char> narrow;         // text of one-byte pieces
  TextBlocks<char32_t> wide;       // text of the others

  ~Store() {
    // Pieces given back are poisoned; the chunks go back whole.
    for (size_t i = 0; i < chunks.size(); ++i) VORM_UNPOISON(PiecesOf(chunks[i]), ChunkSize(i) * sizeof(Node));
    for (uint32_t number : numbers) ReleaseChunkNumber(number);
  }
  static uint32_t ChunkClass(size_t index) { return static_cast<uint32_t>(std::min<size_t>(index, pieces::kLargestClass)); }
  static size_t ChunkSize(size_t index) { return size_t{64} << ChunkClass(index); }

  Node* alloc() {
    if (free) {
      Node* n = pieces::At(free);
      VORM_UNPOISON(n, sizeof(Node));
      free = n->r.number();
      return n;
    }
    if (used == chunkSize) {
      const size_t size = ChunkSize(chunks.size());
      chunkClass = ChunkClass(chunks.size());
      ChunkMemory chunk = NewChunkMemory(pieces::kChunkHeader + size * sizeof(Node), pieces::ChunkAlign(chunkClass));
      numbers.reserve(numbers.size() + 1);
      chunks.reserve(chunks.size() + 1);
      const uint32_t number = TakeChunkNumber(PiecesOf(chunk));
      *static_cast<uint32_t*>(chunk.get()) = number;
      numbers.push_back(number);
      chunks.push_back(std::move(chunk));
      chunkSize = size;
      used = 0;
    }
    Node* n = new (PiecesOf(chunks.back()) + used++) Node();
    n->chunkClass = chunkClass;
    return n;
  }
  void release(Node* n) {
    n->r = Link::Of(free);
    free = pieces::NumberOf(n);
    VORM_POISON(n, sizeof(Node));
  }
  // `count` of a piece's characters are no longer used. A piece's text is
  // in one allocation, so where they stand in it does not matter.
  void waste(const Node* n, size_t count) {
    if (n->wide) wide.release(n->span.at, count);
    else narrow.release(n->span.at, count);
  }
  bool atEnd(const Node* n) const {
    return n->span.at + static_cast<size_t>(n->span.size) == (n->wide ? wide.size() : narrow.size());
  }
  // How much a piece that ends the text can grow where it stands.
  size_t roomAfter(const Node* n) const { return n->wide ? wide.room() : narrow.room(); }
  // Room for `count` characters of a width after the last; returns their offset.
  uint32_t place(bool isWide, size_t count) {
    return static_cast<uint32_t>(isWide ? wide.append(count) : narrow.append(count));
  }
};

PieceTree::PieceTree() : store_(std::make_unique<Store>()) {}

PieceTree::~PieceTree() = default;

Node* PieceTree::newNode(PieceKind kind) {
  Node* n = store_->alloc();
  const uint32_t chunkClass = n->chunkClass;
  *n = Node{};
  n->chunkClass = chunkClass;
  n->kind = kind;
  // A piece alone: its sums are its own.
  n->len = n->own();
  if (const int slot = SlotOf(kind); slot >= 0) n->cnt[slot] = 1;
  Keep(Combine({}, FieldDelta(kind), {}), n->fSum, n->fMax);
  Keep(Combine({}, TableDelta(kind), {}), n->tSum, n->tMax);
  return n;
}

Node* PieceTree::newText(std::u32string_view text, uint32_t fmt) {
  Node* n = newNode(PieceKind::Text);
  n->fmt = fmt;
  Store& st = *store_;
  n->wide = !FitsNarrow(text);
  n->span.at = st.place(n->wide, text.size());
  if (n->wide) Put(st.wide.at(n->span.at), text);
  else Put(st.narrow.at(n->span.at), text);
  n->span.size = static_cast<int32_t>(text.size());
  Update(n);
  return n;
}

void PieceTree::freeNode(Node* n) {
  if (n->kind == PieceKind::Text) store_->waste(n, static_cast<size_t>(n->span.size));
  store_->release(n);
}

TextRef PieceTree::text(const Node* n) const {
  if (n->wide) return TextRef(nullptr, store_->wide.at(n->span.at), n->span.size);
  return TextRef(store_->narrow.at(n->span.at), nullptr, n->span.size);
}

void PieceTree::appendTo(std::u32string& out, const Node* n, int32_t from, int32_t count) const {
  if (count <= 0) return;
  if (n->wide) {
    out.append(store_->wide.at(n->span.at + static_cast<size_t>(from)), static_cast<size_t>(count));
    return;
  }
  const char* s = store_->narrow.at(n->span.at + static_cast<size_t>(from));
  // Widened in one pass over room made once, not a character at a time.
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(count));
  char32_t* d = out.data() + at;
  for (int32_t i = 0; i < count; ++i) d[i] = static_cast<unsigned char>(s[i]);
}

void PieceTree::appendUtf8(std::string& out, const Node* n, int32_t from, int32_t count) const {
  if (count <= 0) return;
  if (n->wide) {
    const char32_t* s = store_->wide.at(n->span.at + static_cast<size_t>(from));
    for (int32_t i = 0; i < count; ++i) AppendUtf8(out, s[i]);
    return;
  }
  const char* s = store_->narrow.at(n->span.at + static_cast<size_t>(from));
  const char* end = s + count;
  while (s < end) {
    const char* run = s;
    while (s < end && static_cast<unsigned char>(*s) < 0x80) ++s;
    out.append(run, static_cast<size_t>(s - run));
    if (s < end) AppendUtf8(out, static_cast<unsigned char>(*s++));
  }
}

namespace {

// Puts `s` in place of `skip` characters of a piece's text at `from`,
// moving the `tail` characters after them. The room must be there: the text
// gets no longer, or the piece ends the text and its block has room.
template <class Char>
void ReplaceInPlace(TextBlocks<Char>& buf, size_t from, size_t skip, size_t tail, std::u32string_view s) {
  if (skip == 0 && s.empty()) return;
  const bool atEnd = from + skip + tail == buf.size();
  if (s.size() > skip) buf.append(s.size() - skip);
  Char* d = buf.at(from);
  std::char_traits<Char>::move(d + s.size(), d + skip, tail);
  Put(d, s);
  // A piece that ended the text leaves no unused characters behind it.
  if (s.size() < skip && atEnd) buf.dropLast(skip - s.size());
}

}  // namespace

void PieceTree::rewrite(Node* n, int32_t keep, int32_t skip, std::u32string_view s) {
  Store& st = *store_;
  const bool wide = n->wide || !FitsNarrow(s);
  const int32_t tail = n->span.size - keep - skip;
  const size_t newSize = static_cast<size_t>(keep + tail) + s.size();
  const int32_t delta = static_cast<int32_t>(newSize) - n->span.size;
  const bool atEnd = st.atEnd(n);
  // No other piece uses a piece's characters, so text that fits where the
  // old text was, or a piece that ends the text with room behind it, is
  // written in place: filling the values of a pasted block moves each piece
  // once at most.
  if (wide == static_cast<bool>(n->wide) &&
      (delta <= 0 || (atEnd && static_cast<size_t>(delta) <= st.roomAfter(n)))) {
    const size_t from = n->span.at + static_cast<size_t>(keep);
    if (wide) ReplaceInPlace(st.wide, from, static_cast<size_t>(skip), static_cast<size_t>(tail), s);
    else ReplaceInPlace(st.narrow, from, static_cast<size_t>(skip), static_cast<size_t>(tail), s);
    if (delta < 0 && !atEnd) st.waste(n, static_cast<size_t>(-delta));
    n->span.size = static_cast<int32_t>(newSize);
    AddLength(n, delta);
    return;
  }
  // Written anew after the last text; the old text stays where it is (blocks
  // never move) and is read from there.
  const uint32_t at = st.place(wide, newSize);
  auto copyOld = [&](int32_t from, int32_t count, auto* d) {
    using Char = std::remove_pointer_t<decltype(d)>;
    if (count <= 0) return d;
    if (n->wide) {
      if constexpr (sizeof(Char) == sizeof(char32_t))
        std::copy_n(st.wide.at(n->span.at + static_cast<size_t>(from)), count, d);
    } else {
      const char* c = st.narrow.at(n->span.at + static_cast<size_t>(from));
      for (int32_t i = 0; i < count; ++i) d[i] = static_cast<Char>(static_cast<unsigned char>(c[i]));
    }
    return d + count;
  };
  auto write = [&](auto* d) {
    d = copyOld(0, keep, d);
    Put(d, s);
    copyOld(keep + skip, tail, d + s.size());
  };
  if (wide) write(st.wide.at(at));
  else write(st.narrow.at(at));
  st.waste(n, static_cast<size_t>(n->span.size));
  n->wide = wide;
  n->span.at = at;
  n->span.size = static_cast<int32_t>(newSize);
  AddLength(n, delta);
}

void PieceTree::insertText(Node* n, int32_t at, std::u32string_view s) {
  if (s.empty()) return;
  Store& st = *store_;
  if (at == n->span.size && st.atEnd(n) && (n->wide || FitsNarrow(s)) && s.size() <= st.roomAfter(n)) {
    // Typing at the end of the piece last written: its text grows in place.
    const uint32_t to = st.place(n->wide, s.size());
    if (n->wide) Put(st.wide.at(to), s);
    else Put(st.narrow.at(to), s);
    n->span.size += static_cast<int32_t>(s.size());
    AddLength(n, static_cast<int32_t>(s.size()));
    return;
  }
  rewrite(n, at, 0, s);
}

void PieceTree::eraseText(Node* n, int32_t at, int32_t count) {
  if (count <= 0) return;
  if (at == 0 || at + count == n->span.size) {
    store_->waste(n, static_cast<size_t>(count));
    if (at == 0) n->span.at += static_cast<uint32_t>(count);
    n->span.size -= count;
    AddLength(n, -count);
    return;
  }
  rewrite(n, at, count, {});
}

Node* PieceTree::takeTail(Node* n, int32_t at, Node* right) {
  right->kind = PieceKind::Text;
  right->fmt = n->fmt;
  right->wide = n->wide;
  right->span.at = n->span.at + static_cast<uint32_t>(at);
  right->span.size = n->span.size - at;
  Update(right);
  n->span.size = at;
  return right;
}

Node* PieceTree::cutText(Node* n, int32_t at) { return cutTextInto(n, at, newNode(PieceKind::Text)); }

Node* PieceTree::cutTextInto(Node* n, int32_t at, Node* spare) {
  Node* right = takeTail(n, at, spare);
  AddLength(n, -right->span.size);
  return right;
}

void PieceTree::joinText(Node* n, Node* next) {
  const int32_t moved = next->span.size;
  if (moved == 0) return;
  const size_t end = n->span.at + static_cast<size_t>(n->span.size);
  const size_t block = n->wide ? TextBlocks<char32_t>::kBlockSize : TextBlocks<char>::kBlockSize;
  // Neighbours in the text, as a cut piece and its tail are; never across
  // the end of a block, as the next block may stand elsewhere in memory.
  if (n->wide == next->wide && end == next->span.at && (n->span.size == 0 || end % block != 0)) {
    n->span.size += moved;
    AddLength(n, moved);
  } else {
    std::u32string chars;
    appendTo(chars, next, 0, moved);
    insertText(n, n->span.size, chars);
    store_->waste(next, static_cast<size_t>(moved));
  }
  next->span.size = 0;
  AddLength(next, -moved);
}

namespace {

// Moves a piece's text into `to`, after its last text. Its characters in
// `from` are let go at once: an allocation whose text has all moved goes
// back while the packing goes on, so that the old text and its packed copy
// do not stand whole in memory together.
template <class Char>
void PackText(TextBlocks<Char>& to, TextBlocks<Char>& from, TextSpan& span) {
  const size_t at = to.append(static_cast<size_t>(span.size));
  if (span.size > 0) std::copy_n(from.at(span.at), span.size, to.at(at));
  from.release(span.at, static_cast<size_t>(span.size));
  span.at = static_cast<uint32_t>(at);
}

// Whether a quarter of the blocks held is dead text, and more than a block.
// Blocks given back hold nothing: a story whose text was all replaced by
// text written anew after it has little to pack however much it replaced.
template <class Char>
bool Wasteful(const TextBlocks<Char>& text) {
  return text.dead() > TextBlocks<Char>::kBlockSize && text.dead() * 4 > text.held();
}

}  // namespace

size_t PieceTree::textBytesHeld() const { return store_->narrow.heldBytes() + store_->wide.heldBytes(); }

void PieceTree::compactIfWasteful() {
  Store& st = *store_;
  const bool narrowWasteful = Wasteful(st.narrow);
  const bool wideWasteful = Wasteful(st.wide);
  if (!narrowWasteful && !wideWasteful) return;
  // Packed into new blocks; the old ones go back to the allocator, which
  // hands them out again, so packing faults in few fresh pages.
  TextBlocks<char> narrow;
  TextBlocks<char32_t> wide;
  for (Node* n = first(); n; n = Next(n)) {
    if (n->kind != PieceKind::Text) continue;
    if (n->wide && wideWasteful) PackText(wide, st.wide, n->span);
    else if (!n->wide && narrowWasteful) PackText(narrow, st.narrow, n->span);
  }
  if (narrowWasteful) st.narrow = std::move(narrow);
  if (wideWasteful) st.wide = std::move(wide);
}

namespace {

// Whether a subtree opens and closes no field or table: most of a report's.
bool Flat(const Node* n) { return !n || (n->fSum == 0 && n->fMax == 0 && n->tSum == 0 && n->tMax == 0); }

}  // namespace

void PieceTree::Update(Node* n) {
  // The children are read once: the nesting figures are bytes, whose stores
  // the compiler must assume may change the table of chunks a link is read
  // through.
  const Node* const l = n->l;
  const Node* const r = n->r;
  int32_t len = n->own();
  int32_t cnt[kCountSlots] = {};
  const int slot = SlotOf(n->kind);
  if (slot >= 0) cnt[slot] = 1;
  if (r) {
    len += r->len;
    for (int i = 0; i < kCountSlots; ++i) cnt[i] += r->cnt[i];
  }
  if (l) {
    len += l->len;
    for (int i = 0; i < kCountSlots; ++i) cnt[i] += l->cnt[i];
  }
  n->len = len;
  for (int i = 0; i < kCountSlots; ++i) n->cnt[i] = cnt[i];
  const int fieldDelta = FieldDelta(n->kind), tableDelta = TableDelta(n->kind);
  if (fieldDelta == 0 && tableDelta == 0 && Flat(l) && Flat(r)) {
    n->fSum = n->fMax = n->tSum = n->tMax = 0;
    return;
  }
  Keep(Combine(Nesting(l, false), fieldDelta, Nesting(r, false)), n->fSum, n->fMax);
  Keep(Combine(Nesting(l, true), tableDelta, Nesting(r, true)), n->tSum, n->tMax);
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

// The walks up the tree compare the links by number: the number of the
// piece they come from is the link they took, never worked out again from
// its address.

namespace {

// The piece after `n` in the order that goes down `ahead` first (the next
// piece for the right link, the previous one for the left).
template <Link Node::*ahead, Link Node::*back>
Node* Neighbour(const Node* n) {
  if (Node* m = n->*ahead) {
    for (Node* b = m->*back; b; b = b->*back) m = b;
    return m;
  }
  uint32_t from = pieces::NumberOf(n);
  for (Link up = n->p; up.number(); up = pieces::At(from)->p) {
    Node* p = up;
    if ((p->*ahead).number() != from) return p;
    from = up.number();
  }
  return nullptr;
}

// Calls `visit` with each piece above `n` whose right subtree holds `n`:
// the pieces that come before `n` in the text with their left subtrees.
template <class Visit>
void ForEachBefore(const Node* n, Visit&& visit) {
  uint32_t from = pieces::NumberOf(n);
  for (Link up = n->p; up.number(); up = pieces::At(from)->p) {
    const Node* p = up;
    if (p->r.number() == from) visit(p);
    from = up.number();
  }
}

}  // namespace

Node* PieceTree::Next(const Node* n) { return Neighbour<&Node::r, &Node::l>(n); }

Node* PieceTree::Prev(const Node* n) { return Neighbour<&Node::l, &Node::r>(n); }

int32_t PieceTree::Position(const Node* n) {
  const Node* l = n->l;
  int32_t pos = l ? l->len : 0;
  ForEachBefore(n, [&](const Node* p) {
    const Node* pl = p->l;
    pos += (pl ? pl->len : 0) + p->own();
  });
  return pos;
}

Node* PieceTree::locate(int32_t pos, bool zeroLeft, int32_t* off) const {
  Node* t = root_;
  Node* best = nullptr;
  int32_t bestOff = 0;
  while (t) {
    Node* const left = t->l;
    const int32_t ll = left ? left->len : 0;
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
      t = left;
    } else {
      pos -= ll + own;
      t = t->r;
    }
  }
  if (off) *off = bestOff;
  return best;
}

std::pair<Node*, Node*> PieceTree::split(Node* t, int32_t pos, bool zeroLeft) {
  const auto [a, b] = splitLinks(Link(t), pos, zeroLeft);
  return {a, b};
}

std::pair<Link, Link> PieceTree::splitLinks(Link tl, int32_t pos, bool zeroLeft) {
  if (!tl.number()) return {};
  Node* t = tl;
  const Link l = t->l;
  const int32_t ll = l.number() ? static_cast<Node*>(l)->len : 0;
  const int32_t own = t->own();
  if (pos < ll || (pos == ll && (own > 0 || !zeroLeft))) {
    const auto [a, b] = splitLinks(l, pos, zeroLeft);
    t->l = b;
    if (b.number()) b->p = tl;
    Update(t);
    if (a.number()) a->p = nullptr;
    t->p = nullptr;
    return {a, tl};
  }
  if (pos >= ll + own) {
    const auto [a, b] = splitLinks(t->r, pos - ll - own, zeroLeft);
    t->r = a;
    if (a.number()) a->p = tl;
    Update(t);
    if (b.number()) b->p = nullptr;
    t->p = nullptr;
    return {tl, b};
  }
  // Cut a text piece in two; the tail keeps its characters where they are.
  Node* right = splitOffTail(t, pos - ll);
  const Link oldRight = t->r;
  t->r = nullptr;
  if (oldRight.number()) oldRight->p = nullptr;
  Update(t);
  t->p = nullptr;
  return {tl, MergeLinks(Link(right), oldRight)};
}

Node* PieceTree::Merge(Node* a, Node* b) { return MergeLinks(Link(a), Link(b)); }

Link PieceTree::MergeLinks(Link a, Link b) {
  if (!a.number()) return b;
  if (!b.number()) return a;
  if (Node::PrioOf(a.number()) >= Node::PrioOf(b.number())) {
    Node* an = a;
    const Link m = MergeLinks(an->r, b);
    an->r = m;
    m->p = a;
    Update(an);
    an->p = nullptr;
    return a;
  }
  Node* bn = b;
  const Link m = MergeLinks(a, bn->l);
  bn->l = m;
  m->p = b;
  Update(bn);
  bn->p = nullptr;
  return b;
}

Node* PieceTree::Build(const std::vector<Node*>& nodes) {
  if (nodes.empty()) return nullptr;
  // Cartesian tree over the priorities, in linear time. The right spine of
  // the tree built so far is the chain of parents from the last piece, so it
  // needs no stack of its own.
  Node* last = nullptr;
  for (Node* n : nodes) {
    n->l = n->r = n->p = nullptr;
    Node* lastPopped = nullptr;
    Node* top = last;
    while (top && top->prio() < n->prio()) {
      lastPopped = top;
      top = top->p;
    }
    n->l = lastPopped;
    if (lastPopped) lastPopped->p = n;
    if (top) {
      top->r = n;
      n->p = top;
    }
    last = n;
  }
  Node* root = last;
  while (root->p) root = root->p;
  // Aggregates once the shape is final, children before parents: a walk in
  // post-order along the parent links.
  auto deepest = [](Node* n) {
    while (n->l || n->r) n = n->l ? n->l : n->r;
    return n;
  };
  for (Node* n = deepest(root);;) {
    Update(n);
    Node* up = n->p;
    if (!up) break;
    n = up->l == n && up->r ? deepest(up->r) : up;
  }
  return root;
}

void PieceTree::insert(int32_t pos, Node* sub, bool zeroLeft) {
  if (!sub) return;
  // Go down while the pieces met stay above the new ones in the heap order;
  // only the subtree where they belong is split and merged, and the pieces
  // above it take the new pieces' sums.
  const int32_t at = pos;
  Link parent;
  bool left = false;
  Link tl(root_);
  const uint32_t subPrio = sub->prio();
  while (tl.number() && Node::PrioOf(tl.number()) >= subPrio) {
    Node* const t = tl;
    const Link l = t->l;
    const int32_t ll = l.number() ? static_cast<Node*>(l)->len : 0;
    const int32_t own = t->own();
    if (pos < ll || (pos == ll && (own > 0 || !zeroLeft))) {
      left = true;
    } else if (pos >= ll + own) {
      pos -= ll + own;
      left = false;
    } else {
      // Inside a text piece that stays above the new ones: split the whole tree.
      auto [a, b] = split(root_, at, zeroLeft);
      setRoot(Merge(Merge(a, sub), b));
      return;
    }
    parent = tl;
    tl = left ? l : t->r;
  }
  splitIn(tl, pos, zeroLeft, sub, parent, left);
}

void PieceTree::splitIn(Link t, int32_t pos, bool zeroLeft, Node* sub, Link parent, bool left) {
  const Moved added(sub);
  const auto [a, b] = splitLinks(t, pos, zeroLeft);
  const Link joined = MergeLinks(MergeLinks(a, Link(sub)), b);
  if (!parent.number()) {
    setRoot(joined);
    return;
  }
  Node* const p = parent;
  (left ? p->l : p->r) = joined;
  joined->p = parent;
  added.addTo(p);
}

void PieceTree::insertAt(int32_t pos, Node* at, Node* sub) {
  if (sub && at && at->own() > 0) return attachBefore(at, sub);
  insert(pos, sub, true);
}

void PieceTree::attachBefore(Node* at, Node* sub) {
  // The empty link right before `at`: its left link, or the right link of
  // the last piece of its left subtree. The pieces above it are those
  // insert passes on its way down to `at`'s position.
  Node* parent = at;
  const bool left = !at->l.number();
  if (!left) {
    parent = at->l;
    while (parent->r.number()) parent = parent->r;
  }
  // Going up, the highest of them below the new pieces in the heap order
  // is where insert would split and merge, with where the link stands in it.
  const uint32_t prio = sub->prio();
  Node* top = nullptr;
  int32_t topAt = 0;
  int32_t here = left ? 0 : parent->len;  // where the link stands in q's subtree
  for (Node* q = parent; q && Node::PrioOf(Link(q).number()) < prio;) {
    top = q;
    topAt = here;
    Node* up = q->p;
    if (up && up->r.leadsTo(q)) here += up->len - q->len;
    q = up;
  }
  if (!top) {
    const Moved added(sub);
    (left ? parent->l : parent->r) = sub;
    sub->p = parent;
    added.addTo(parent);
    return;
  }
  const Link above = top->p;
  splitIn(Link(top), topAt, true, sub, above, above.number() && above->l.leadsTo(top));
}

void PieceTree::insertBefore(Node* at, Node* sub) {
  if (!sub) return;
  // Before a piece with a position: after the anchors that stand at it.
  if (at->own() > 0) return attachBefore(at, sub);
  // Split off everything before `at` by walking: the position alone cannot
  // tell `at` from zero-width neighbours, so split around it explicitly.
  const int32_t pos = Position(at);
  // Pieces at `pos` before `at` go left; count them.
  auto [a, b] = split(root_, pos, false);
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
  // After a piece with a position: before the anchors that follow it.
  if (sub && at->own() > 0) return insert(Position(at) + at->own(), sub, false);
  Node* next = Next(at);
  if (next) {
    insertBefore(next, sub);
  } else {
    setRoot(Merge(root_, sub));
  }
}

Node* PieceTree::detach(int32_t s, int32_t e) {
  // Go down while the whole range lies on one side of the piece met: only
  // the subtree that holds it is split and merged, and the pieces above it
  // lose the detached pieces' sums, so a small deletion costs little more
  // than the walk down.
  Node* parent = nullptr;
  bool left = false;
  Node* t = root_;
  int32_t base = 0;  // position of the first character of t's subtree
  while (t) {
    const int32_t at = base + (t->l ? t->l->len : 0);
    const int32_t own = t->own();
    if (s >= at + own) {
      // Wholly before the range (zero-width pieces at s stay before it).
      base = at + own;
      left = false;
    } else if (e <= at) {
      // Wholly after it (zero-width pieces at e stay after it).
      left = true;
    } else {
      break;
    }
    parent = t;
    t = left ? t->l : t->r;
  }
  auto [a, rest] = split(t, s - base, true);
  auto [mid, b] = split(rest, e - s, false);
  Node* joined = Merge(a, b);
  if (!parent) {
    setRoot(joined);
    return mid;
  }
  (left ? parent->l : parent->r) = joined;
  if (joined) joined->p = parent;
  if (mid) Moved(mid).takeFrom(parent);
  return mid;
}

void PieceTree::remove(Node* n) {
  Node* parent = n->p;
  // A piece that adds nothing to the sums of the pieces above it (an
  // emptied text piece, a bookmark's or a comment's anchor) leaves them as
  // they are: its subtree's sums are those of its two subtrees merged.
  const bool adds =
      n->own() != 0 || SlotOf(n->kind) >= 0 || FieldDelta(n->kind) != 0 || TableDelta(n->kind) != 0;
  Node* m = Merge(n->l, n->r);
  if (m) m->p = parent;
  if (!parent) {
    root_ = m;
  } else {
    if (parent->l == n) parent->l = m;
    else parent->r = m;
    if (adds) Refresh(parent);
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
    if (own > 0 && SlotOf(t->kind) == slot) ++count;
    pos -= ll + own;
    t = t->r;
  }
  return count;
}

int32_t PieceTree::RankOf(int slot, const Node* n) {
  const Node* l = n->l;
  int32_t count = l ? l->cnt[slot] : 0;
  ForEachBefore(n, [&](const Node* p) {
    const Node* pl = p->l;
    count += pl ? pl->cnt[slot] : 0;
    if (SlotOf(p->kind) == slot) ++count;
  });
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
    if (SlotOf(t->kind) == slot) {
      if (k == 0) return t;
      --k;
    }
    t = t->r;
  }
  return nullptr;
}

namespace {

int32_t Sum(const Node* n, bool tables) { return Nesting(n, tables).sum; }
int32_t Max(const Node* n, bool tables) { return Nesting(n, tables).max; }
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

int32_t PieceTree::NestingSum(const Node* n, bool tables) { return Sum(n, tables); }
int32_t PieceTree::NestingMax(const Node* n, bool tables) { return Max(n, tables); }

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
