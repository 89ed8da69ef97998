// CharBuffer: an owned, zero-terminated byte buffer for the texts that we hand
// to C interfaces or let them fill. Every copy is deep. A null buffer (no
// block at all) reads as "" but is not equal to an empty one.
#pragma once

class VormString;

class CharBuffer {
 public:
  // The empty text (a block of one zero byte), not null.
  CharBuffer();
  // A copy of the text; a null text gives a null buffer.
  CharBuffer(const char* text);
  CharBuffer(const CharBuffer& other);
  CharBuffer(const VormString& text);
  // Room for `count` bytes and a zero byte, all zero; a negative count is 0.
  explicit CharBuffer(int count);
  ~CharBuffer();

  CharBuffer& operator=(const CharBuffer& other);
  // Both null, or both texts equal byte for byte.
  bool operator==(const CharBuffer& other) const;
  bool operator!=(const CharBuffer& other) const { return !(*this == other); }
  // As ==, but letter case does not count.
  bool equalsIgnoreCase(const CharBuffer& other) const;

  // Replaces the text by `count` + 1 zero bytes; 0 (and nothing changed)
  // for a count below 1.
  int reserve(int count);
  // Makes the buffer the empty text; returns it.
  const char* clear();

  // The text, or "" when null; never null.
  const char* c_str() const;
  // The block itself, for the C interface that fills it; null when null.
  char* data() { return text_; }
  int length() const;
  // Empties `target`, then appends the text.
  void toVormString(VormString& target) const;
  bool isNull() const { return text_ == nullptr; }
  bool isEmpty() const { return text_ == nullptr || text_[0] == '\0'; }

 private:
  void copyFrom(const char* text);
  void release();

  char* text_ = nullptr;
};
