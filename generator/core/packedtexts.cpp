// Texts packed one after the other in blocks of 64 KiB (a longer text gets a
// block of its own size). Each text is kept as the length of the part it
// shares with the text before it (7 bits a byte, the high bit saying that
// more follow), the rest of its bytes and a zero byte.
#include "generator/core/packedtexts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kBlockSize = size_t{64} * 1024;
constexpr unsigned char kMoreBits = 0x80;
constexpr int kBitsPerByte = 7;

// Compared eight bytes at a time: the texts share a hundred bytes or so.
size_t SharedLength(const std::string& before, const char* text, size_t length) {
  const size_t most = std::min(before.size(), length);
  size_t shared = 0;
  for (; shared + sizeof(uint64_t) <= most; shared += sizeof(uint64_t)) {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, before.data() + shared, sizeof a);
    std::memcpy(&b, text + shared, sizeof b);
    if (a != b) break;
  }
  while (shared < most && before[shared] == text[shared]) ++shared;
  return shared;
}

size_t LengthBytes(size_t length) {
  size_t bytes = 1;
  for (; length >= kMoreBits; length >>= kBitsPerByte) ++bytes;
  return bytes;
}

}  // namespace

PackedTexts::Block& PackedTexts::room(size_t need) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < need) {
    Block block;
    block.capacity = std::max(kBlockSize, need);
    block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
    blocks_.push_back(std::move(block));
  }
  return blocks_.back();
}

void PackedTexts::append(const char* text) {
  const size_t length = std::strlen(text);
  const size_t shared = SharedLength(last_, text, length);
  const size_t rest = length - shared;
  Block& block = room(LengthBytes(shared) + rest + 1);
  char* out = block.bytes.get() + block.used;
  size_t value = shared;
  for (; value >= kMoreBits; value >>= kBitsPerByte) *out++ = static_cast<char>((value & (kMoreBits - 1)) | kMoreBits);
  *out++ = static_cast<char>(value);
  std::memcpy(out, text + shared, rest + 1);
  block.used = static_cast<size_t>(out - block.bytes.get()) + rest + 1;
  last_.assign(text, length);
  ++count_;
}

const char* PackedTexts::read(Cursor& cursor) const {
  while (cursor.block < blocks_.size() && cursor.offset >= blocks_[cursor.block].used) {
    ++cursor.block;
    cursor.offset = 0;
  }
  if (cursor.block >= blocks_.size()) return nullptr;
  const char* at = blocks_[cursor.block].bytes.get() + cursor.offset;
  const char* const start = at;
  size_t shared = 0;
  for (int shift = 0;; shift += kBitsPerByte) {
    const auto byte = static_cast<unsigned char>(*at++);
    shared |= static_cast<size_t>(byte & (kMoreBits - 1)) << shift;
    if ((byte & kMoreBits) == 0) break;
  }
  const size_t rest = std::strlen(at);
  cursor.text.resize(std::min(shared, cursor.text.size()));
  cursor.text.append(at, rest);
  cursor.offset += static_cast<size_t>(at - start) + rest + 1;
  return cursor.text.c_str();
}

const char* PackedTexts::take(Cursor& cursor) {
  const char* text = read(cursor);
  for (; taken_ < cursor.block && taken_ < blocks_.size(); ++taken_) blocks_[taken_] = Block{};
  return text;
}

void PackedTexts::clear() {
  blocks_.clear();
  last_.clear();
  last_.shrink_to_fit();
  count_ = 0;
  taken_ = 0;
}
