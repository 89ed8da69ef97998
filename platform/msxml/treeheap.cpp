// The arena of large trees (treeheap.h).
//
// libxml2 gives every node, attribute and text of a page a block of its own:
// a page of 14 MB becomes a tree of some 150 MB, tens of thousands of 4 KB
// pages of memory touched for the first time while the parse writes them.
// On a virtual machine each such first touch costs 12-27 µs, more than the
// parse's own work on the page. Huge pages (2 MB) take one fault where there
// were 512. The whole heap on huge pages would raise every run's memory,
// since partly used huge pages are held whole; so only a large parse takes
// them, from a jemalloc arena of its own:
// - the arena is made once, with extent hooks that wrap jemalloc's default
//   ones (read from arena 0) and advise each new mapping MADV_HUGEPAGE,
//   aligned to 2 MB where it is that large, so that the kernel backs it
//   with huge pages on first touch (the system's transparent huge pages set
//   to "madvise", the usual setting, is enough); the arena's own records,
//   mapped while it is made, stay on ordinary pages;
// - while a large text is parsed the thread is bound to it (thread.arena),
//   and its thread cache is flushed on both sides, so that the tree's blocks
//   come from the arena and no block of the arena is handed out afterwards
//   to other work of the thread;
// - the tree's blocks go back to the arena wherever they are freed, and
//   when a large tree goes the arena's unused pages go back to the system.
//
// The rest of the program no longer fills the tree's blocks into the gaps
// of its own arena, nor takes the blocks the page's passes free from the
// tree: a page of 20,000 review comments is made in about an eighth less
// time with two thirds fewer page faults, and peaks some 6% higher (a page
// of 4,000 under 1 MB higher).
//
// jemalloc is linked only into the programs that run the word processor
// (vorm_word_processor_heap in cmake/Vorm.cmake); the sanitizer and fuzzing
// builds and the test programs keep the C library's or the sanitizers' heap,
// and this server is also loaded by programs that do not link jemalloc.
// mallctl is therefore declared weak: where no loaded object defines it,
// it is null and every parse takes the ordinary heap, as it does when any
// step of making or binding the arena is refused. jemalloc's header is read
// only for its types and declarations.
#include "platform/msxml/treeheap.h"

#include <jemalloc/jemalloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <string>

#pragma weak mallctl

namespace vorm::msxml {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool HeapControl() { return &mallctl != nullptr; }

// jemalloc's default hooks, which ours pass everything to.
extent_hooks_t* g_defaults = nullptr;
// Whether the arena is being made: the mapping taken then holds the arena's
// own records, a megabyte or less, which stay on ordinary pages.
std::atomic<bool> g_making{false};

void* AllocateHuge(extent_hooks_t*, void* address, std::size_t size, std::size_t alignment, bool* zero,
                   bool* commit, unsigned arena) {
  if (!address && size >= kHugePage && alignment < kHugePage) alignment = kHugePage;
  void* mapped = g_defaults->alloc(g_defaults, address, size, alignment, zero, commit, arena);
  // A refused advice leaves ordinary pages: the memory is as good.
  if (mapped && !g_making.load(std::memory_order_relaxed)) ::madvise(mapped, size, MADV_HUGEPAGE);
  return mapped;
}

// Whether the system's transparent huge pages are turned off: an arena of
// its own would then cost memory and give nothing.
bool HugePagesOff() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  return !std::getline(setting, text) || text.find("[never]") != std::string::npos;
}

// Makes the arena; 0 when the heap is not jemalloc or refuses.
unsigned MakeArena() {
  if (!HeapControl() || HugePagesOff()) return 0;
  std::size_t length = sizeof g_defaults;
  if (mallctl("arena.0.extent_hooks", &g_defaults, &length, nullptr, 0) != 0 || !g_defaults) return 0;
  // jemalloc reads the hooks from here for the arena's whole life.
  static extent_hooks_t hooks = *g_defaults;
  hooks.alloc = &AllocateHuge;
  extent_hooks_t* ours = &hooks;
  unsigned arena = 0;
  length = sizeof arena;
  g_making = true;
  const bool made = mallctl("arenas.create", &arena, &length, &ours, sizeof ours) == 0;
  g_making = false;
  return made ? arena : 0;
}

// Binds the calling thread to `arena`, its cache emptied first. The flush
// fails only for a thread without a cache, which has nothing to empty.
bool BindThread(unsigned arena) {
  static_cast<void>(mallctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0));
  return mallctl("thread.arena", nullptr, nullptr, &arena, sizeof arena) == 0;
}

}  // namespace

unsigned LargeTreeHeap::Arena() {
  static const unsigned arena = MakeArena();
  return arena;
}

void LargeTreeHeap::GiveBack() {
  const unsigned arena = Arena();
  if (arena == 0) return;
  const std::string name = "arena." + std::to_string(arena) + ".purge";
  static_cast<void>(mallctl(name.c_str(), nullptr, nullptr, nullptr, 0));
}

unsigned LargeTreeHeap::ThreadArena() {
  if (!HeapControl()) return 0;
  unsigned arena = 0;
  std::size_t length = sizeof arena;
  return mallctl("thread.arena", &arena, &length, nullptr, 0) == 0 ? arena : 0;
}

LargeTreeHeap::LargeTreeHeap(std::size_t inputSize) {
  if (inputSize < kLargeInput) return;
  const unsigned arena = Arena();
  if (arena == 0) return;
  std::size_t length = sizeof previous_;
  if (mallctl("thread.arena", &previous_, &length, nullptr, 0) != 0) return;
  bound_ = BindThread(arena);
}

LargeTreeHeap::~LargeTreeHeap() {
  if (bound_) BindThread(previous_);
}

}  // namespace vorm::msxml
