// KQ_TVariableString: the container library's growable character string,
// the storage of the pattern matcher's text and pattern. It grows by chunks
// of 32 characters and is not zero-terminated.
#pragma once

#include <cstdint>
#include <vector>

class KQ_TVariableString {
 public:
  static constexpr std::uint32_t ChunkSize = 32;

  KQ_TVariableString() = default;
  KQ_TVariableString(const KQ_TVariableString& other) { *this = other; }
  KQ_TVariableString& operator=(const KQ_TVariableString& other);

  void Append(char c);
  std::uint32_t Length() const;
  // Pointer to character `index`; an index at or past the length throws
  // Range_Error.
  char* operator[](std::uint32_t index);
  const char* operator[](std::uint32_t index) const;
  // Makes room for `newLength` characters in whole chunks; with `keep` the
  // first `keepCount` characters stay (at the start of the new buffer).
  void Resize(std::uint32_t keepCount, std::uint32_t newLength, bool keep);

 private:
  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(buffer_.size()); }
  std::uint32_t Slot(std::uint32_t index) const;

  // The characters form a ring from first_ to last_ (1-based; 0 when empty).
  std::vector<char> buffer_;
  std::uint32_t first_ = 0;
  std::uint32_t last_ = 0;
};
