/*
 * Turns plain function calls into numbered word processor commands. A call clears the shared
 * command block, adds its operands, dispatches the block and then reads the answer from the result
 * operand or from the arguments themselves. Because nearly all calls reuse that one block, an
 * answer must be copied out before the next command starts. Calls with named fields pass their
 * result code to StoreWordCommandResult, the other users of the shared block to
 * NoteWordCommandResult. The host window handle is the one other piece of state kept here.
 */
#include "wordops/wordcommands.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "wordops/commandblock.h"
#include "base/charbuffer.h"
#include "base/charset/characterhandler.h"

namespace {

// Sent with each command that goes through the shared block; RegisterHostCommand passes 0 instead.
constexpr short kDialogOptions = 2;

// Stays 0 until QueryHostWindow has run, and HostWindow then gives a null handle.
LONG g_hostWindow = 0;

// Statements: no result operand.
short Dispatch(std::uint16_t command) {
  // Sends whatever the shared block holds at this moment, so the caller must have initialised it
  // and added the arguments, in order, just before.
  WordCommandBlock& b = SharedCommandBlock();
  return DispatchWordCommand(command, kDialogOptions, b.count, b.arguments, nullptr);
}

// Functions: the result operand receives the answer.
short DispatchForResult(std::uint16_t command) {
  WordCommandBlock& b = SharedCommandBlock();
  return DispatchWordCommand(command, kDialogOptions, b.count, b.arguments, &b.result);
}

void Statement(std::uint16_t command) {
  InitCommandBlock(SharedCommandBlock(), WordKindNone);
  NoteWordCommandResult(Dispatch(command));
}

void ShortStatement(std::uint16_t command, short value) {
  InitCommandBlock(SharedCommandBlock(), WordKindNone);
  AddShortArgument(SharedCommandBlock(), value);
  NoteWordCommandResult(Dispatch(command));
}

void Move(std::uint16_t command, short count, short flag) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddShortArgument(b, count);
  AddShortArgument(b, flag);
  NoteWordCommandResult(Dispatch(command));
}

// The kind given to InitCommandBlock must match the member read at the end. The result code is
// only noted, so a caller sees the operand's value whether or not the command succeeded.
short ShortFunction(std::uint16_t command) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindShort);
  NoteWordCommandResult(DispatchForResult(command));
  return b.result.value.shortValue;
}

// One named number of a command: read, and written.
short GetNamedShort(std::uint16_t command, std::uint16_t field) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddShortField(b, 0, field, WordFieldGet);
  StoreWordCommandResult(Dispatch(command));
  // A named field is answered in its own argument, not in a result operand, so the value is taken
  // from slot 0, the only field added.
  return b.arguments[0].value.shortValue;
}

void SetNamedShort(std::uint16_t command, std::uint16_t field, short value) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddShortField(b, value, field, WordFieldSet);
  StoreWordCommandResult(Dispatch(command));
}

LONG LongFunction(std::uint16_t command) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindLong);
  NoteWordCommandResult(DispatchForResult(command));
  return b.result.value.longValue;
}

// A text Word reads as a named argument of `size` bytes: Word may read that
// many, so the copy has room for them whatever the text's own length.
CharBuffer FieldText(const VormString& text, int size) {
  // The larger of the two lengths wins: a 3-byte text for a 10-byte field gets room for 10, while
  // a 12-byte text gets 12 and is copied whole, even though the field is still declared as 10.
  CharBuffer buffer(std::max(size, text.length()));
  text.copyTo(buffer.data());
  return buffer;
}

std::uint16_t Length(const CharBuffer& text) { return static_cast<std::uint16_t>(text.length()); }

// Command 168 with the name and one option field set.
void BookmarkCommand(const VormString& name, short option) {
  // Field 1 carries the name, and the option field is switched on with 1. The block keeps a
  // pointer to the text, so the local copy has to live until the dispatch is over.
  WordCommandBlock& b = SharedCommandBlock();
  CharBuffer text(name);
  InitCommandBlock(b, WordKindNone);
  AddTextField(b, text.c_str(), 1, WordFieldSet, Length(text));
  AddShortField(b, 1, option, WordFieldSet);
  StoreWordCommandResult(Dispatch(168));
}

