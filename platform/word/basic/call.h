// One wdCommandDispatch call as a command sees it: its positional and
// named arguments, read and written within what the caller gave, and its
// result. Internal to WordBasic.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/word/basic/operand.h"

namespace vorm::word::basic {

// A command refused: its result code and why.
class CommandRefused : public std::runtime_error {
 public:
  CommandRefused(int16_t code, const std::string& why) : std::runtime_error(why), code_(code) {}
  int16_t code() const { return code_; }

 private:
  int16_t code_;
};

[[noreturn]] void Refuse(int16_t code, const std::string& why);

class Call {
 public:
  Call(uint16_t command, int16_t dialogOptions, int16_t count, WordOperand* arguments, WordOperand* result);

  uint16_t command() const { return command_; }
  int16_t dialogOptions() const { return dialogOptions_; }

  // Positional arguments, in order.
  size_t positionalCount() const { return positional_.size(); }
  // Refuses with kBadArgument unless there are between min and max.
  void expectPositional(size_t min, size_t max) const;
  int32_t number(size_t i) const;
  std::string text(size_t i) const;

  // Named arguments: refuses with kBadArgument when one is not in `known`.
  void allowNamed(std::initializer_list<uint16_t> known) const;
  bool has(uint16_t argument) const { return find(argument) != nullptr; }
  bool isSet(uint16_t argument) const;  // given with mode 1
  bool isGet(uint16_t argument) const;  // given with mode 2
  // The value a named argument carries (mode 1, or mode 2's starting value).
  int32_t namedNumber(uint16_t argument) const;
  double namedDouble(uint16_t argument) const;
  std::string namedText(uint16_t argument) const;
  // Writes a value back into a mode-2 argument (as its kind; a text within
  // its buffer's capacity).
  void putNamed(uint16_t argument, double value);
  void putNamedText(uint16_t argument, const std::string& value);

  // The result: whether the caller asked for one, and writing it.
  bool wantsResult() const { return result_ != nullptr && KindOf(*result_) != kKindNone; }
  void setResult(int32_t value);
  void setResultText(const std::string& value);

 private:
  const WordOperand* find(uint16_t argument) const;
  WordOperand* find(uint16_t argument);

  uint16_t command_;
  int16_t dialogOptions_;
  std::vector<WordOperand*> positional_;
  std::vector<WordOperand*> named_;
  WordOperand* result_;
};

// Copies `text` into a caller's buffer of `capacity` bytes, the terminating
// zero included. A text that does not fit is refused (kResultTooLong) and
// the buffer left empty: a cut text would pass for the whole.
void CopyToBuffer(char* buffer, size_t capacity, const std::string& text);

}  // namespace vorm::word::basic
