// The arena of large trees: a thread is bound to it for a large text only,
// and has its own arena back when the parse ends, also when it throws.
// Where the program's heap is not jemalloc (the sanitizer build) nothing is
// bound; in a release build of the tests, which takes jemalloc as the
// programs that run the word processor do, the arena's blocks lie in
// memory advised as huge pages.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/msxml/treeheap.h"

namespace {

using vorm::msxml::LargeTreeHeap;

// Whether the mapping that holds `block` is advised as huge pages.
bool OnHugePages(const void* block) {
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  std::ifstream maps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return false;
}

TEST(LargeTreeHeapTest, BindsTheThreadForALargeTextOnly) {
  const unsigned own = LargeTreeHeap::ThreadArena();
  const bool arena = LargeTreeHeap::Arena() != 0;
  struct Case {
    std::size_t size;
    bool large;
  } cases[] = {
      {0, false},
      {LargeTreeHeap::kLargeInput - 1, false},
      {LargeTreeHeap::kLargeInput, true},
      {std::size_t{64} << 20, true},
  };
  for (const Case& each : cases) {
    {
      const LargeTreeHeap heap(each.size);
      EXPECT_EQ(heap.bound(), each.large && arena) << each.size;
      EXPECT_EQ(LargeTreeHeap::ThreadArena(), heap.bound() ? LargeTreeHeap::Arena() : own) << each.size;
    }
    EXPECT_EQ(LargeTreeHeap::ThreadArena(), own) << each.size;
  }
}

TEST(LargeTreeHeapTest, GivesTheThreadItsArenaBackWhenTheParseThrows) {
  const unsigned own = LargeTreeHeap::ThreadArena();
  EXPECT_THROW(
      {
        const LargeTreeHeap heap(LargeTreeHeap::kLargeInput);
        throw std::runtime_error("the parse failed");
      },
      std::runtime_error);
  EXPECT_EQ(LargeTreeHeap::ThreadArena(), own);
}

TEST(LargeTreeHeapTest, TakesALargeTreesBlocksFromHugePages) {
  if (LargeTreeHeap::Arena() == 0) GTEST_SKIP() << "the program's heap is not jemalloc";
  std::unique_ptr<char[]> tree;
  {
    const LargeTreeHeap heap(LargeTreeHeap::kLargeInput);
    tree = std::make_unique<char[]>(64);
  }
  const auto other = std::make_unique<char[]>(64);
  EXPECT_TRUE(OnHugePages(tree.get()));
  EXPECT_FALSE(OnHugePages(other.get()));
  tree.reset();
  LargeTreeHeap::GiveBack();
}

}  // namespace