// Command 117 (replace) of every `find` by `replace` in the selection.
short ReplaceAll(const char* find, std::uint16_t findLength, const char* replace, std::uint16_t replaceLength) {
  // Field 404 holds the text to find and 205 its replacement, each with its own length in bytes: 2
  // for an escape such as "^l", 1 for a single character. The code is both stored and returned, so
  // callers can test it directly.
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddTextField(b, find, 404, WordFieldSet, findLength);
  AddTextField(b, replace, 205, WordFieldSet, replaceLength);
  AddShortField(b, 1, 480, WordFieldSet);
  AddShortField(b, 0, 217, WordFieldSet);
  AddShortField(b, 0, 381, WordFieldSet);
  AddShortField(b, 0, 203, WordFieldSet);
  AddShortField(b, 0, 755, WordFieldSet);
  const short code = Dispatch(117);
  StoreWordCommandResult(code);
  return code;
}

// Texts of a range are read in pieces whose buffers fit the operand's
// 16-bit size, each with room for characters of up to four bytes (and the
// two characters "\r\a" that one cell mark shows as): the text is UTF-8
// here, and a buffer of one byte a position would cut it short.
constexpr LONG kTextChunk = (0xFFFF - 1) / CharacterUnit::MaxBytes;

bool TextChunk(LONG start, LONG end, VormString& text) {
  // A reversed range counts as empty; without the clamp its negative length would turn into a
  // wrong buffer size.
  const LONG count = std::max<LONG>(end - start, 0);
  // The extra byte is for the terminating zero, which is why kTextChunk takes 1 off the 16-bit
  // limit first. At four bytes a character a full piece is 65534 / 4 = 16383 positions and needs
  // 16383 * 4 + 1 = 65533 bytes, which still fits.
  const auto capacity = static_cast<std::uint16_t>(count * CharacterUnit::MaxBytes + 1);
  CharBuffer buffer(static_cast<int>(capacity));
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindText, buffer.data(), capacity);
  AddLongArgument(b, start);
  AddLongArgument(b, end);
  const short code = DispatchForResult(33138);
  NoteWordCommandResult(code);
  // Whatever is in the buffer is appended even on failure; the return value only tells the caller
  // whether to go on.
  text.append(buffer.c_str());
  return code == 0;
}

}  // namespace

// Builds its own block, so a registration leaves the shared one untouched. The command gets two
// arguments, or three when `second` is not null, and its code goes straight back to the caller
// without being noted or stored.
short RegisterHostCommand(short documentId, const char* name, const char* second) {
  WordCommandBlock block;
  InitCommandBlock(block, WordKindNone);
  AddShortArgument(block, documentId);
  AddTextArgument(block, name);
  if (second) AddTextArgument(block, second);
  return DispatchWordCommand(33142, 0, block.count, block.arguments, nullptr);
}

void QueryHostWindow() { g_hostWindow = LongFunction(33249); }

HWND HostWindow() {
  // Going through the unsigned 32-bit type keeps the handle from being sign-extended where
  // pointers have 64 bits: a stored -2 becomes 0xFFFFFFFE with zeros above it.
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(g_hostWindow)));
}

LONG WordBasicGetSelStartPos() { return LongFunction(33135); }

LONG WordBasicGetSelEndPos() { return LongFunction(33136); }

void WordBasicSetSelRange(LONG start, LONG end) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddLongArgument(b, start);
  AddLongArgument(b, end);
  NoteWordCommandResult(Dispatch(33137));
}

