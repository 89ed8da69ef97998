// Character cursors: walk a VormString one character at a time, where a
// character is as many bytes as the installed CharacterHandler says.
//
// A cursor is a handle on its user's stack around an implementation made by
// `NewCharacterCursorImpl` or `NewFieldCursorImpl` (null when no handler is
// installed; the handle then answers every operation with its default: 0,
// -1, false or nothing). The attached text is indexed once; the cursor never
// changes a character's byte length, so the index stays valid. The text must
// outlive the cursor and must not be changed by others while attached.
//
// Tests and case changes follow the "C" locale: only ASCII characters belong
// to a class and only A-Z, a-z change case.
#pragma once

#include <memory>

class CharacterHandler;
class CharacterUnit;
class VormString;
class StringWalker;

// The tests of the current character (a case change answers whether it
// changed it): name, default false.
#define VORM_CURSOR_TESTS(X)                                                                                    \
  X(isControl) X(isPrintable) X(isSpace) X(isGraphic) X(isPunctuation) X(isAlphanumeric) X(isAlpha) X(isUpper) \
  X(isLower) X(isDigit) X(isHexDigit) X(isWideControl) X(isWidePrintable) X(isWideSpace) X(isWideGraphic)     \
  X(isWidePunctuation) X(isWideAlphanumeric) X(isWideAlpha) X(isWideUpper) X(isWideLower) X(isWideDigit)      \
  X(isWideHexDigit) X(toUpper) X(toLower) X(toUpperWide) X(toLowerWide)

class CursorOperations {
 public:
  virtual ~CursorOperations();
  // True when the cursor moved to the next character (also onto the end).
  virtual bool next() = 0;
  // Compare the first byte of the current character (low 8 bits count).
  virtual bool equals(int byte) = 0;
  virtual bool equalsWide(char32_t wide) = 0;
  virtual bool isByte(int byte) = 0;
  virtual bool notEquals(int byte) = 0;
  virtual bool notEqualsWide(char32_t wide) = 0;
  virtual bool isNotByte(int byte) = 0;
  virtual char32_t currentWide() = 0;
#define VORM_DECLARE_PURE(name) virtual bool name() = 0;
  VORM_CURSOR_TESTS(VORM_DECLARE_PURE)
#undef VORM_DECLARE_PURE
  virtual int bytePosition() = 0;
  virtual int characterIndex() = 0;
  virtual void reset() = 0;
  virtual int characterLength() = 0;
  virtual char32_t currentWideValue() = 0;
  // The character's bytes, first byte in the low 8 bits.
  virtual void replaceBytes(int bytes) = 0;
  virtual void replaceWide(char32_t wide) = 0;
  virtual int textLength() = 0;
};

class CharacterCursorImpl : public CursorOperations {
 public:
  explicit CharacterCursorImpl(const CharacterHandler* handler) : handler_(handler) {}
  virtual bool getCurrent(CharacterUnit& unit) = 0;

 protected:
  const CharacterHandler* handler_;
};

class FieldCursorImpl : public CursorOperations {
 public:
  explicit FieldCursorImpl(const CharacterHandler* handler) : handler_(handler) {}
  // True when the cursor moved back one character, false at the first.
  virtual bool previous() = 0;

 protected:
  const CharacterHandler* handler_;
};

// The cursor operations over an attached VormString, shared by both kinds.
template <class Base>
class StringCursorOperations : public Base {
 public:
  explicit StringCursorOperations(const CharacterHandler* handler);
  ~StringCursorOperations() override;

  // Attaches `text`; a text attached before is let go.
  void setText(VormString& text);

  bool next() override;
  bool equals(int byte) override;
  bool equalsWide(char32_t wide) override;
  bool isByte(int byte) override;
  bool notEquals(int byte) override;
  bool notEqualsWide(char32_t wide) override;
  bool isNotByte(int byte) override;
  char32_t currentWide() override;
#define VORM_DECLARE_OVERRIDE(name) bool name() override;
  VORM_CURSOR_TESTS(VORM_DECLARE_OVERRIDE)
#undef VORM_DECLARE_OVERRIDE
  int bytePosition() override;
  int characterIndex() override;
  void reset() override;
  int characterLength() override;
  char32_t currentWideValue() override;
  void replaceBytes(int bytes) override;
  void replaceWide(char32_t wide) override;
  int textLength() override;

 protected:
  bool current(CharacterUnit& unit);
  // Replaces the current character when the unit has its byte length.
  bool replace(const CharacterUnit& unit);
  // The byte test applies to a current character of one byte.
  bool byteTest(bool (*test)(unsigned));
  bool wideTest(bool (*test)(unsigned));

  std::unique_ptr<StringWalker> walker_;
};

class StringCursorImpl : public StringCursorOperations<CharacterCursorImpl> {
 public:
  explicit StringCursorImpl(const CharacterHandler* handler) : StringCursorOperations(handler) {}
  bool getCurrent(CharacterUnit& unit) override;
  int characterCount();
  // Byte position of the first character at or after character index
  // `startIndex` whose first byte is `byte`; -1 when there is none.
  int indexOf(int byte, int startIndex);
};

class StringFieldCursorImpl : public StringCursorOperations<FieldCursorImpl> {
 public:
  explicit StringFieldCursorImpl(const CharacterHandler* handler) : StringCursorOperations(handler) {}
  bool previous() override;
};

// New implementations bound to the installed handler; null without one.
std::unique_ptr<StringCursorImpl> NewCharacterCursorImpl();
std::unique_ptr<StringFieldCursorImpl> NewFieldCursorImpl();

// Forwards every operation to an owned implementation, or answers the
// default when there is none.
template <class Impl>
class CursorForwarder : public CursorOperations {
 public:
  explicit CursorForwarder(std::unique_ptr<Impl> impl);
  ~CursorForwarder() override;

  bool next() override;
  bool equals(int byte) override;
  bool equalsWide(char32_t wide) override;
  bool isByte(int byte) override;
  bool notEquals(int byte) override;
  bool notEqualsWide(char32_t wide) override;
  bool isNotByte(int byte) override;
  char32_t currentWide() override;
#define VORM_DECLARE_OVERRIDE(name) bool name() override;
  VORM_CURSOR_TESTS(VORM_DECLARE_OVERRIDE)
#undef VORM_DECLARE_OVERRIDE
  int bytePosition() override;
  int characterIndex() override;
  void reset() override;
  int characterLength() override;
  char32_t currentWideValue() override;
  void replaceBytes(int bytes) override;
  void replaceWide(char32_t wide) override;
  int textLength() override;

 protected:
  std::unique_ptr<Impl> impl_;
};

using CharacterCursorForwarder = CursorForwarder<CharacterCursorImpl>;
using FieldCursorForwarder = CursorForwarder<FieldCursorImpl>;

class CharacterCursor : public CharacterCursorForwarder {
 public:
  explicit CharacterCursor(std::unique_ptr<StringCursorImpl> impl);

  void setText(VormString& text);
  int characterCount();
  int indexOf(int byte, int startIndex);
  bool getCurrent(CharacterUnit& unit);

 private:
  StringCursorImpl* string_;  // the same object as impl_, not owned
};

class FieldCursor : public FieldCursorForwarder {
 public:
  explicit FieldCursor(std::unique_ptr<StringFieldCursorImpl> impl);

  void setText(VormString& text);
  bool previous();

 private:
  StringFieldCursorImpl* string_;  // the same object as impl_, not owned
};
