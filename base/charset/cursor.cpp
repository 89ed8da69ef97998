/*
 * Steps through a VormString by whole characters, tests the current one and overwrites it in place
 * without changing its byte length. StringWalker keeps the position and a table of character
 * offsets; StringCursorOperations builds comparisons, class tests and case changes on it, compiled
 * once for each of the two cursor bases. CursorForwarder and the two handle classes pass calls on
 * to an implementation they own. A text has to be attached with setText first: until then there is
 * no walker and calls answer the same defaults as a handle without an implementation. Writes to
 * the text all end in StringWalker::replace, which keeps the table valid.
 */
#include "base/charset/cursor.h"

#include <new>
#include <vector>

#include "base/charset/characterhandler.h"
#include "base/kq/conversions.h"
#include "base/vormstring.h"

using namespace vorm::base;

// Walks one attached text by a table of character offsets built once: entry
// i is where character i begins, the entry after the last is the length. A
// character cut short by the end of the text ends there: the handler never
// counts the terminating zero as part of one (base/README.md).
class StringWalker {
 public:
  // With the UTF-8 handler the four bytes 61 C3 A9 62 ("aéb") give the offsets 0, 1, 3, 4, so
  // three characters. An empty text gives the single entry 0: count() is 0 and the cursor is at
  // the end from the start. Text and handler are borrowed, not owned.
  StringWalker(VormString& text, const CharacterHandler* handler) : text_(&text), handler_(handler) {
    const char* bytes = text.c_str();
    int length = text.length();
    // Worst case: one entry per byte plus the closing one, so the pushes below do not reallocate.
    offsets_.reserve(static_cast<size_t>(length) + 1);
    int p = 0;
    while (p < length) {
      offsets_.push_back(p);
      p += handler_->charLengthAt(bytes + p);
    }
    // The closing entry lets characterLength subtract neighbours for the last character too, and
    // gives position() a value at the end of the text.
    offsets_.push_back(length);
  }

  int count() const { return static_cast<int>(offsets_.size()) - 1; }
  int index() const { return index_; }
  int position() const { return offsets_[static_cast<size_t>(index_)]; }
  // Valid for k from 0 up to and including count(), where it is the text length; there is no range
  // check.
  int offset(int k) const { return offsets_[static_cast<size_t>(k)]; }
  int textLength() const { return offsets_.back(); }
  bool atEnd() const { return index_ >= count(); }
  // Asks the string for its buffer on each call instead of keeping the pointer, since a write
  // through VormString::at may leave the text with a different buffer.
  const char* bytes() const { return text_->c_str() + position(); }
  unsigned char byteAt(int at) const { return static_cast<unsigned char>(text_->c_str()[at]); }

  // Moving from the last character onto the end still answers true; the call after that answers
  // false and leaves the index at count().
  bool next() {
    if (atEnd()) return false;
    ++index_;
    return true;
  }
  // From the end this lands on the last character, so a text can be walked backwards after a full
  // forward pass.
  bool previous() {
    if (index_ == 0) return false;
    --index_;
    return true;
  }
  void reset() { index_ = 0; }
  int characterLength() const { return atEnd() ? -1 : offset(index_ + 1) - offset(index_); }

  bool current(CharacterUnit& unit) const {
    if (atEnd()) return false;
    unit.assignBytes(bytes(), characterLength());
    return true;
  }

  // Writes the unit over the current character through VormString::at, so
  // other copies of the text stay as they were.
  bool replace(const CharacterUnit& unit) {
    // At the end n is -1, which no character length equals, so the next line refuses the write.
    // Requiring equal lengths is what keeps offsets_ correct without rebuilding it.
    int n = characterLength();
    if (n != handler_->charLengthAt(unit.bytes())) return false;
    // An empty unit of matching length counts as success but writes nothing, so no zero byte gets
    // into the text.
    if (unit.isEmpty()) return true;
    int at = position();
    for (int i = 0; i < n && unit.bytes()[i] != '\0'; ++i) *text_->at(at + i) = unit.bytes()[i];
    return true;
  }