VormString GetDocumentTextRange(LONG start, LONG end) {
  VormString raw;
  // An empty or reversed range still sends one command, with a one-byte buffer, so its result code
  // is noted like that of other reads.
  if (end <= start) {
    TextChunk(start, end, raw);
  } else {
    for (LONG from = start; from < end;) {
      // Comparing the remaining length avoids adding past the end. A range from 0 to 40000 is read
      // as 0 to 16383, 16383 to 32766 and 32766 to 40000. A failing piece ends the loop, and the
      // text gathered so far is kept.
      const LONG to = end - from > kTextChunk ? from + kTextChunk : end;
      if (!TextChunk(from, to, raw)) break;
      from = to;
    }
  }
  std::string text = raw.str();
  // Drops these control characters once the pieces are joined. Going byte by byte cannot damage
  // UTF-8, whose multi-byte characters use no byte below 0x80. The result can be shorter than the
  // range, so offsets in it are not document positions.
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) {
                              return c == '\x01' || c == '\x05' || c == '\x0C' || c == '\x13' || c == '\x14' ||
                                     c == '\x15';
                            }),
             text.end());
  return VormString(text);
}

void WordBasicInsert(char character) {
  const char text[2] = {character, '\0'};
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddTextArgument(b, text);
  NoteWordCommandResult(Dispatch(33248));
}

// Uses the same command number as WordBasicInsert, but with a text result in place of an argument.
// The buffer has room for four bytes and the terminating zero, yet just the first byte is
// returned. A failed command reads as a tab.
char WordBasicGetChar() {
  CharBuffer buffer(5);
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindText, buffer.data(), 5);
  const short code = DispatchForResult(33248);
  NoteWordCommandResult(code);
  return code != 0 ? '\t' : buffer.c_str()[0];
}

void WordBasicCommand128(short value) { ShortStatement(128, value); }
void WordBasicCommand127(short value) { ShortStatement(127, value); }

void InsertCharCommand128(char character) {
  WordBasicInsert(character);
  WordBasicCommand128(3);
}

void InsertCharCommand127(char character) {
  WordBasicInsert(character);
  WordBasicCommand127(3);
}

void WordBasicMove49161(short count, short flag) { Move(49161, count, flag); }
void WordBasicMove49160(short count, short flag) { Move(49160, count, flag); }
void WordBasicMove49158(short count, short flag) { Move(49158, count, flag); }
void WordBasicMove49153(short count, short flag) { Move(49153, count, flag); }

// The answer is turned round: 1 means the command's result was 0, unlike WordBasicNextCell and
// WordBasicPreviousCell, where 1 means it was not 0.
int WordBasicTest49164() { return ShortFunction(49164) == 0 ? 1 : 0; }

short WordBasicReplaceLineBreaks(char character) {
  // A caret is Word's escape character: it is searched for doubled.
  const char single[2] = {character, '\0'};
  if (character == '^') return ReplaceAll("^l", 2, "^^", 2);
  return ReplaceAll("^l", 2, single, 1);
}

short WordBasicRestoreLineBreaks(char character) {
  // A caret alone is no text to find but the start of an escape: it is
  // found doubled, as it was written. Searched for alone it would find
  // nothing, and the line breaks turned into carets would be lost.
  const char single[2] = {character, '\0'};
  if (character == '^') return ReplaceAll("^^", 2, "^l", 2);
  return ReplaceAll(single, 1, "^l", 2);
}

int WordBasicNextCell() { return ShortFunction(32975) != 0 ? 1 : 0; }
int WordBasicPreviousCell() { return ShortFunction(32976) != 0 ? 1 : 0; }

// Steps to a neighbouring cell and back, then sends the move that extends from there. When there
// is no next cell, as in the last one, the detour goes through the previous cell instead. This
// runs several commands through the shared block, so a caller must save earlier answers first.
void WordBasicSelectCell() {
  if (WordBasicNextCell()) {
    WordBasicPreviousCell();
  } else {
    WordBasicPreviousCell();
    WordBasicNextCell();
  }
  WordBasicMove49153(1, 1);
}

void WordBasicCommand139() { Statement(139); }
void WordBasicCommand140() { Statement(140); }

