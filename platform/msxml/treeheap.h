// The heap of a large page's tree: while a page of megabytes is parsed, the
// parsing thread takes its memory from an arena of huge pages (see
// treeheap.cpp for why and how). Everything else keeps the ordinary heap.
#pragma once

#include <cstddef>

namespace vorm::msxml {

// While it stands, the calling thread's allocations come from the arena of
// large trees, when `inputSize` (the bytes of the text to be parsed) is at
// least kLargeInput and the program's heap has such an arena; otherwise it
// changes nothing. The thread's own arena is bound again when it goes, also
// when a parse throws. Blocks taken meanwhile go back to the arena they
// came from wherever they are freed.
class LargeTreeHeap {
 public:
  // A parsed page takes about ten times its text in memory: from a text of
  // 1 MB up the tree fills five huge pages or more, and what the last of
  // them leaves unused is small beside it (a page of 2.7 MB peaks under
  // 1 MB higher than on ordinary pages). Smaller documents (settings, file
  // lists, a page of a few records) stay on ordinary pages, where they cost
  // no more memory than they use.
  static constexpr std::size_t kLargeInput = std::size_t{1} << 20;

  explicit LargeTreeHeap(std::size_t inputSize);
  ~LargeTreeHeap();
  LargeTreeHeap(const LargeTreeHeap&) = delete;
  LargeTreeHeap& operator=(const LargeTreeHeap&) = delete;

  // Whether the thread was bound to the arena of large trees.
  bool bound() const { return bound_; }

  // The arena of large trees (made on first use), or 0 where the program's
  // heap cannot give one or the system gives no huge pages.
  static unsigned Arena();
  // Gives the arena's unused pages back to the system at once, as a
  // large tree goes. jemalloc returns an arena's unused pages a second
  // after their last use, but it counts the time only while the arena is
  // used; the arena of large trees is idle after its tree goes, and would
  // hold the tree's memory until the next large parse.
  static void GiveBack();
  // The arena the calling thread allocates from, or 0 where the heap does
  // not tell.
  static unsigned ThreadArena();

 private:
  unsigned previous_ = 0;
  bool bound_ = false;
};

}  // namespace vorm::msxml
