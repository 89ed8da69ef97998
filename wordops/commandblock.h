// The binding to the word processor's add-in call interface: the function
// `wdCommandDispatch` its program exports, which runs one WordBasic command
// or function given by number with its arguments in an array of 16-byte
// operands. The command operations (wordcommands.h) assemble their calls in
// a command block through the operations below and finish each call with
// `NoteWordCommandResult`.
//
// Word's result code is the only failure signal: nothing here raises. The
// code of the latest command is kept in `LastWordCommandResult`; callers that
// must know whether Word refused read it (0 is success) and report
// `LastWordErrorText`.
//
// All of it runs on the word processor's user-interface thread; the shared
// block and the state below are used without locks and are not re-entrant.
#pragma once

#include <cstdint>

#include "base/vormstring.h"

// One operand as the word processor reads and writes it (16 bytes,
// little-endian). Argument operands lie one after another without gaps.
struct WordOperand {
  // Kind 1: 16-bit integer; 2: 32-bit integer; 3: double; 4: pointer to a
  // zero-terminated text in the process code page. Bytes the kind does not
  // use are zero.
  union {
    std::int16_t shortValue;
    std::int32_t longValue;
    double doubleValue;
    const char* text;
    unsigned char bytes[8];
  } value;
  // Texts Word writes: the capacity of the buffer in bytes; texts Word reads
  // as named arguments: their length; 0 otherwise.
  std::uint16_t bufferSize;
  // Bits 0-3 the kind; bits 5-6 the mode of a named argument (1 Word takes
  // the value, 2 Word writes the current value back); the rest 0.
  std::uint16_t flags;
  // Word's number of the named argument; 0 for positional ones and the result.
  std::uint16_t argumentNumber;
  std::uint16_t reserved;
};
static_assert(sizeof(WordOperand) == 16, "the word processor reads 16-byte operands");

enum WordOperandKind : short { WordKindNone = 0, WordKindShort = 1, WordKindLong = 2, WordKindDouble = 3, WordKindText = 4 };
enum WordFieldMode : short { WordFieldSet = 1, WordFieldGet = 2 };

// The record in which one call is assembled; the word processor sees only
// the count and pointers into it.
struct WordCommandBlock {
  static constexpr int Capacity = 34;  // no command appends more than 12
  std::int16_t count;
  WordOperand result;
  WordOperand arguments[Capacity];
};

// The word processor's entry point: command number, dialog options, number
// of argument operands, the first of them, the result operand (or null);
// answers its 16-bit result code.
using WordCommandDispatchFunction = short (*)(short command, short dialogOptions, short argumentCount,
                                              WordOperand* arguments, WordOperand* result);

// The code our binding answers when the program exports no `wdCommandDispatch`.
inline constexpr short WordCommandUnavailable = -1;

// Count 0 and a cleared result of `resultKind` (only its low 4 bits count);
// a text result (kind 4) is written into `buffer` of `bufferSize` bytes,
// which the caller allocates zero-filled and one byte longer.
void InitCommandBlock(WordCommandBlock& block, short resultKind, char* buffer = nullptr, std::uint16_t bufferSize = 0);
// Positional arguments.
void AddShortArgument(WordCommandBlock& block, short value);
void AddLongArgument(WordCommandBlock& block, std::int32_t value);
void AddDoubleArgument(WordCommandBlock& block, double value);
void AddTextArgument(WordCommandBlock& block, const char* text);
// Named arguments with Word's argument number and mode (taken modulo 4).
void AddShortField(WordCommandBlock& block, short value, short number, short mode);
void AddLongField(WordCommandBlock& block, std::int32_t value, short number, short mode);
void AddDoubleField(WordCommandBlock& block, double value, short number, short mode);
// Mode 1: `size` is the text's length; mode 2: the capacity of the buffer
// Word fills.
void AddTextField(WordCommandBlock& block, const char* text, short number, short mode, std::uint16_t size);

// Calls `wdCommandDispatch` with the five values and returns its result code
// unchanged; numbers of 32768 and above pass as the same 16 bits. The entry
// point is looked up in the main program on first use and kept. Without
// one, nothing is called and the result is `WordCommandUnavailable`.
short DispatchWordCommand(std::uint16_t command, short dialogOptions, short argumentCount, WordOperand* arguments,
                          WordOperand* result);

// The common tail of a command: the one-time warning for code 102 (a beep
// and kMsgWordRefusedCommand), then the code into `LastWordCommandResult`.
void NoteWordCommandResult(short code);
// The tail of the commands that set named arguments of dialog commands:
// the code only, no warning.
void StoreWordCommandResult(short code);

// The result code of the latest command (0 success).
short LastWordCommandResult();
// "Last Word error was #" and the latest result code in decimal.
VormString LastWordErrorText();

// The one block every command operation uses (except the registration of
// commands, which assembles its own).
WordCommandBlock& SharedCommandBlock();

namespace vorm::wordops {

// Forgets the entry point, the last result and the warning. For tests.
void ResetWordCommandState();

}  // namespace vorm::wordops
