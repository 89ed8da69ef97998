// Message texts of an adapter: the framework's message numbers, the inserts
// that go into a text, and the formatter with the Windows message syntax
// ("%1", "%2!u!", "%1!x!").
//
// Formatting never fails: an insert number with no insert given, or a type
// between exclamation marks that is not closed, stays in the text as
// written, so a wrong message still reads. Only an empty format gives an
// empty text. A message number without a text gives an empty text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com/comdef.h"

// The framework's messages, in the string table of every adapter (resources.h
// gives their texts).
constexpr unsigned long kFRWMsgComError = 501;             // "Internal COM error. 0x%1!x!: %2"
constexpr unsigned long kFRWMsgUndefinedException = 502;   // "Undefined exception code"
constexpr unsigned long kFRWMsgWithContext = 503;          // "%1 -\n%2"
constexpr unsigned long kFRWMsgCannotSaveGraphic = 504;    // "Cannot save graphic"
constexpr unsigned long kFRWMsgParsingError = 512;         // "Parsing error"
constexpr unsigned long kFRWMsgSyntaxError = 513;          // "Syntax Error"
constexpr unsigned long kFRWMsgGenericError = 514;         // "Generic error occurred"
constexpr unsigned long kFRWMsgCannotLocate = 515;         // "Cannot locate artifact %1"
constexpr unsigned long kFRWMsgWrongPath = 516;            // "Wrong Path specified"
constexpr unsigned long kFRWMsgTypeRegistration = 517;     // "Error during type registration occurred"
constexpr unsigned long kFRWMsgAbstractType = 518;         // "Cannot create instance of abstract type %1"

// One insert of a message: a 32-bit number (for "%1!u!", "%1!x!", "%1!d!")
// or a text (for "%1" and "%1!s!"). Wide texts are converted to the process
// code page; a null text is empty.
class FRWInsert {
 public:
  FRWInsert(const char* text) : text_(text ? text : "") {}
  FRWInsert(const std::string& text) : text_(text) {}
  FRWInsert(const OLECHAR* text);
  FRWInsert(const std::u16string& text);
  FRWInsert(const _bstr_t& text);
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                          !std::is_same_v<T, char16_t>,
                                      int> = 0>
  FRWInsert(T number) : number_(static_cast<std::uint32_t>(number)), isNumber_(true) {}

  bool IsNumber() const { return isNumber_; }
  std::uint32_t Number() const { return number_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::uint32_t number_ = 0;
  bool isNumber_ = false;
};

using FRWInserts = std::span<const FRWInsert>;

// Formats `format` with the inserts in order ("%1" is the first).
std::u16string FRWFormatMessageWith(std::u16string_view format, FRWInserts inserts);
template <class... I>
std::u16string FRWFormatMessage(std::u16string_view format, const I&... inserts) {
  const std::array<FRWInsert, sizeof...(I)> list{FRWInsert(inserts)...};
  return FRWFormatMessageWith(format, list);
}
// The same in the process code page.
std::string FRWFormatNarrowMessage(std::string_view format, FRWInserts inserts);

// The text of a message of the adapter's string table (resources.h says
// which table answers); empty when there is none.
std::u16string FRWLoadMessage(unsigned long id);
std::u16string FRWFormatResourceMessageWith(unsigned long id, FRWInserts inserts);
template <class... I>
std::u16string FRWFormatResourceMessage(unsigned long id, const I&... inserts) {
  const std::array<FRWInsert, sizeof...(I)> list{FRWInsert(inserts)...};
  return FRWFormatResourceMessageWith(id, list);
}

// A formatted text kept as a value, with its form in the process code page
// made on request and kept; the adapters build their trace lines with it.
class FRWFormattedMessage {
 public:
  template <class... I>
  explicit FRWFormattedMessage(const OLECHAR* format, const I&... inserts)
      : text_(format ? FRWFormatMessage(std::u16string_view(format), inserts...) : std::u16string()) {}

  const std::u16string& Text() const { return text_; }
  const OLECHAR* c_str() const { return text_.c_str(); }
  // Empty for an empty text, never null.
  const char* Ansi() const;

 private:
  std::u16string text_;
  mutable _bstr_t ansi_;
};