void WordBasicGetRowFormat(short& a, short& b, short& c, short& d, short& e, short& f, short& g) {
  static const short kRowFields[] = {275, 278, 276, 279, 367, 368};
  static const short kCellFields[] = {355, 356, 357, 358, 359, 360};
  short* values[] = {&a, &b, &c, &d, &e, &f};
  WordCommandBlock& block = SharedCommandBlock();
  InitCommandBlock(block, WordKindNone);
  // The caller's current values go in with the request, so the outputs must be initialised before
  // the call. Slots 0 to 5 are the row fields in the order a to f, and slots 6 to 11 the cell
  // fields; the reads below rely on that order.
  for (int i = 0; i < 6; ++i) AddShortField(block, *values[i], kRowFields[i], WordFieldGet);
  for (short number : kCellFields) AddShortField(block, 0, number, WordFieldGet);
  StoreWordCommandResult(Dispatch(189));
  for (int i = 0; i < 6; ++i) *values[i] = block.arguments[i].value.shortValue;
  g = 0;
  // Six fields are folded into one value, the first that is not 0: answers of 0, 0, 15, 0, 20, 0
  // give 15.
  for (int i = 6; i < 12 && g == 0; ++i) g = block.arguments[i].value.shortValue;
}

void WordBasicSetRowFormat(short a, short b, short c, short d, short e, short f, short g) {
  WordCommandBlock& block = SharedCommandBlock();
  InitCommandBlock(block, WordKindNone);
  AddShortField(block, a, 275, WordFieldSet);
  AddShortField(block, b, 278, WordFieldSet);
  AddShortField(block, c, 276, WordFieldSet);
  AddShortField(block, d, 279, WordFieldSet);
  AddShortField(block, e, 367, WordFieldSet);
  AddShortField(block, f, 368, WordFieldSet);
  // All six cell fields get the same value, so writing back what WordBasicGetRowFormat read evens
  // out fields that differed.
  for (short number = 355; number <= 360; ++number) AddShortField(block, g, number, WordFieldSet);
  StoreWordCommandResult(Dispatch(189));
}

// Reads just the fields that WordBasicGetRowFormat returns as c and d. As there, the caller's
// values are sent along and then replaced.
void WordBasicGetRowFormatPair(short& a, short& b) {
  WordCommandBlock& block = SharedCommandBlock();
  InitCommandBlock(block, WordKindNone);
  AddShortField(block, a, 276, WordFieldGet);
  AddShortField(block, b, 279, WordFieldGet);
  StoreWordCommandResult(Dispatch(189));
  a = block.arguments[0].value.shortValue;
  b = block.arguments[1].value.shortValue;
}

void WordBasicSetRowFormatPair(short a, short b) {
  WordCommandBlock& block = SharedCommandBlock();
  InitCommandBlock(block, WordKindNone);
  AddShortField(block, a, 276, WordFieldSet);
  AddShortField(block, b, 279, WordFieldSet);
  StoreWordCommandResult(Dispatch(189));
}

void WordBasicReadCellValues(CharBuffer& text, short& first, short& second) {
  WordCommandBlock& block = SharedCommandBlock();
  // Room is made before the pointer is taken, since the command writes its answer directly into
  // the caller's buffer and reserving later could move it.
  text.reserve(10);
  InitCommandBlock(block, WordKindNone);
  AddTextField(block, text.data(), 236, WordFieldGet, 10);
  StoreWordCommandResult(Dispatch(143));

  InitCommandBlock(block, WordKindNone);
  AddShortField(block, 0, 160, WordFieldGet);
  StoreWordCommandResult(Dispatch(175));
  // Must be copied out here: the cell selection below reuses the shared block and would overwrite
  // it.
  first = block.arguments[0].value.shortValue;

  // The last field is read with the cell selected, and the selection stays changed after the
  // return.
  WordBasicSelectCell();

  InitCommandBlock(block, WordKindNone);
  AddShortField(block, 0, 171, WordFieldGet);
  StoreWordCommandResult(Dispatch(189));
  second = block.arguments[0].value.shortValue;
}

// The counterpart of WordBasicReadCellValues, with the same commands, fields and order, including
// the cell selection before the last one. The text field is declared as 10 bytes whatever the
// text's length, hence the padded copy.
void WordBasicWriteCellValues(const VormString& text, short first, short second) {
  WordCommandBlock& block = SharedCommandBlock();
  CharBuffer cell = FieldText(text, 10);
  InitCommandBlock(block, WordKindNone);
  AddTextField(block, cell.c_str(), 236, WordFieldSet, 10);
  StoreWordCommandResult(Dispatch(143));

  InitCommandBlock(block, WordKindNone);
  AddShortField(block, first, 160, WordFieldSet);
  StoreWordCommandResult(Dispatch(175));

  WordBasicSelectCell();

  InitCommandBlock(block, WordKindNone);
  AddShortField(block, second, 171, WordFieldSet);
  StoreWordCommandResult(Dispatch(189));
}

