// Single WordBasic commands by number, one small operation per command,
// over the add-in call interface (commandblock.h). Each fills the shared
// command block, dispatches it and keeps Word's result code in
// `LastWordCommandResult`; none raises. Values Word writes back are zero
// when it wrote nothing.
//
// Command and argument numbers are the word processor's; the names follow
// what our callers use them for. Positions are character positions of the
// active document; texts are in the process code page.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

class CharBuffer;

// Start-up.
// Registers one of our exports as a host command for the document id Word
// gave the add-in library (dialog options 0, a block of its own). Returns
// Word's result code without touching `LastWordCommandResult`.
short RegisterHostCommand(short documentId, const char* name, const char* second = nullptr);
// Asks Word for its main window and keeps the answer (also when Word fails).
void QueryHostWindow();
// The main window `QueryHostWindow` kept; null before it ran.
HWND HostWindow();

// Cursor, selection and text.
LONG WordBasicGetSelStartPos();
LONG WordBasicGetSelEndPos();
void WordBasicSetSelRange(LONG start, LONG end);
// The text between two positions without the marks of pictures, comment
// references, page breaks and field characters (bytes 1, 5, 12, 19, 20, 21).
VormString GetDocumentTextRange(LONG start, LONG end);
// Word's one-character value of command 33248 (the cell separator of the
// table commands): set with a character, read back as one.
void WordBasicInsert(char character);
// The character, or a tab when Word refuses.
char WordBasicGetChar();
void WordBasicCommand128(short value);
void WordBasicCommand127(short value);
// The character, then command 128 (or 127) with 3.
void InsertCharCommand128(char character);
void InsertCharCommand127(char character);
void WordBasicMove49161(short count, short flag);
void WordBasicMove49160(short count, short flag);
void WordBasicMove49158(short count, short flag);
void WordBasicMove49153(short count, short flag);
// 1 when Word answers 0, else 0.
int WordBasicTest49164();
// Replace-all in the selection of manual line breaks by the character, and
// back (a caret is written doubled both ways, as Word's find needs it).
// Return Word's result code.
short WordBasicReplaceLineBreaks(char character);
short WordBasicRestoreLineBreaks(char character);

// Tables.
// 1 when the cursor moved to the next (previous) cell, else 0.
int WordBasicNextCell();
int WordBasicPreviousCell();
// Settles the cursor in its cell and selects the cell.
void WordBasicSelectCell();
void WordBasicCommand139();
void WordBasicCommand140();
// The six row-format values read back into the six in-outs (Word starts
// from the values given); the seventh is the first of the six cell values
// (355 to 360) that is not 0, or 0.
void WordBasicGetRowFormat(short& a, short& b, short& c, short& d, short& e, short& f, short& g);
// The six row-format values, and `g` into each of the six cell values.
void WordBasicSetRowFormat(short a, short b, short c, short d, short e, short f, short g);
void WordBasicGetRowFormatPair(short& a, short& b);
void WordBasicSetRowFormatPair(short a, short b);
// The text (at most 10 bytes) and the two values of the cell at the cursor;
// `text` is reserved by the operation.
void WordBasicReadCellValues(CharBuffer& text, short& first, short& second);
void WordBasicWriteCellValues(const VormString& text, short first, short second);
// The vertical merge of the cell at the cursor: 0 none, 1 the cell starts a
// merge down, 2 it goes on with the cell above.
short WordBasicGetCellMerge();
void WordBasicSetCellMerge(short merge);

// Windows, documents and options.
short WordBasicWindowCount();
void WordBasicNextWindow();
// Word's documents folder (the file location "DOC-PATH").
VormString GetWordDocumentFolder();
short WordBasicQuery32885();
short WordBasicQuery32883();
short WordBasicQuery32884();
void WordBasicCommand32883();
void WordBasicCommand32884();
short WordBasicGetOption342();
void WordBasicSetOption342(short value);

// Other single commands.
void WordBasicCommand131();
void WordBasicCommand134();
void WordBasicCommand33163(short value);
void WordBasicCommand32897();
void WordBasicCommand197(short value);
void WordBasicCommand168Option152(const VormString& name);
void WordBasicCommand168Option645(const VormString& name);
void WordBasicCommand168Option11(const VormString& name);
void WordBasicCommand215(const VormString& name);
// Picture format: two sizes as decimal texts (the second left out when
// empty) and the four crops "0.0".
void WordBasicCommand187(const VormString& first, const VormString& second);

namespace vorm::wordops {

// Forgets the host window. For tests.
void ResetHostWindow();

}  // namespace vorm::wordops
