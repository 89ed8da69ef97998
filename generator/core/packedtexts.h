// Texts kept one after the other in blocks that never move: a report's
// written LINK texts, one per block of the report, hundreds of thousands of
// them, without an allocation and a count of their own each. Such texts
// mostly repeat the one before them up to the object's key, so each is kept
// as the length of the part it shares with the text before it and the rest.
//
// Failure: none (an allocation that fails throws std::bad_alloc).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class PackedTexts {
 public:
  // Where a reading stands: before the first text when made. A reading goes
  // from the first text on, and holds the text it read last.
  struct Cursor {
    size_t block = 0;
    size_t offset = 0;
    std::string text;
  };

  // Keeps a copy of the zero-ended `text` after the texts kept before.
  void append(const char* text);
  // The text at `cursor`, which then stands at the next; null past the last.
  // The text stays readable until the cursor reads again.
  const char* read(Cursor& cursor) const;
  // The same for a reading that comes no more behind `cursor`: the blocks it
  // has passed go.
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
  // Room for `need` more bytes in the last block.
  Block& room(size_t need);

  std::vector<Block> blocks_;
  std::string last_;  // the text appended last, which the next one shares from
  size_t count_ = 0;
  size_t taken_ = 0;  // the blocks a taking reading let go
};