short WordBasicGetCellMerge() { return GetNamedShort(175, 161); }
void WordBasicSetCellMerge(short merge) { SetNamedShort(175, 161, merge); }

short WordBasicWindowCount() { return ShortFunction(32826); }
void WordBasicNextWindow() { Statement(22); }

// The name of the wanted location goes out in field 406 and the folder comes back in field 313 of
// the same command. Both operands are declared as 3000 bytes, so both buffers must be that large,
// although the name itself has 8 characters.
VormString GetWordDocumentFolder() {
  constexpr int kSize = 3000;
  CharBuffer location = FieldText("DOC-PATH", kSize);
  CharBuffer folder(kSize);
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddTextField(b, location.c_str(), 406, WordFieldSet, kSize);
  AddTextField(b, folder.data(), 313, WordFieldGet, kSize);
  StoreWordCommandResult(Dispatch(225));
  return VormString(folder.c_str());
}

short WordBasicQuery32885() { return ShortFunction(32885); }
short WordBasicQuery32883() { return ShortFunction(32883); }
short WordBasicQuery32884() { return ShortFunction(32884); }
// Commands 32883 and 32884 are also asked as functions above. The result operand tells the two
// uses apart: Statement sends none.
void WordBasicCommand32883() { Statement(32883); }
void WordBasicCommand32884() { Statement(32884); }

short WordBasicGetOption342() { return GetNamedShort(209, 342); }
void WordBasicSetOption342(short value) { SetNamedShort(209, 342, value); }

void WordBasicCommand131() { Statement(131); }
void WordBasicCommand134() { Statement(134); }
void WordBasicCommand33163(short value) { ShortStatement(33163, value); }
void WordBasicCommand32897() { Statement(32897); }

void WordBasicCommand197(short value) {
  WordCommandBlock& b = SharedCommandBlock();
  InitCommandBlock(b, WordKindNone);
  AddShortField(b, value, 208, WordFieldSet);
  StoreWordCommandResult(Dispatch(197));
}

void WordBasicCommand168Option152(const VormString& name) { BookmarkCommand(name, 152); }
void WordBasicCommand168Option645(const VormString& name) { BookmarkCommand(name, 645); }
void WordBasicCommand168Option11(const VormString& name) { BookmarkCommand(name, 11); }

// Built like BookmarkCommand, with the name in field 1 and an option set to 1, but for another
// command.
void WordBasicCommand215(const VormString& name) {
  WordCommandBlock& b = SharedCommandBlock();
  CharBuffer text(name);
  InitCommandBlock(b, WordKindNone);
  AddTextField(b, text.c_str(), 1, WordFieldSet, Length(text));
  AddShortField(b, 1, 501, WordFieldSet);
  StoreWordCommandResult(Dispatch(215));
}

void WordBasicCommand187(const VormString& first, const VormString& second) {
  static const char kNoCrop[] = "0.0";
  WordCommandBlock& b = SharedCommandBlock();
  CharBuffer width(first), height(second);
  InitCommandBlock(b, WordKindNone);
  AddShortField(b, 1, 499, WordFieldSet);
  AddTextField(b, width.c_str(), 565, WordFieldSet, Length(width));
  // An empty second text leaves its field out altogether, while the first is sent even when empty.
  if (!second.isEmpty()) AddTextField(b, height.c_str(), 566, WordFieldSet, Length(height));
  // These four fields are sent as text, so the 3 is the length of "0.0" without its terminating
  // zero.
  for (short number : {180, 182, 179, 181}) AddTextField(b, kNoCrop, number, WordFieldSet, 3);
  StoreWordCommandResult(Dispatch(187));
}

namespace vorm::wordops {

// HostWindow gives a null handle again after this, until QueryHostWindow asks anew.
void ResetHostWindow() { g_hostWindow = 0; }

}  // namespace vorm::wordops
