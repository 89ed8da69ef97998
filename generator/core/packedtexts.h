// Texts kept one after the other, each ended by its zero byte, in blocks
// that never move: a report's written LINK texts, one per block of the
// report, hundreds of thousands of them, without an allocation and a count
// of their own each.
//
// Failure: none (an allocation that fails throws std::bad_alloc).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class PackedTexts {
 public:
  // Where a reading stands: before the first text when made.
  struct Cursor {
    size_t block = 0;
    size_t offset = 0;
  };

  // Keeps a copy of the zero-ended `text` after the texts kept before.
  void append(const char* text);
  // The text at `cursor`, which then stands at the next; null past the last.
  const char* read(Cursor& cursor) const;
  // The same for a reading that comes no more behind `cursor`: the blocks it
  // has passed go, and with them the texts it gave before.
  const char* take(Cursor& cursor);
  size_t size() const { return count_; }
  // Lets every text and block go.
  void clear();

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t used = 0;
    size_t capacity = 0;
  };
  std::vector<Block> blocks_;
  size_t count_ = 0;
  size_t taken_ = 0;  // the blocks a taking reading let go
};
