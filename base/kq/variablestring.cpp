/*
 * Keeps characters in a ring inside a buffer of whole chunks, with both ends at 0 when it is
 * empty. Reads go through Slot, which turns an index into a buffer position, and Append asks
 * Resize for room once the ring is full. When Resize replaces the buffer it lays the kept
 * characters out from the start, and pointers handed out earlier no longer hold.
 */
#include "base/kq/variablestring.h"

#include "base/kq/exception.h"

KQ_TVariableString& KQ_TVariableString::operator=(const KQ_TVariableString& other) {
  if (this == &other) return *this;
  std::uint32_t length = other.Length();
  std::vector<char> copy;
  copy.reserve(length);
  for (std::uint32_t i = 0; i < length; ++i) copy.push_back(*other[i]);
  // Resize returns early when the capacity already fits and then leaves the old ends, so both are
  // set again below.
  Resize(0, length, false);
  for (std::uint32_t i = 0; i < length; ++i) buffer_[i] = copy[i];
  first_ = length > 0 ? 1 : 0;
  last_ = length;
  return *this;
}

std::uint32_t KQ_TVariableString::Length() const {
  if (first_ == 0) return 0;
  if (first_ <= last_) return last_ - first_ + 1;
  // A wrapped run: capacity 32, first_ 30 and last_ 2 give 32 - 30 + 2 + 1 = 5 characters.
  return Capacity() - first_ + last_ + 1;
}

std::uint32_t KQ_TVariableString::Slot(std::uint32_t index) const {
  std::uint32_t position = first_ + index - 1;
  if (position >= Capacity()) position -= Capacity();
  return position;
}

void KQ_TVariableString::Append(char c) {
  std::uint32_t length = Length();
  if (length == Capacity()) Resize(length, length + 1, true);
  if (first_ == 0) {
    first_ = last_ = 1;
  } else {
    last_ = last_ + 1 > Capacity() ? 1 : last_ + 1;
  }
  buffer_[last_ - 1] = c;
}

char* KQ_TVariableString::operator[](std::uint32_t index) {
  KQ_Assert(index < Length(), Range_Error, "KQ_TDynamic<>::operator[]", KQ_IndexOutOfRange);
  return &buffer_[Slot(index)];
}

const char* KQ_TVariableString::operator[](std::uint32_t index) const {
  KQ_Assert(index < Length(), Range_Error, "KQ_TDynamic<>::operator[]", KQ_IndexOutOfRange);
  return &buffer_[Slot(index)];
}

void KQ_TVariableString::Resize(std::uint32_t keepCount, std::uint32_t newLength, bool keep) {
  // Rounds up: 1 to 32 characters take one chunk, 33 take two.
  std::uint32_t chunks = newLength == 0 ? 0 : (newLength - 1) / ChunkSize + 1;
  if (chunks * ChunkSize == Capacity()) return;
  std::vector<char> fresh(chunks * ChunkSize, '\0');
  if (keep) {
    std::uint32_t count = keepCount;
    if (count > Length()) count = Length();
    if (count > fresh.size()) count = static_cast<std::uint32_t>(fresh.size());
    // Slot works from the old ends and capacity, so this must come before the swap.
    for (std::uint32_t i = 0; i < count; ++i) fresh[i] = buffer_[Slot(i)];
    keepCount = count;
  } else {
    keepCount = 0;
  }
  buffer_.swap(fresh);
  first_ = keepCount > 0 ? 1 : 0;
  last_ = keepCount;
  if (newLength == 0) first_ = last_ = 0;
}
