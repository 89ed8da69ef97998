// VormString: the add-in's value string. A byte string in the process code
// page, passed by value everywhere and held in the containers.
//
// Positions and counts are byte offsets. Every operation clips positions the
// same way (see the comments below), so callers may pass positions outside
// the string without harm; only `indexOf` knows about multibyte characters.
// The text never holds a zero byte of its own: texts are cut at their first
// zero byte when they come in.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

class VormString {
 public:
  VormString() = default;
  VormString(const char* text);  // null gives the empty string
  VormString(const std::string& text);
  VormString(std::string&& text);  // takes the text's buffer
  VormString(std::string_view text);
  // The length is not consulted: the text is taken up to its zero byte.
  VormString(int length, const char* text);
  // The empty string whatever the value.
  explicit VormString(int);
  // A single character is not a string: without this, 'x' would silently
  // become the empty string through the integer constructor.
  VormString(char) = delete;

  operator const char*() const { return text_.c_str(); }
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }

  int length() const { return static_cast<int>(text_.size()); }
  bool isEmpty() const { return text_.empty(); }
  // Pointer to the byte at `position` (0 to length) of this string's own
  // buffer; writing through it changes this string only.
  char* at(int position);
  // Copies the bytes and a zero byte; `buffer` holds length() + 1 bytes.
  void copyTo(char* buffer) const;

  // First position at or after `start` where the character or text begins, or
  // -1. Steps over whole characters of the process code page, so a match is
  // only found where a character begins. A negative start counts as 0. The
  // empty text is never found (-1): callers test for it before they search.
  int indexOf(char c, int start = 0) const;
  int indexOf(const char* text, int start = 0) const;
  int indexOf(const VormString& text, int start = 0) const;
  // Position of the first match of the wildcard pattern (? any character,
  // * repeats, {..} sets, ~ negates, \ escapes) at or after `start`, or -1.
  int matchPattern(const char* pattern, int start = 0) const;
  int matchPattern(const VormString& pattern, int start = 0) const;

  // Insertion: a position below 0 counts as 0, beyond the length as the
  // length. A null or empty text changes nothing.
  void prepend(char c);
  void prepend(const char* text);
  void prepend(const VormString& text);
  void insert(char c, int position);
  void insert(const char* text, int position);
  void insert(const VormString& text, int position);
  void insertAfter(char c, int position);
  void insertAfter(const char* text, int position);
  void insertAfter(const VormString& text, int position);
  void append(char c);
  void append(const char* text);
  void append(const VormString& text);

  // Removal: a position below 0 counts as 0; nothing happens for a count of 0
  // or less or a position at or beyond the length; a count reaching past the
  // end stops at the end.
  void removeChar(int position);
  void truncateAt(int position);
  void remove(int position, int count);
  void removeRange(int first, int last);
  void removeLeading(int count);

  // Substrings: a first position below 0 counts as 0, a negative count as 0, a
  // count past the end is cut at the end, a first position beyond the length
  // gives the empty string.
  void retain(int first, int count);
  void retainRange(int first, int last);

  void fillFrom(char c, int position);
  void fill(char c, int position, int count);
  void fillRange(char c, int first, int last);
  // Replaces as many bytes at `position` as the text has by the text.
  void overwrite(int position, const char* text);
  void overwrite(int position, const VormString& text);

  void assign(const char* text);
  void assignFrom(const VormString& source, int position);
  void assignFrom(const char* text, int position);
  void assignSubstring(const char* text, int first, int count);
  void assignSubstring(const VormString& source, int first, int count);
  void assignRange(const char* text, int first, int last);
  void assignRange(const VormString& source, int first, int last);
  void clear() { text_.clear(); }

  // Byte-for-byte comparisons (case counts). Without them two strings would
  // be compared as pointers through the conversion to a C text. (!= and the
  // reversed forms follow from these.)
  friend bool operator==(const VormString& a, const VormString& b) { return a.text_ == b.text_; }
  friend bool operator==(const VormString& a, const char* b) { return a.text_ == (b != nullptr ? b : ""); }

 private:
  std::string text_;
};

std::ostream& operator<<(std::ostream& stream, const VormString& text);
