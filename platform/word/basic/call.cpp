/*
 * Sorts the raw operands of one command call into positional and named ones, then lets the command
 * read them and write its answers back. The constructor checks kinds, modes and read-back buffers
 * once, and the later methods rely on that. Call keeps pointers to the caller's operands, not
 * copies, so these must outlive it. Values go back only into arguments given for reading and into
 * the result. Every refusal goes through Refuse, which throws CommandRefused; DispatchCommand
 * turns that into a result code.
 */
#include "platform/word/basic/call.h"

#include <cmath>
#include <cstring>

namespace vorm::word::basic {

namespace {

// A WordBasic text is at most this long; a positional text without its
// terminating zero within it is refused rather than read on.
constexpr size_t kMaxText = 65280;

std::string ReadText(const WordOperand& o, size_t limit) {
  if (KindOf(o) != kKindText) Refuse(kBadArgument, "a text argument was expected");
  if (!o.value.text) Refuse(kBadArgument, "a text argument is a null pointer");
  const size_t n = strnlen(o.value.text, limit);
  // Reaching the limit is an error only for a text that should end with a zero. A text with its
  // own length may stop there: a length of 3 on "abcdef" gives "abc".
  if (n == limit && limit == kMaxText) Refuse(kBadArgument, "a text argument has no end within 65280 bytes");
  return std::string(o.value.text, n);
}

double NumberOf(const WordOperand& o) {
  switch (KindOf(o)) {
    case kKindShort: return o.value.shortValue;
    case kKindLong: return o.value.longValue;
    case kKindDouble: return o.value.doubleValue;
    default: Refuse(kBadArgument, "a number argument was expected");
  }
}

// The operand's own kind decides the form: 2.5 is stored as 3 in a short or long, since halves
// round away from zero, and as 2.5 in a double.
void PutNumber(WordOperand& o, double value) {
  switch (KindOf(o)) {
    case kKindShort: o.value.shortValue = static_cast<int16_t>(std::lround(value)); break;
    case kKindLong: o.value.longValue = static_cast<int32_t>(std::lround(value)); break;
    case kKindDouble: o.value.doubleValue = value; break;
    default: Refuse(kBadArgument, "a number argument was expected");
  }
}

}  // namespace

void Refuse(int16_t code, const std::string& why) { throw CommandRefused(code, why); }

void CopyToBuffer(char* buffer, size_t capacity, const std::string& text) {
  if (!buffer || capacity == 0) return;
  // The terminating zero needs a byte too: a buffer of 8 takes 7 bytes of text, and a text of 8 is
  // refused.
  if (text.size() >= capacity) {
    buffer[0] = '\0';
    Refuse(kResultTooLong, "a text of " + std::to_string(text.size()) + " bytes does not fit a buffer of " +
                               std::to_string(capacity) + " bytes");
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

Call::Call(uint16_t command, int16_t dialogOptions, int16_t count, WordOperand* arguments, WordOperand* result)
    : command_(command), dialogOptions_(dialogOptions), result_(result) {
  if (count < 0) Refuse(kBadArgument, "a negative argument count");
  if (count > 0 && !arguments) Refuse(kBadArgument, "arguments are counted but not given");
  for (int16_t i = 0; i < count; ++i) {
    WordOperand& o = arguments[i];
    const uint16_t kind = KindOf(o);
    // An argument must have a real kind, whereas the result may have kKindNone, which means that
    // no answer is wanted.
    if (kind < kKindShort || kind > kKindText) Refuse(kBadArgument, "argument " + std::to_string(i + 1) + " has no kind");
    const uint16_t mode = ModeOf(o);
    if (mode == kModePositional) {
      if (o.argument != 0) Refuse(kBadArgument, "a named argument without a mode");
      positional_.push_back(&o);
    } else {
      if (mode != kModeSet && mode != kModeGet) Refuse(kBadArgument, "argument " + std::to_string(i + 1) + " has an unknown mode");
      if (o.argument == 0) Refuse(kBadArgument, "a named argument without its number");
      // Checked before the command runs, so that it does not change the document and only then
      // find that there is nowhere to put the text.
      if (mode == kModeGet && kind == kKindText && (!o.value.text || o.bufferSize == 0))
        Refuse(kBadArgument, "a text to read back has no buffer");
      named_.push_back(&o);
    }
  }
  if (result_ && KindOf(*result_) == kKindText && (!result_->value.text || result_->bufferSize == 0))
    Refuse(kBadResult, "a text result has no buffer");
}

void Call::expectPositional(size_t min, size_t max) const {
  if (positional_.size() < min || positional_.size() > max)
    Refuse(kBadArgument, "command " + std::to_string(command_) + " takes " +
                             (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                             " arguments, not " + std::to_string(positional_.size()));
}

int32_t Call::number(size_t i) const {
  if (i >= positional_.size()) Refuse(kBadArgument, "an argument is missing");
  return static_cast<int32_t>(std::lround(NumberOf(*positional_[i])));
}

std::string Call::text(size_t i) const {
  if (i >= positional_.size()) Refuse(kBadArgument, "an argument is missing");
  return ReadText(*positional_[i], kMaxText);
}

// An empty list refuses every named argument, which is how NoNamed uses it.
void Call::allowNamed(std::initializer_list<uint16_t> known) const {
  for (const WordOperand* o : named_) {
    bool ok = false;
    for (uint16_t k : known) ok = ok || k == o->argument;
    if (!ok)
      Refuse(kBadArgument, "command " + std::to_string(command_) + " has no named argument " + std::to_string(o->argument));
  }
}

// When the same number is given twice, the first one counts.
const WordOperand* Call::find(uint16_t argument) const {
  for (const WordOperand* o : named_)
    if (o->argument == argument) return o;
  return nullptr;
}

WordOperand* Call::find(uint16_t argument) {
  for (WordOperand* o : named_)
    if (o->argument == argument) return o;
  return nullptr;
}

// False for an absent argument as well, so a false answer here does not mean that the caller wants
// the value read back.
bool Call::isSet(uint16_t argument) const {
  const WordOperand* o = find(argument);
  return o && ModeOf(*o) == kModeSet;
}

bool Call::isGet(uint16_t argument) const {
  const WordOperand* o = find(argument);
  return o && ModeOf(*o) == kModeGet;
}

int32_t Call::namedNumber(uint16_t argument) const { return static_cast<int32_t>(std::lround(namedDouble(argument))); }

double Call::namedDouble(uint16_t argument) const {
  const WordOperand* o = find(argument);
  if (!o) Refuse(kBadArgument, "named argument " + std::to_string(argument) + " is missing");
  return NumberOf(*o);
}

std::string Call::namedText(uint16_t argument) const {
  const WordOperand* o = find(argument);
  if (!o) Refuse(kBadArgument, "named argument " + std::to_string(argument) + " is missing");
  // A text Word reads carries its length; a zero length means up to its end.
  const size_t limit = ModeOf(*o) == kModeSet && o->bufferSize > 0 ? o->bufferSize : kMaxText;
  // Here bufferSize is the buffer's capacity, and the text is the starting value in it. Reading
  // stops at that capacity even when no zero is found.
  if (ModeOf(*o) == kModeGet) return ReadText(*o, o->bufferSize);
  return ReadText(*o, limit);
}

// Does nothing when the argument is absent or was given to be set, so a command may offer a value
// without asking isGet first.
void Call::putNamed(uint16_t argument, double value) {
  WordOperand* o = find(argument);
  if (o && ModeOf(*o) == kModeGet) PutNumber(*o, value);
}

void Call::putNamedText(uint16_t argument, const std::string& value) {
  WordOperand* o = find(argument);
  if (!o || ModeOf(*o) != kModeGet) return;
  if (KindOf(*o) != kKindText) Refuse(kBadArgument, "named argument " + std::to_string(argument) + " is a text");
  CopyToBuffer(o->value.text, o->bufferSize, value);
}

// Without a result, or with one of no kind, the value is dropped, so a command need not ask
// wantsResult first. A text operand is refused rather than filled with digits.
void Call::setResult(int32_t value) {
  if (!result_) return;
  switch (KindOf(*result_)) {
    case kKindShort: result_->value.shortValue = static_cast<int16_t>(value); break;
    case kKindLong: result_->value.longValue = value; break;
    case kKindDouble: result_->value.doubleValue = value; break;
    case kKindNone: break;
    default: Refuse(kBadResult, "command " + std::to_string(command_) + " gives a number, not a text");
  }
}

void Call::setResultText(const std::string& value) {
  if (!result_ || KindOf(*result_) == kKindNone) return;
  if (KindOf(*result_) != kKindText) Refuse(kBadResult, "command " + std::to_string(command_) + " gives a text");
  // The constructor has made sure of the buffer, but a text too long for it is still refused here,
  // after the command has done its work.
  CopyToBuffer(result_->value.text, result_->bufferSize, value);
}

}  // namespace vorm::word::basic