 private:
  VormString* text_;
  const CharacterHandler* handler_;
  std::vector<int> offsets_;
  int index_ = 0;
};

CursorOperations::~CursorOperations() = default;

// ---------------------------------------------------------------------------
// StringCursorOperations

namespace {

// Lets callers pass a plain char that was sign-extended: -23 becomes 0xE9 and compares equal to
// that byte of the text.
unsigned LowByte(int value) { return static_cast<unsigned>(value) & 0xFF; }

char32_t AsciiUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
char32_t AsciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

template <class Base>
StringCursorOperations<Base>::StringCursorOperations(const CharacterHandler* handler) : Base(handler) {}

// Defined here because destroying walker_ needs the complete StringWalker, which the header merely
// declares.
template <class Base>
StringCursorOperations<Base>::~StringCursorOperations() = default;

template <class Base>
void StringCursorOperations<Base>::setText(VormString& text) {
  // The new walker starts at character 0 and reads the text as it is now, so attaching the same
  // text again rebuilds the table. The handler is reached through this-> because it belongs to a
  // base that depends on the template parameter.
  walker_ = std::make_unique<StringWalker>(text, this->handler_);
}

template <class Base>
bool StringCursorOperations<Base>::current(CharacterUnit& unit) {
  return walker_ && walker_->current(unit);
}

template <class Base>
bool StringCursorOperations<Base>::replace(const CharacterUnit& unit) {
  return walker_ && walker_->replace(unit);
}

template <class Base>
bool StringCursorOperations<Base>::next() {
  return walker_ && walker_->next();
}

template <class Base>
bool StringCursorOperations<Base>::equals(int byte) {
  // Looks at the first byte alone, so the lead byte of a longer character matches too. The cast
  // keeps bytes from 0x80 up from comparing as negative numbers.
  return walker_ && !walker_->atEnd() && static_cast<unsigned char>(*walker_->bytes()) == LowByte(byte);
}

template <class Base>
bool StringCursorOperations<Base>::isByte(int byte) {
  return equals(byte);
}

template <class Base>
bool StringCursorOperations<Base>::notEquals(int byte) {
  // Not the negation of equals: with no text or at the end both answer false.
  return walker_ && !walker_->atEnd() && static_cast<unsigned char>(*walker_->bytes()) != LowByte(byte);
}

template <class Base>
bool StringCursorOperations<Base>::isNotByte(int byte) {
  return notEquals(byte);
}

template <class Base>
char32_t StringCursorOperations<Base>::currentWide() {
  CharacterUnit unit;
  if (!current(unit)) return 0;
  char32_t wide = 0;
  // The return value is not needed: for an invalid sequence the handler stores U+FFFD, and that is
  // what the caller gets.
  this->handler_->toWide(&wide, unit.bytes());
  return wide;
}

template <class Base>
char32_t StringCursorOperations<Base>::currentWideValue() {
  return currentWide();
}

template <class Base>
bool StringCursorOperations<Base>::equalsWide(char32_t wide) {
  // The end has to be ruled out first, because currentWide answers 0 there and a comparison with 0
  // would succeed.
  return walker_ && !walker_->atEnd() && currentWide() == wide;
}

template <class Base>
bool StringCursorOperations<Base>::notEqualsWide(char32_t wide) {
  return walker_ && !walker_->atEnd() && currentWide() != wide;
}

template <class Base>
bool StringCursorOperations<Base>::byteTest(bool (*test)(unsigned)) {
  // At the end the length is -1, so this check also guards the dereference below.
  if (!walker_ || walker_->characterLength() != 1) return false;
  return test(static_cast<unsigned char>(*walker_->bytes()));
}

template <class Base>
bool StringCursorOperations<Base>::wideTest(bool (*test)(unsigned)) {
  // Without the end check the test would be handed 0, which is a control character in the "C"
  // locale.
  if (!walker_ || walker_->atEnd()) return false;
  char32_t wide = currentWide();
  // The limit rejects U+FFFD as well as non-ASCII characters. With the double-byte handler the
  // value is the first byte, and lead bytes lie above 0x7F, so two-byte characters fail here too.
  return wide < 0x80 && test(static_cast<unsigned>(wide));
}

// clang-format off
template <class Base> bool StringCursorOperations<Base>::isControl() { return byteTest(AsciiIsControl); }
template <class Base> bool StringCursorOperations<Base>::isPrintable() { return byteTest(AsciiIsPrint); }
template <class Base> bool StringCursorOperations<Base>::isSpace() { return byteTest(AsciiIsSpace); }
template <class Base> bool StringCursorOperations<Base>::isGraphic() { return byteTest(AsciiIsGraph); }
template <class Base> bool StringCursorOperations<Base>::isPunctuation() { return byteTest(AsciiIsPunct); }
template <class Base> bool StringCursorOperations<Base>::isAlphanumeric() { return byteTest(AsciiIsAlnum); }
template <class Base> bool StringCursorOperations<Base>::isAlpha() { return byteTest(AsciiIsAlpha); }
template <class Base> bool StringCursorOperations<Base>::isUpper() { return byteTest(AsciiIsUpper); }
template <class Base> bool StringCursorOperations<Base>::isLower() { return byteTest(AsciiIsLower); }
template <class Base> bool StringCursorOperations<Base>::isDigit() { return byteTest(AsciiIsDigit); }
template <class Base> bool StringCursorOperations<Base>::isHexDigit() { return byteTest(AsciiIsHexDigit); }
// The wide tests refuse by value, the byte tests above by length: "é" in UTF-8 (C3 A9) fails
// isAlpha because it has two bytes, and isWideAlpha because 0xE9 is not below 0x80.
template <class Base> bool StringCursorOperations<Base>::isWideControl() { return wideTest(AsciiIsControl); }
template <class Base> bool StringCursorOperations<Base>::isWidePrintable() { return wideTest(AsciiIsPrint); }
template <class Base> bool StringCursorOperations<Base>::isWideSpace() { return wideTest(AsciiIsSpace); }
template <class Base> bool StringCursorOperations<Base>::isWideGraphic() { return wideTest(AsciiIsGraph); }
template <class Base> bool StringCursorOperations<Base>::isWidePunctuation() { return wideTest(AsciiIsPunct); }
template <class Base> bool StringCursorOperations<Base>::isWideAlphanumeric() { return wideTest(AsciiIsAlnum); }
template <class Base> bool StringCursorOperations<Base>::isWideAlpha() { return wideTest(AsciiIsAlpha); }
template <class Base> bool StringCursorOperations<Base>::isWideUpper() { return wideTest(AsciiIsUpper); }
template <class Base> bool StringCursorOperations<Base>::isWideLower() { return wideTest(AsciiIsLower); }
template <class Base> bool StringCursorOperations<Base>::isWideDigit() { return wideTest(AsciiIsDigit); }
template <class Base> bool StringCursorOperations<Base>::isWideHexDigit() { return wideTest(AsciiIsHexDigit); }
// clang-format on

template <class Base>
bool StringCursorOperations<Base>::toUpper() {
  // Passing this test also proves that a text is attached and the current character is one byte
  // long, which the dereference below relies on.
  if (!isLower()) return false;
  char upper = static_cast<char>(AsciiUpper(static_cast<unsigned char>(*walker_->bytes())));
  CharacterUnit unit;
  unit.assignBytes(&upper, 1);
  return replace(unit);
}

template <class Base>
bool StringCursorOperations<Base>::toLower() {
  if (!isUpper()) return false;
  char lower = static_cast<char>(AsciiLower(static_cast<unsigned char>(*walker_->bytes())));
  CharacterUnit unit;
  unit.assignBytes(&lower, 1);
  return replace(unit);
}

template <class Base>
bool StringCursorOperations<Base>::toUpperWide() {
  // Answers false for anything but a-z, so the unit built below holds an ASCII letter and fits the
  // one being replaced.
  if (!isWideLower()) return false;
  return replace(CharacterUnit(AsciiUpper(currentWide())));
}

template <class Base>
bool StringCursorOperations<Base>::toLowerWide() {
  if (!isWideUpper()) return false;
  return replace(CharacterUnit(AsciiLower(currentWide())));
}

template <class Base>
int StringCursorOperations<Base>::bytePosition() {
  // At the end this is the text length; -1 means that no text is attached.
  return walker_ ? walker_->position() : -1;
}

template <class Base>
int StringCursorOperations<Base>::characterIndex() {
  return walker_ ? walker_->index() : -1;
}

template <class Base>
void StringCursorOperations<Base>::reset() {
  if (walker_) walker_->reset();
}

template <class Base>
int StringCursorOperations<Base>::characterLength() {
  // -1 stands for two cases: no text attached, or the cursor at the end.
  return walker_ ? walker_->characterLength() : -1;
}

template <class Base>
void StringCursorOperations<Base>::replaceBytes(int bytes) {
  char buffer[CharacterUnit::MaxBytes + 1] = {};
  // Unpacks low byte first whatever the machine's byte order: 0xA9C3 becomes C3 A9, the UTF-8 form
  // of "é". The fifth byte of the buffer stays zero, so the handler finds a terminator even after
  // four used bytes.
  for (int i = 0; i < CharacterUnit::MaxBytes; ++i) buffer[i] = static_cast<char>((static_cast<unsigned>(bytes) >> (8 * i)) & 0xFF);
  CharacterUnit unit;
  unit.assignBytes(buffer, this->handler_->charLengthAt(buffer));
  // The result is dropped: when the lengths differ or the cursor is at the end, the text stays as
  // it was and the caller is not told.
  replace(unit);
}

template <class Base>
void StringCursorOperations<Base>::replaceWide(char32_t wide) {
  char buffer[CharacterUnit::MaxBytes + 1] = {};
  int n = this->handler_->toMultiByte(buffer, wide);
  CharacterUnit unit;
  // A value without a multibyte form gives -1 and puts no bytes in the unit. One of another length
  // is refused by replace: U+00E9 takes two bytes in UTF-8 and cannot go over "a".
  if (n > 0) unit.assignBytes(buffer, n);
  replace(unit);
}

template <class Base>
int StringCursorOperations<Base>::textLength() {
  return walker_ ? walker_->textLength() : -1;
}

// The member definitions live in this file, so both versions used elsewhere must be instantiated
// here or they would not link.
template class StringCursorOperations<CharacterCursorImpl>;
template class StringCursorOperations<FieldCursorImpl>;

bool StringCursorImpl::getCurrent(CharacterUnit& unit) { return current(unit); }

int StringCursorImpl::characterCount() { return walker_ ? walker_->count() : -1; }

int StringCursorImpl::indexOf(int byte, int startIndex) {
  if (!walker_) return -1;
  // Takes a character index but answers a byte position: in "aéb" as UTF-8, searching for "b" from
  // 0 gives 3, not 2. A negative start counts as 0, one past the end finds nothing, and the cursor
  // does not move. Trail bytes are skipped, so in code page 932 the 5C inside 83 5C is not taken
  // for a backslash.
  for (int k = startIndex < 0 ? 0 : startIndex; k < walker_->count(); ++k) {
    int at = walker_->offset(k);
    if (walker_->byteAt(at) == LowByte(byte)) return at;
  }
  return -1;
}

bool StringFieldCursorImpl::previous() { return walker_ && walker_->previous(); }

std::unique_ptr<StringCursorImpl> NewCharacterCursorImpl() {
  CharacterHandler* handler = GetCharacterHandler();
  if (handler == nullptr) return nullptr;
  // Null can therefore mean no handler or no memory; the handles accept either.
  return std::unique_ptr<StringCursorImpl>(new (std::nothrow) StringCursorImpl(handler));
}

std::unique_ptr<StringFieldCursorImpl> NewFieldCursorImpl() {
  CharacterHandler* handler = GetCharacterHandler();
  if (handler == nullptr) return nullptr;
  return std::unique_ptr<StringFieldCursorImpl>(new (std::nothrow) StringFieldCursorImpl(handler));
}

// ---------------------------------------------------------------------------
// Handles

template <class Impl>
CursorForwarder<Impl>::CursorForwarder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Deleting through the Impl base destroys the whole derived implementation, since the destructor
// of CursorOperations is virtual.
template <class Impl>
CursorForwarder<Impl>::~CursorForwarder() = default;

// Both lists arrive with their own parentheses and are pasted after the name, giving for example
// impl_->equals (byte).
#define VORM_FORWARD(type, name, parameters, arguments, fallback)                         \
  template <class Impl>                                                                   \
  type CursorForwarder<Impl>::name parameters {                                           \
    return impl_ ? impl_->name arguments : fallback;                                      \
  }
// The fallbacks must stay equal to what StringCursorOperations answers without a text, so callers
// need not tell the two states apart.
VORM_FORWARD(bool, next, (), (), false)
VORM_FORWARD(bool, equals, (int byte), (byte), false)
VORM_FORWARD(bool, equalsWide, (char32_t wide), (wide), false)
VORM_FORWARD(bool, isByte, (int byte), (byte), false)
VORM_FORWARD(bool, notEquals, (int byte), (byte), false)
VORM_FORWARD(bool, notEqualsWide, (char32_t wide), (wide), false)
VORM_FORWARD(bool, isNotByte, (int byte), (byte), false)
VORM_FORWARD(char32_t, currentWide, (), (), 0)
VORM_FORWARD(char32_t, currentWideValue, (), (), 0)
VORM_FORWARD(int, bytePosition, (), (), -1)
VORM_FORWARD(int, characterIndex, (), (), -1)
VORM_FORWARD(int, characterLength, (), (), -1)
VORM_FORWARD(int, textLength, (), (), -1)
#define VORM_FORWARD_TEST(name) VORM_FORWARD(bool, name, (), (), false)
VORM_CURSOR_TESTS(VORM_FORWARD_TEST)
#undef VORM_FORWARD_TEST
#undef VORM_FORWARD

template <class Impl>
void CursorForwarder<Impl>::reset() {
  // The operations without a result are written out, as the macro needs a fallback value to
  // return.
  if (impl_) impl_->reset();
}

template <class Impl>
void CursorForwarder<Impl>::replaceBytes(int bytes) {
  if (impl_) impl_->replaceBytes(bytes);
}

template <class Impl>
void CursorForwarder<Impl>::replaceWide(char32_t wide) {
  if (impl_) impl_->replaceWide(wide);
}

template class CursorForwarder<CharacterCursorImpl>;
template class CursorForwarder<FieldCursorImpl>;

// The base starts out with null on purpose: it is initialized before string_, so moving impl into
// it would leave impl.get() null. The pointer is taken first and ownership moves in the body.
// string_ exists because setText, characterCount and indexOf are not part of the
// CharacterCursorImpl interface.
CharacterCursor::CharacterCursor(std::unique_ptr<StringCursorImpl> impl)
    : CharacterCursorForwarder(nullptr), string_(impl.get()) {
  impl_ = std::move(impl);
}

void CharacterCursor::setText(VormString& text) {
  if (string_ != nullptr) string_->setText(text);
}

int CharacterCursor::characterCount() { return string_ != nullptr ? string_->characterCount() : -1; }

int CharacterCursor::indexOf(int byte, int startIndex) {
  return string_ != nullptr ? string_->indexOf(byte, startIndex) : -1;
}

// When this answers false the unit keeps its earlier contents.
bool CharacterCursor::getCurrent(CharacterUnit& unit) { return impl_ ? impl_->getCurrent(unit) : false; }

// Same order as in CharacterCursor: take the raw pointer, then move ownership.
FieldCursor::FieldCursor(std::unique_ptr<StringFieldCursorImpl> impl)
    : FieldCursorForwarder(nullptr), string_(impl.get()) {
  impl_ = std::move(impl);
}

void FieldCursor::setText(VormString& text) {
  if (string_ != nullptr) string_->setText(text);
}

bool FieldCursor::previous() { return impl_ && impl_->previous(); }
