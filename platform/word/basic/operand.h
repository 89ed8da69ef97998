// The operands of wdCommandDispatch: 16 bytes each, laid out as the add-in
// call interface has them, and the result codes of a command.
#pragma once

#include <cstdint>

namespace vorm::word::basic {

// One operand. The value takes the first 8 bytes: a 16-bit integer (kind 1),
// a 32-bit integer (kind 2), a double (kind 3) or a pointer to a
// zero-terminated text in the process code page (kind 4; on our 64-bit
// platform the pointer fills the 8 bytes).
struct WordOperand {
  union {
    int16_t shortValue;
    int32_t longValue;
    double doubleValue;
    char* text;
    unsigned char bytes[8];
  } value;
  // A text the command writes: the capacity of the buffer in bytes, the
  // terminating zero included. A named text it reads: the text's length.
  uint16_t bufferSize;
  // Bits 0-3 the kind; bits 5-6 the mode of a named argument.
  uint16_t flags;
  // The number of a named argument; 0 for positional ones and the result.
  uint16_t argument;
  uint16_t reserved;
};
static_assert(sizeof(WordOperand) == 16, "an operand is 16 bytes");

enum OperandKind : uint16_t { kKindNone = 0, kKindShort = 1, kKindLong = 2, kKindDouble = 3, kKindText = 4 };
enum ArgumentMode : uint16_t { kModePositional = 0, kModeSet = 1, kModeGet = 2 };

inline uint16_t KindOf(const WordOperand& o) { return o.flags & 0x0F; }
inline uint16_t ModeOf(const WordOperand& o) { return (o.flags >> 5) & 0x03; }

// Result codes. 0 is success; a command that cannot do what it is asked in
// the document as it stands fails with kCommandFailed, as the word
// processor's own commands do; the other codes say the call itself was wrong.
enum ResultCode : int16_t {
  kSuccess = 0,
  kCommandFailed = 102,       // e.g. not in a table, no document open, no such bookmark
  kUnknownCommand = 509,      // a command number this word processor does not have
  kBadArgument = 513,         // a missing, surplus or mistyped argument, or an unknown named argument
  kBadResult = 514,           // no result operand where the command gives one, or one of another kind
  kResultTooLong = 515,       // a text result longer than the caller's buffer holds
};

}  // namespace vorm::word::basic

// The entry point our add-in finds with GetProcAddress(GetModuleHandle(NULL),
// "wdCommandDispatch"): runs command `command` with `argumentCount` operands
// at `arguments`, writing its result (when it has one) to `result`.
extern "C" int16_t wdCommandDispatch(int16_t command, int16_t dialogOptions, int16_t argumentCount,
                                     vorm::word::basic::WordOperand* arguments,
                                     vorm::word::basic::WordOperand* result);
