// Texts packed one after the other in blocks of 64 KiB (a longer text gets a
// block of its own size).
#include "generator/core/packedtexts.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kBlockSize = size_t{64} * 1024;
}  // namespace

void PackedTexts::append(const char* text) {
  const size_t need = std::strlen(text) + 1;
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < need) {
    Block block;
    block.capacity = std::max(kBlockSize, need);
    block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
    blocks_.push_back(std::move(block));
  }
  Block& last = blocks_.back();
  std::memcpy(last.bytes.get() + last.used, text, need);
  last.used += need;
  ++count_;
}

const char* PackedTexts::read(Cursor& cursor) const {
  while (cursor.block < blocks_.size() && cursor.offset >= blocks_[cursor.block].used) {
    ++cursor.block;
    cursor.offset = 0;
  }
  if (cursor.block >= blocks_.size()) return nullptr;
  const char* text = blocks_[cursor.block].bytes.get() + cursor.offset;
  cursor.offset += std::strlen(text) + 1;
  return text;
}

const char* PackedTexts::take(Cursor& cursor) {
  const char* text = read(cursor);
  for (; taken_ < cursor.block && taken_ < blocks_.size(); ++taken_) blocks_[taken_] = Block{};
  return text;
}

void PackedTexts::clear() {
  blocks_.clear();
  count_ = 0;
  taken_ = 0;
}
