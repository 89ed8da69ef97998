/*
 * Builds the operands of a call to the word processor, makes the call and keeps the latest result
 * code. A call starts with InitCommandBlock, which sets the count back to zero; the Add functions
 * then append operands in the order they are called, and DispatchWordCommand hands the array to
 * the entry point. Dispatching does not record the code it returns: the caller passes it on to
 * NoteWordCommandResult or StoreWordCommandResult. The entry point, the last code and the two
 * once-only marks live in one state for the process.
 */
#include "wordops/commandblock.h"

#include <cstring>
#include <iostream>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "platform/win/messagebox.h"
#include "platform/win/modules.h"

namespace {

constexpr short kWarningCode = 102;

struct CommandState {
  WordCommandDispatchFunction dispatch = nullptr;
  short lastResult = 0;
  short warningShown = 0;
  bool missingLogged = false;
};

CommandState& State() {
  static CommandState state;
  return state;
}

// Clears the slot first, because a reused block still holds an earlier call's operand there: an
// Add function sets just the fields of its kind, and the rest must reach Word as zero.
WordOperand& Append(WordCommandBlock& block) {
  WordOperand& op = block.arguments[block.count];
  std::memset(&op, 0, sizeof op);
  ++block.count;
  return op;
}

// Kind 1 with mode 2 gives 1 | (2 << 5) = 0x41; mode 6 gives the same, since 6 & 3 is 2.
std::uint16_t Flags(short kind, short mode) {
  return static_cast<std::uint16_t>((kind & 0x0F) | ((mode & 0x03) << 5));
}

// Found once; a program without the entry point is asked again next time,
// and the miss is logged once.
WordCommandDispatchFunction EntryPoint() {
  CommandState& s = State();
  if (!s.dispatch) {
    s.dispatch = reinterpret_cast<WordCommandDispatchFunction>(GetProcAddress(GetModuleHandle(nullptr), "wdCommandDispatch"));
    if (!s.dispatch && !s.missingLogged) {
      s.missingLogged = true;
      std::cerr << "*** Error: the word processor's add-in call interface (wdCommandDispatch) was not found" << std::endl;
    }
  }
  return s.dispatch;
}

}  // namespace

// The argument slots keep their old contents until Append takes them. For a result that is not
// text, the buffer and its size are ignored.
void InitCommandBlock(WordCommandBlock& block, short resultKind, char* buffer, std::uint16_t bufferSize) {
  block.count = 0;
  std::memset(&block.result, 0, sizeof block.result);
  block.result.flags = static_cast<std::uint16_t>(resultKind & 0x0F);
  if ((resultKind & 0x0F) == WordKindText) {
    block.result.value.text = buffer;
    block.result.bufferSize = bufferSize;
  }
}

void AddShortArgument(WordCommandBlock& block, short value) {
  WordOperand& op = Append(block);
  op.value.shortValue = value;
  op.flags = Flags(WordKindShort, 0);
}

void AddLongArgument(WordCommandBlock& block, std::int32_t value) {
  WordOperand& op = Append(block);
  op.value.longValue = value;
  op.flags = Flags(WordKindLong, 0);
}

void AddDoubleArgument(WordCommandBlock& block, double value) {
  WordOperand& op = Append(block);
  op.value.doubleValue = value;
  op.flags = Flags(WordKindDouble, 0);
}

// The operand holds the pointer, not a copy, so the text must outlive the dispatch.
void AddTextArgument(WordCommandBlock& block, const char* text) {
  WordOperand& op = Append(block);
  op.value.text = text;
  op.flags = Flags(WordKindText, 0);
}

void AddShortField(WordCommandBlock& block, short value, short number, short mode) {
  WordOperand& op = Append(block);
  op.value.shortValue = value;
  op.flags = Flags(WordKindShort, mode);
  op.argumentNumber = static_cast<std::uint16_t>(number);
}

void AddLongField(WordCommandBlock& block, std::int32_t value, short number, short mode) {
  WordOperand& op = Append(block);
  op.value.longValue = value;
  op.flags = Flags(WordKindLong, mode);
  op.argumentNumber = static_cast<std::uint16_t>(number);
}

void AddDoubleField(WordCommandBlock& block, double value, short number, short mode) {
  WordOperand& op = Append(block);
  op.value.doubleValue = value;
  op.flags = Flags(WordKindDouble, mode);
  op.argumentNumber = static_cast<std::uint16_t>(number);
}

void AddTextField(WordCommandBlock& block, const char* text, short number, short mode, std::uint16_t size) {
  WordOperand& op = Append(block);
  op.value.text = text;
  op.bufferSize = size;
  op.flags = Flags(WordKindText, mode);
  op.argumentNumber = static_cast<std::uint16_t>(number);
}

// Command 33137 goes out as the short -32399, which has the same 16 bits.
short DispatchWordCommand(std::uint16_t command, short dialogOptions, short argumentCount, WordOperand* arguments,
                          WordOperand* result) {
  WordCommandDispatchFunction dispatch = EntryPoint();
  if (!dispatch) return WordCommandUnavailable;
  return dispatch(static_cast<short>(command), dialogOptions, argumentCount, arguments, result);
}

void NoteWordCommandResult(short code) {
  CommandState& s = State();
  if (code == kWarningCode && !s.warningShown) {
    // Marked before the box opens: a message box runs its own message loop, and a command refused
    // during it would otherwise open a second box.
    s.warningShown = 1;
    MessageBeep(MB_ICONWARNING);
    ShowResourceMessage(kMsgWordRefusedCommand, MB_TASKMODAL | MB_ICONHAND);
  }
  s.lastResult = code;
}

void StoreWordCommandResult(short code) { State().lastResult = code; }

short LastWordCommandResult() { return State().lastResult; }

VormString LastWordErrorText() {
  VormString text("Last Word error was #");
  text.append(IntToString(static_cast<int>(State().lastResult)));
  return text;
}

// The next command assembled here overwrites the result operand, so a caller takes its value out
// first.
WordCommandBlock& SharedCommandBlock() {
  static WordCommandBlock block{};
  return block;
}

namespace vorm::wordops {

void ResetWordCommandState() { State() = CommandState{}; }

}  // namespace vorm::wordops
