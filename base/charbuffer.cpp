/*
 * Keeps a text in one heap block that a single buffer owns, with null as a state apart from the
 * empty text. Assignment, reserve and clear free the old block before they allocate another, so
 * pointers into it die with the call.
 */
#include "base/charbuffer.h"

#include <cstring>

#include "base/vormstring.h"
#include "platform/win/crt.h"

CharBuffer::CharBuffer() : text_(new char[1]{}) {}

CharBuffer::CharBuffer(const char* text) { copyFrom(text); }

CharBuffer::CharBuffer(const CharBuffer& other) { copyFrom(other.text_); }

CharBuffer::CharBuffer(const VormString& text) : text_(new char[text.length() + 1]) { text.copyTo(text_); }

CharBuffer::CharBuffer(int count) : text_(new char[(count > 0 ? count : 0) + 1]{}) {}

CharBuffer::~CharBuffer() { release(); }

CharBuffer& CharBuffer::operator=(const CharBuffer& other) {
  // Without this check, release would free the very text that copyFrom is about to read.
  if (this == &other) return *this;
  release();
  copyFrom(other.text_);
  return *this;
}

bool CharBuffer::operator==(const CharBuffer& other) const {
  // strcmp must not get a null; here the pointers match only if both are null.
  if (text_ == nullptr || other.text_ == nullptr) return text_ == other.text_;
  return std::strcmp(text_, other.text_) == 0;
}

bool CharBuffer::equalsIgnoreCase(const CharBuffer& other) const {
  if (text_ == nullptr || other.text_ == nullptr) return text_ == other.text_;
  return _stricmp(text_, other.text_) == 0;
}

int CharBuffer::reserve(int count) {
  if (count <= 0) return 0;
  release();
  text_ = new char[count + 1]{};
  return 1;
}

const char* CharBuffer::clear() {
  release();
  text_ = new char[1]{};
  return text_;
}

const char* CharBuffer::c_str() const { return text_ != nullptr ? text_ : ""; }

// Counts up to the first zero byte, not the room: after reserve(10) it is 0.
int CharBuffer::length() const { return text_ != nullptr ? static_cast<int>(std::strlen(text_)) : 0; }

void CharBuffer::toVormString(VormString& target) const {
  target.clear();
  if (text_ != nullptr) target.append(text_);
}

// Overwrites text_ without freeing it, so a caller that holds a block must release it first.
void CharBuffer::copyFrom(const char* text) {
  if (text == nullptr) {
    text_ = nullptr;
    return;
  }
  size_t size = std::strlen(text) + 1;
  text_ = new char[size];
  std::memcpy(text_, text, size);
}

void CharBuffer::release() {
  delete[] text_;
  // If the next allocation throws, the destructor then deletes null, not the freed block again.
  text_ = nullptr;
}
