/*
 * Edits and searches a byte string held in one std::string. Incoming C texts pass through View,
 * which turns null into the empty text. Clipping is concentrated in insert of a C text, remove and
 * Substring; most other editing forms only work out a position and a count for these. Filling and
 * overwriting are a remove followed by an insert at the same position, and searches advance by
 * whole characters.
 */
#include "base/vormstring.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "base/charset/characterhandler.h"
#include "base/kq/patternmatch.h"
#include "base/kq/variablestring.h"

namespace {

std::string_view UpToZero(std::string_view text) {
  size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

std::string_view View(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

// The bytes of `source` from `first` on, `count` of them, clipped as the
// substring rules say.
std::string Substring(std::string_view source, int first, int count) {
  int length = static_cast<int>(source.size());
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  // substr throws for a start past the end, so this test must come before it.
  if (first > length) return std::string();
  // Comparing with the bytes left avoids a sum that could overflow: for "hello", 3 and 10 the
  // count becomes min(10, 5 - 3) = 2, giving "lo".
  count = std::min(count, length - first);
  return std::string(source.substr(first, count));
}

// The search loops advance by this value, so they end only if it is at least 1.
int StepAt(const std::string& text, int position) {
  return MaxCharacterBytes() > 1 ? vorm::base::CharacterLengthAt(text.c_str() + position) : 1;
}

}  // namespace

VormString::VormString(const char* text) : text_(View(text)) {}
VormString::VormString(const std::string& text) : text_(UpToZero(text)) {}
// The cut is made after the move, in the buffer taken over, so the bytes are not copied again.
VormString::VormString(std::string&& text) : text_(std::move(text)) { text_.resize(UpToZero(text_).size()); }
VormString::VormString(std::string_view text) : text_(UpToZero(text)) {}
VormString::VormString(int, const char* text) : text_(View(text)) {}
VormString::VormString(int) {}

// The position is not clipped here. Changing the string's length may move its buffer, so don't
// keep the pointer across such a change.
char* VormString::at(int position) { return text_.data() + position; }

void VormString::copyTo(char* buffer) const { std::memcpy(buffer, text_.c_str(), text_.size() + 1); }

// The walk takes start as the first byte of a character; starting inside one can misalign the
// steps that follow.
int VormString::indexOf(char c, int start) const {
  int length = this->length();
  for (int p = std::max(start, 0); p < length; p += StepAt(text_, p)) {
    if (text_[p] == c) return p;
  }
  return -1;
}

int VormString::indexOf(const char* text, int start) const {
  std::string_view needle = View(text);
  int length = this->length();
  if (needle.empty() || start > length) return -1;
  for (int p = std::max(start, 0); p < length; p += StepAt(text_, p)) {
    // Near the end substr gives a shorter piece, which cannot equal the needle. Searching "banana"
    // for "ana" from 2 compares "nan", then "ana", and returns 3.
    if (std::string_view(text_).substr(p, needle.size()) == needle) return p;
  }
  return -1;
}

int VormString::indexOf(const VormString& text, int start) const { return indexOf(text.c_str(), start); }

int VormString::matchPattern(const char* pattern, int start) const {
  KQ_TVariableString text;
  for (char c : text_) text.Append(c);
  KQ_TVariableString compiled;
  for (char c : View(pattern)) compiled.Append(c);
  KQ_TREPatternMatch matcher(KQ_ExactCharacterCompare, '?', '\\', '~', '*', '{', '}');
  // Without the test, the cast would turn a negative start into a huge offset.
  return matcher.Match(text, compiled, start < 0 ? 0u : static_cast<unsigned>(start));
}

int VormString::matchPattern(const VormString& pattern, int start) const { return matchPattern(pattern.c_str(), start); }

void VormString::prepend(char c) { insert(c, 0); }
void VormString::prepend(const char* text) { insert(text, 0); }
void VormString::prepend(const VormString& text) { insert(text.c_str(), 0); }

void VormString::insert(char c, int position) {
  char text[2] = {c, '\0'};
  insert(text, position);
}

void VormString::insert(const char* text, int position) {
  std::string_view piece = View(text);
  if (piece.empty()) return;
  // std::string::insert throws for a position past the end; with length 3, position 9 becomes 3
  // and the text is appended.
  position = std::clamp(position, 0, length());
  text_.insert(static_cast<size_t>(position), piece);
}

void VormString::insert(const VormString& text, int position) { insert(text.c_str(), position); }

void VormString::insertAfter(char c, int position) { insert(c, position + 1); }
void VormString::insertAfter(const char* text, int position) { insert(text, position + 1); }
void VormString::insertAfter(const VormString& text, int position) { insert(text.c_str(), position + 1); }

// A zero byte appends nothing, as inserting it does: the text holds none.
void VormString::append(char c) {
  if (c != '\0') text_.push_back(c);
}
void VormString::append(const char* text) { text_.append(View(text)); }
void VormString::append(const VormString& text) { text_.append(text.text_); }

void VormString::remove(int position, int count) {
  if (position < 0) position = 0;
  if (count <= 0 || position >= length()) return;
  count = std::min(count, length() - position);
  text_.erase(static_cast<size_t>(position), static_cast<size_t>(count));
}

void VormString::removeChar(int position) { remove(position, 1); }
// At or past the end the count is 0 or less and nothing goes; a negative position empties the
// string.
void VormString::truncateAt(int position) { remove(position, length() - std::max(position, 0)); }
void VormString::removeRange(int first, int last) { remove(first, last - first + 1); }
void VormString::removeLeading(int count) { remove(0, count); }

void VormString::retain(int first, int count) { text_ = Substring(text_, first, count); }
void VormString::retainRange(int first, int last) { retain(first, last - first + 1); }

// A position below 0 counts as 0 for the count of copies too: every byte of
// the string becomes the character and the length stays. Counting the copies
// from the negative position (length - position of them) would make a fill
// grow the string by bytes that were never in it.
void VormString::fillFrom(char c, int position) {
  if (position < 0) position = 0;
  if (position >= length()) return;
  fill(c, position, length() - position);
}

// Only the removal is clipped, not the number of copies: fill('x', 1, 5) on "abc" removes 2 bytes,
// inserts 5 and gives "axxxxx".
void VormString::fill(char c, int position, int count) {
  if (count < 1) return;
  remove(position, count);
  insert(std::string(static_cast<size_t>(count), c).c_str(), position);
}

void VormString::fillRange(char c, int first, int last) { fill(c, first, last - first + 1); }

void VormString::overwrite(int position, const char* text) {
  std::string piece(View(text));  // the text may lie inside this string
  // The removal stops at the end but the whole piece goes in: "xyz" at 2 over "abc" gives "abxyz".
  remove(position, static_cast<int>(piece.size()));
  insert(piece.c_str(), position);
}

void VormString::overwrite(int position, const VormString& text) { overwrite(position, text.c_str()); }

// The temporary is complete before text_ changes, so the text may point into this string.
void VormString::assign(const char* text) { text_ = std::string(View(text)); }

void VormString::assignFrom(const VormString& source, int position) {
  text_ = Substring(source.text_, position, source.length() - position);
}

// remove ignores a negative position, which keeps the whole text; one past the end leaves it
// empty.
void VormString::assignFrom(const char* text, int position) {
  assign(text);
  remove(0, position);
}

void VormString::assignSubstring(const char* text, int first, int count) { text_ = Substring(View(text), first, count); }

void VormString::assignSubstring(const VormString& source, int first, int count) {
  text_ = Substring(source.text_, first, count);
}

// Both ends are included: 1 to 3 of "hello" asks for 3 - 1 + 1 = 3 bytes, "ell".
void VormString::assignRange(const char* text, int first, int last) { assignSubstring(text, first, last - first + 1); }

void VormString::assignRange(const VormString& source, int first, int last) {
  assignSubstring(source, first, last - first + 1);
}

std::ostream& operator<<(std::ostream& stream, const VormString& text) { return stream << text.str(); }
