// Numbered WordBasic commands through the add-in call interface: what each
// operation hands the word processor (command, dialog options, operands),
// what it reads back, the one-time warning for code 102, the last result
// code, and a program without the entry point.
#include <cstring>

#include "wordops/commandblock.h"
#include "wordops/tests/word_support.h"
#include "wordops/wordcommands.h"
#include "wordops/wordselection.h"
#include "base/charbuffer.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/modules.h"
#include "platform/word/model/document.h"

using namespace addintest;

namespace {

// Plays Word's part and writes through the operand's pointer into the caller's buffer. strncpy
// fills the rest of bufferSize with zeros, but adds no closing zero when the text takes up the
// whole size: ten characters into a size of 10 rely on a zero byte the caller keeps behind them.
void WriteText(WordOperand& op, const char* text) {
  char* buffer = const_cast<char*>(op.value.text);
  std::strncpy(buffer, text, op.bufferSize);
}

}  // namespace

TEST_F(DispatchTest, EachOperationHandsWordItsCommandAndOperands) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* expected;
  };
  // In the expected texts S, L and T stand for short, long and text operands, "#" precedes the
  // number of a named argument, "set" and "get" give its mode, and "->" the kind of the result. A
  // number after a slash is a buffer size: for the range 3 to 7 it is 17, four characters of four
  // bytes and one more, and for an empty range 1. Two calls made by one operation are parted by a
  // semicolon. The last row format value, 7, goes out six times, as arguments 355 to 360.
  const std::vector<Case> cases = {
      {"select a range", [] { WordBasicSetSelRange(5, 9); }, "33137 L:5 L:9"},
      {"selection start", [] { WordBasicGetSelStartPos(); }, "33135 ->2"},
      {"selection end", [] { WordBasicGetSelEndPos(); }, "33136 ->2"},
      {"text of a range", [] { GetDocumentTextRange(3, 7); }, "33138 L:3 L:7 ->4/17"},
      {"text of an empty range", [] { GetDocumentTextRange(4, 4); }, "33138 L:4 L:4 ->4/1"},
      {"insert a character", [] { WordBasicInsert(';'); }, "33248 T:;"},
      {"read the character", [] { WordBasicGetChar(); }, "33248 ->4/5"},
      {"command 128", [] { WordBasicCommand128(3); }, "128 S:3"},
      {"command 127", [] { WordBasicCommand127(3); }, "127 S:3"},
      {"separator then 128", [] { InsertCharCommand128('|'); }, "33248 T:|; 128 S:3"},
      {"separator then 127", [] { InsertCharCommand127('|'); }, "33248 T:|; 127 S:3"},
      {"move 49161", [] { WordBasicMove49161(1, 0); }, "49161 S:1 S:0"},
      {"move 49160", [] { WordBasicMove49160(2, 1); }, "49160 S:2 S:1"},
      {"move 49158", [] { WordBasicMove49158(1, 0); }, "49158 S:1 S:0"},
      {"move 49153", [] { WordBasicMove49153(1, 1); }, "49153 S:1 S:1"},
      {"test 49164", [] { WordBasicTest49164(); }, "49164 ->1"},
      {"line breaks to a character", [] { WordBasicReplaceLineBreaks('~'); },
       "117 #404=T:^l/2 set #205=T:~/1 set #480=S:1 set #217=S:0 set #381=S:0 set #203=S:0 set #755=S:0 set"},
      {"line breaks to a caret", [] { WordBasicReplaceLineBreaks('^'); },
       "117 #404=T:^l/2 set #205=T:^^/2 set #480=S:1 set #217=S:0 set #381=S:0 set #203=S:0 set #755=S:0 set"},
      // Doubled on purpose: a caret alone is the start of an escape, which
      // would find nothing.
      {"a caret back to line breaks", [] { WordBasicRestoreLineBreaks('^'); },
       "117 #404=T:^^/2 set #205=T:^l/2 set #480=S:1 set #217=S:0 set #381=S:0 set #203=S:0 set #755=S:0 set"},
      {"another character back to line breaks", [] { WordBasicRestoreLineBreaks('~'); },
       "117 #404=T:~/1 set #205=T:^l/2 set #480=S:1 set #217=S:0 set #381=S:0 set #203=S:0 set #755=S:0 set"},
      {"next cell", [] { WordBasicNextCell(); }, "32975 ->1"},
      {"previous cell", [] { WordBasicPreviousCell(); }, "32976 ->1"},
      {"command 139", [] { WordBasicCommand139(); }, "139"},
      {"command 140", [] { WordBasicCommand140(); }, "140"},
      {"set the row format", [] { WordBasicSetRowFormat(1, 2, 3, 4, 5, 6, 7); },
       "189 #275=S:1 set #278=S:2 set #276=S:3 set #279=S:4 set #367=S:5 set #368=S:6 set #355=S:7 set "
       "#356=S:7 set #357=S:7 set #358=S:7 set #359=S:7 set #360=S:7 set"},
      {"read the row format", [] { short a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 9; WordBasicGetRowFormat(a, b, c, d, e, f, g); },
       "189 #275=S:1 get #278=S:2 get #276=S:3 get #279=S:4 get #367=S:5 get #368=S:6 get #355=S:0 get "
       "#356=S:0 get #357=S:0 get #358=S:0 get #359=S:0 get #360=S:0 get"},
      {"set the row pair", [] { WordBasicSetRowFormatPair(8, 9); }, "189 #276=S:8 set #279=S:9 set"},
      {"read the row pair", [] { short a = 8, b = 9; WordBasicGetRowFormatPair(a, b); }, "189 #276=S:8 get #279=S:9 get"},
      {"window count", [] { WordBasicWindowCount(); }, "32826 ->1"},
      {"next window", [] { WordBasicNextWindow(); }, "22"},
      {"documents folder", [] { GetWordDocumentFolder(); }, "225 #406=T:DOC-PATH/3000 set #313=T:/3000 get"},
      {"query 32885", [] { WordBasicQuery32885(); }, "32885 ->1"},
      {"query 32883", [] { WordBasicQuery32883(); }, "32883 ->1"},
      {"query 32884", [] { WordBasicQuery32884(); }, "32884 ->1"},
      {"command 32883", [] { WordBasicCommand32883(); }, "32883"},
      {"command 32884", [] { WordBasicCommand32884(); }, "32884"},
      {"read option 342", [] { WordBasicGetOption342(); }, "209 #342=S:0 get"},
      {"set option 342", [] { WordBasicSetOption342(1); }, "209 #342=S:1 set"},
      {"command 131", [] { WordBasicCommand131(); }, "131"},
      {"command 134", [] { WordBasicCommand134(); }, "134"},
      {"command 33163", [] { WordBasicCommand33163(1); }, "33163 S:1"},
      {"command 32897", [] { WordBasicCommand32897(); }, "32897"},
      {"command 197", [] { WordBasicCommand197(4); }, "197 #208=S:4 set"},
      {"bookmark 152", [] { WordBasicCommand168Option152("Sect1"); }, "168 #1=T:Sect1/5 set #152=S:1 set"},
      {"bookmark 645", [] { WordBasicCommand168Option645("Sect1"); }, "168 #1=T:Sect1/5 set #645=S:1 set"},
      {"bookmark 11", [] { WordBasicCommand168Option11("Sect1"); }, "168 #1=T:Sect1/5 set #11=S:1 set"},
      {"command 215", [] { WordBasicCommand215("TriggerGC"); }, "215 #1=T:TriggerGC/9 set #501=S:1 set"},
      {"picture format with a height", [] { WordBasicCommand187("2.5", "1.25"); },
       "187 #499=S:1 set #565=T:2.5/3 set #566=T:1.25/4 set #180=T:0.0/3 set #182=T:0.0/3 set #179=T:0.0/3 set "
       "#181=T:0.0/3 set"},
      {"picture format without a height", [] { WordBasicCommand187("2.5", ""); },
       "187 #499=S:1 set #565=T:2.5/3 set #180=T:0.0/3 set #182=T:0.0/3 set #179=T:0.0/3 set #181=T:0.0/3 set"},
      {"host window", [] { QueryHostWindow(); }, "33249 ->2"},
      {"register a host command", [] { RegisterHostCommand(7, "GenerateReport"); }, "33142 o0 S:7 T:GenerateReport"},
      {"register with a second text", [] { RegisterHostCommand(7, "A", "B"); }, "33142 o0 S:7 T:A T:B"},
  };
  for (const Case& c : cases) {
    // Without this the text compared below would still hold the calls of the cases before.
    ClearCalls();
    c.call();
    EXPECT_EQ(CallsText(), c.expected) << c.what;
  }
}

// The array pointer is passed even with a count of 0, while the result pointer is null. A
// dispatcher must therefore look at the result pointer before it writes through it.
TEST_F(DispatchTest, ACommandWithoutArgumentsPassesTheEmptyArrayAndNoResult) {
  WordBasicCommand139();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].count, 0);
  EXPECT_TRUE(Calls()[0].argumentsGiven);
  EXPECT_FALSE(Calls()[0].resultGiven);
}

TEST_F(DispatchTest, ResultsAndReadBackValuesComeFromWhatWordWrote) {
  Answer([](const DispatchCall& call, WordOperand* args, WordOperand* result) -> short {
    // The number is compared as the operation gave it, 33135, although the entry point receives it
    // as the negative short with the same bits, -32401.
    switch (call.command) {
      case 33135: result->value.longValue = 1234; return 0;
      case 32826: result->value.shortValue = 3; return 0;
      case 49164: result->value.shortValue = 0; return 0;
      case 32975: result->value.shortValue = -1; return 0;
      case 189:
        // Command 189 also reads the row pair, with two operands; the count keeps the writes to
        // args[8] and args[10] within the operands of the twelve-argument call.
        if (call.count == 12) {
          // Operands 0 to 5 are the six single values. Operands 6 to 11 are arguments 355 to 360,
          // so args[8] is 357 and args[10] is 359; the 59 put there must lose to the 57 before it.
          for (int i = 0; i < 6; ++i) args[i].value.shortValue = static_cast<short>(10 + i);
          args[8].value.shortValue = 57;  // only 357 set
          args[10].value.shortValue = 59;
        }
        return 0;
      case 225: WriteText(args[1], "/home/user/Documents"); return 0;
      case 209: args[0].value.shortValue = 1; return 0;
      default: return 0;
    }
  });
  EXPECT_EQ(WordBasicGetSelStartPos(), 1234);
  EXPECT_EQ(WordBasicWindowCount(), 3);
  // Word's 0 for command 49164 is expected as 1, and its -1 for the next cell as 1 too, so neither
  // function hands on the raw value.
  EXPECT_EQ(WordBasicTest49164(), 1);
  EXPECT_EQ(WordBasicNextCell(), 1);
  EXPECT_EQ(GetWordDocumentFolder(), "/home/user/Documents");
  EXPECT_EQ(WordBasicGetOption342(), 1);

  short a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  WordBasicGetRowFormat(a, b, c, d, e, f, g);
  EXPECT_EQ((std::vector<short>{a, b, c, d, e, f}), (std::vector<short>{10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(g, 57) << "the first of the six cell values that is set";
}

TEST_F(DispatchTest, RowFormatWithoutCellValuesGivesZero) {
  short a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 9;
  WordBasicGetRowFormat(a, b, c, d, e, f, g);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(a, 1) << "Word wrote nothing: what it was given comes back";
}

TEST_F(DispatchTest, TextOfARangeLosesTheMarksOfFieldsCommentsPicturesAndPageBreaks) {
  Answer([](const DispatchCall& call, WordOperand*, WordOperand* result) -> short {
    // The literal is cut into pieces because a hex escape takes in every hex digit that follows:
    // "\x05B" would be the one character 0x5B. The marks 0x05, 0x13, 0x14, 0x15, 0x01 and 0x0C
    // must go, while the words between the field marks and the paragraph's "\r" stay.
    if (call.command == 33138) WriteText(*result, "A\x05" "B\x13" "CODE\x14" "res\x15" "\x01\x0C" "C\r");
    return 0;
  });
  EXPECT_EQ(GetDocumentTextRange(0, 20), "ABCODEresC\r");
}

// Deliberately in pieces with room for four-byte characters: the text is
// UTF-8, and one call cannot hold more than the 16-bit operand.
TEST_F(DispatchTest, LongTextsAreReadInPiecesThatFitTheOperand) {
  std::vector<std::pair<int, int>> asked;
  Answer([&](const DispatchCall& call, WordOperand* args, WordOperand* result) -> short {
    if (call.command != 33138) return 0;
    const int start = args[0].value.longValue, end = args[1].value.longValue;
    asked.emplace_back(start, end);
    // The size has 16 bits, at most 65535, so a piece with four bytes a character holds no more
    // than 16383 characters. Two such pieces reach 32766, which is why 40000 characters need at
    // least three.
    EXPECT_GE(result->bufferSize, static_cast<unsigned>((end - start) * 4)) << "room for four bytes a character";
    // Two-byte characters throughout: a buffer counted in characters would cut them.
    std::string text;
    for (int i = start; i < end; ++i) text += "\xC3\xA9";
    WriteText(*result, text.c_str());
    return 0;
  });
  const VormString text = GetDocumentTextRange(0, 40000);
  // The length counts bytes: 40000 characters of two bytes each.
  EXPECT_EQ(text.length(), 80000);
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(asked.front().first, 0);
  EXPECT_EQ(asked.back().second, 40000);
  // Each piece begins where the one before ended, so no character is read twice or left out.
  for (size_t i = 1; i < asked.size(); ++i) EXPECT_EQ(asked[i].first, asked[i - 1].second);
}

// At most 16383 characters fit a piece, so 50000 would take four calls or more. That only two are
// made shows that the reading ends at the refusal, keeps the text of the first piece and leaves
// Word's code 7 as the last result.
TEST_F(DispatchTest, ALongTextStopsAtThePieceWordRefuses) {
  int calls = 0;
  Answer([&](const DispatchCall& call, WordOperand*, WordOperand* result) -> short {
    if (call.command != 33138) return 0;
    if (++calls == 2) return 7;
    WriteText(*result, "x");
    return 0;
  });
  EXPECT_EQ(GetDocumentTextRange(0, 50000), "x");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(LastWordCommandResult(), 7);
}

TEST_F(DispatchTest, TheCharacterIsATabWhenWordRefuses) {
  short code = 0;
  Answer([&](const DispatchCall& call, WordOperand*, WordOperand* result) -> short {
    if (result) WriteText(*result, ";");
    return code;
  });
  EXPECT_EQ(WordBasicGetChar(), ';');
  code = 5;
  EXPECT_EQ(WordBasicGetChar(), '\t');
  EXPECT_EQ(LastWordCommandResult(), 5);
}

TEST_F(DispatchTest, TheHostWindowIsKeptAlsoWhenWordFails) {
  // The handle outlives a single call, so the test first makes sure that it starts from none.
  EXPECT_EQ(HostWindow(), nullptr);
  Answer([](const DispatchCall&, WordOperand*, WordOperand* result) -> short {
    result->value.longValue = 0x1234;
    return 9;
  });
  QueryHostWindow();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(HostWindow()), 0x1234u);
  EXPECT_EQ(LastWordCommandResult(), 9);
  // This answer writes nothing. The result operand has to start cleared, so that the query
  // replaces the handle 0x1234 of the call before with null instead of keeping it.
  Answer([](const DispatchCall&, WordOperand*, WordOperand*) -> short { return 9; });
  QueryHostWindow();
  EXPECT_EQ(HostWindow(), nullptr) << "Word wrote nothing";
}

TEST_F(DispatchTest, SelectingACellStepsBackOrAroundBeforeSelecting) {
  // The current cell gets selected by leaving it and coming back. With 1 as the answer there is a
  // next cell: one step on, one step back, then the select.
  short moved = 1;
  Answer([&](const DispatchCall& call, WordOperand*, WordOperand* result) -> short {
    if (call.command == 32975 || call.command == 32976) result->value.shortValue = moved;
    return 0;
  });
  WordBasicSelectCell();
  EXPECT_EQ(CallsText(), "32975 ->1; 32976 ->1; 49153 S:1 S:1");
  ClearCalls();
  moved = 0;  // in the last cell: no next cell
  WordBasicSelectCell();
  EXPECT_EQ(CallsText(), "32975 ->1; 32976 ->1; 32975 ->1; 49153 S:1 S:1");
}

TEST_F(DispatchTest, CellValuesAreReadAndWrittenWithTheCellSelectedBetween) {
  Answer([](const DispatchCall& call, WordOperand* args, WordOperand* result) -> short {
    switch (call.command) {
      // Ten characters fill the announced size of 10 exactly, so the text comes back whole only if
      // a zero follows the buffer's ten bytes.
      case 143: WriteText(args[0], "0123456789"); return 0;
      case 175: args[0].value.shortValue = 3; return 0;
      // The code 11 comes from the last of the value commands alone; the others answer 0, so the
      // test can tell whose code is kept.
      case 189: args[0].value.shortValue = 4; return 11;
      case 32975: result->value.shortValue = 1; return 0;
      default: return 0;
    }
  });
  CharBuffer text;
  short first = 0, second = 0;
  WordBasicReadCellValues(text, first, second);
  EXPECT_EQ(std::string(text.c_str()), "0123456789");
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(LastWordCommandResult(), 11) << "the last of the three commands";
  // The cell is selected after commands 143 and 175 and before 189, and the write below must keep
  // the same order.
  EXPECT_EQ(CallsText(),
            "143 #236=T:/10 get; 175 #160=S:0 get; 32975 ->1; 32976 ->1; 49153 S:1 S:1; 189 #171=S:0 get");

  ClearCalls();
  // The size stays 10 on writing too, although "ab" has two characters.
  WordBasicWriteCellValues("ab", 5, 6);
  EXPECT_EQ(CallsText(),
            "143 #236=T:ab/10 set; 175 #160=S:5 set; 32975 ->1; 32976 ->1; 49153 S:1 S:1; 189 #171=S:6 set");
}

TEST_F(DispatchTest, Code102WarnsOncePerProcessWhateverTheCommand) {
  // One answer is scripted for two refused commands, so a second box would find none left. The
  // test also needs a state in which the warning has not been shown yet.
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
  Answer([](const DispatchCall&, WordOperand*, WordOperand*) -> short { return 102; });
  WordBasicCommand139();
  WordBasicSetSelRange(1, 2);
  EXPECT_EQ(LastWordCommandResult(), 102);
  int boxes = 0, beeps = 0;
  for (const auto& entry : driver->Transcript()) {
    // The comparison adds 1 for an entry of that kind and 0 for another.
    boxes += entry.kind == "messagebox";
    beeps += entry.kind == "beep";
    if (entry.kind == "messagebox") {
      EXPECT_FALSE(entry.unexpected);
      // 8208 is 0x2010: MB_TASKMODAL (0x2000) with MB_ICONHAND (0x10).
      EXPECT_EQ(entry.style, 8208u);
    }
  }
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(beeps, 1);
}

TEST_F(DispatchTest, DialogCommandsAndTheRegistrationNeverWarn) {
  Answer([](const DispatchCall&, WordOperand*, WordOperand*) -> short { return 102; });
  WordBasicSetOption342(0);  // an unexpected message box would fail the test
  EXPECT_EQ(LastWordCommandResult(), 102);
  Answer([](const DispatchCall&, WordOperand*, WordOperand*) -> short { return 0; });
  // Puts the last result back to 0, so that the 102 answered to the registration would show if it
  // were stored. The registration hands its code to the caller instead.
  WordBasicCommand139();
  Answer([](const DispatchCall&, WordOperand*, WordOperand*) -> short { return 102; });
  EXPECT_EQ(RegisterHostCommand(1, "AboutVorm"), 102);
  EXPECT_EQ(LastWordCommandResult(), 0) << "the registration keeps the last result as it was";
}

TEST_F(DispatchTest, TheLastErrorTextNamesTheLastCode) {
  WordBasicCommand139();
  EXPECT_EQ(LastWordErrorText(), "Last Word error was #0");
  Answer([](const DispatchCall&, WordOperand*, WordOperand*) -> short { return 512; });
  WordBasicCommand140();
  EXPECT_EQ(LastWordErrorText(), "Last Word error was #512");
}

TEST(WordCommandBinding, WithoutTheEntryPointNothingIsCalledAndTheCommandFails) {
  // An entry point found by an earlier test would still be kept in the state and be called; the
  // reset forces a new lookup.
  vorm::wordops::ResetWordCommandState();
  // Stops the test when the process does export the function, since the expectations below would
  // then check something else.
  ASSERT_EQ(GetProcAddress(GetModuleHandle(nullptr), "wdCommandDispatch"), nullptr)
      << "this test needs a process without the word processor";
  WordBasicSetSelRange(0, 1);
  EXPECT_EQ(LastWordCommandResult(), WordCommandUnavailable);
  // The code -1 counts as a refusal like one of Word's own: the text is empty and the character is
  // the tab.
  EXPECT_EQ(GetDocumentTextRange(0, 5), "");
  EXPECT_EQ(WordBasicGetChar(), '\t');
  EXPECT_EQ(RegisterHostCommand(1, "AboutVorm"), WordCommandUnavailable);
  // Leaves neither the code -1 nor the mark of the logged miss to the tests that follow.
  vorm::wordops::ResetWordCommandState();
}

TEST(WordCommandBlock, OperandsHaveWordsLayout) {
  // Left uninitialised on purpose of the checks below: the zeros they find in unused bytes must
  // come from the clearing done as an operand is appended.
  WordCommandBlock block;
  // Eleven bytes for a size of 10: the last one stays free for the closing zero.
  char buffer[11] = {};
  InitCommandBlock(block, WordKindText, buffer, 10);
  AddShortField(block, -2, 236, 6);  // the mode is taken modulo 4
  AddLongArgument(block, 0x01020304);
  AddDoubleArgument(block, 1.5);
  // Within an operand the value takes bytes 0 to 7, the buffer size 8 and 9, the flags 10 and 11,
  // the argument number 12 and 13; the next operand starts at 16.
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.arguments);
  ASSERT_EQ(block.count, 3);
  // Named short -2, mode 2, number 236.
  EXPECT_EQ(bytes[0], 0xFE);
  // -2 is 0xFFFE as a short, stored low byte first.
  EXPECT_EQ(bytes[1], 0xFF);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Mode 6 came down to 2, so the flags are 1 + 64 = 65.
  EXPECT_EQ(bytes[10], 1 | (2 << 5));
  EXPECT_EQ(bytes[12], 236);
  // Positional long right after it: no gap.
  EXPECT_EQ(bytes[16], 0x04);
  // 0x01020304 lies low byte first, so its highest byte, 0x01, is the fourth.
  EXPECT_EQ(bytes[19], 0x01);
  EXPECT_EQ(bytes[16 + 10], 2);
  EXPECT_EQ(bytes[16 + 12], 0);
  EXPECT_EQ(bytes[32 + 10], 3);
  // The result carries its kind without a mode: 4 for text.
  EXPECT_EQ(block.result.flags, 4);
  EXPECT_EQ(block.result.bufferSize, 10);
  EXPECT_EQ(block.result.value.text, buffer);
}

// ---- against the word processor's own dispatcher ----

namespace {

// Runs the operations against the hosted word processor, so that the tests see what a command does
// to the document and not just which operands it was given.
class WordsCommandTest : public HostedWordTest {
 protected:
  void SetUp() override {
    HostedWordTest::SetUp();
    // A failed assertion here ends SetUp, and the test body is then not run, so no command goes
    // out without the stub.
    ASSERT_TRUE(stub_.loaded());
    stub_.UseWordsDispatcher();
  }
  // "Before", a table of two rows and three columns whose cells hold
  // "r<row>c<column>", "After".
  _DocumentPtr TableDocument() {
    // "Before" and its paragraph mark take positions 0 to 6, so 7 is the start of "After" and the
    // table comes between the two.
    _DocumentPtr doc = OpenBuilt([](vorm::word::Document& d) {
      d.insertText(vorm::word::Story::Main, 0, "Before\rAfter");
      d.addTable(vorm::word::Story::Main, 7, 2, 3);
    });
    TablePtr table = doc->GetTables()->Item(1);
    for (LONG r = 1; r <= 2; ++r)
      for (LONG c = 1; c <= 3; ++c)
        table->Cell(r, c)->GetRange()->InsertBefore(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
    return doc;
  }
  DispatchStub stub_;
};

}  // namespace

TEST_F(WordsCommandTest, SelectionAndTextByPosition) {
  _DocumentPtr doc = NewDocument("Hello world\rSecond");
  AddComment(5, 5, "R:a");
  // After the comment mark at 5 the blank is at 6 and the "w" at 7, so position 8 lies between "w"
  // and "orld". The field's result, 1, therefore shows up as "w1orld" in the text read below.
  _variant_t at(8), type(-1), code("SEQ x"), keep(false);
  doc->GetFields()->Add(doc->Range(&at, &at), &type, &code, &keep);
  WordBasicSetSelRange(2, 5);
  EXPECT_EQ(WordBasicGetSelStartPos(), 2);
  EXPECT_EQ(WordBasicGetSelEndPos(), 5);
  EXPECT_EQ(Selected(), At(2, 5));
  const LONG end = doc->GetContent()->GetEnd();
  EXPECT_EQ(ShowText(GetDocumentTextRange(0, end).str()), "Hello w1orld/Second/") << "no mark, no field characters";
  EXPECT_EQ(GetDocumentTextRange(3, 3), "");
  EXPECT_EQ(LastWordCommandResult(), 0);
}

TEST_F(WordsCommandTest, ALongTextOfWideCharactersComesWhole) {
  // 80000 bytes are more than a 16-bit size can announce, so the text can come whole only when it
  // is read in pieces and joined.
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "\xC3\xA9";
  NewDocument(text);
  const VormString got = GetDocumentTextRange(0, 40000);
  EXPECT_EQ(got.length(), 80000);
  EXPECT_EQ(got.str(), text);
}

TEST_F(WordsCommandTest, TablesCellByCell) {
  _DocumentPtr doc = TableDocument();
  TablePtr table = doc->GetTables()->Item(1);
  const LONG first = table->Cell(1, 1)->GetRange()->GetStart();
  // A collapsed selection in the first cell is the starting point, since the cell commands take
  // their place from the selection.
  Select(first, first);
  EXPECT_EQ(WordBasicNextCell(), 1);
  EXPECT_EQ(static_cast<LONG>(Sel()->GetInformation(16)), 2) << "in the next cell";
  WordBasicSelectCell();
  // Only the first four characters are compared, since the text of a selected cell goes on with
  // its end mark.
  EXPECT_EQ(std::string(Sel()->GetText()).substr(0, 4), "r1c2") << "the cell selected";

  // Row formats and cell values are kept by the word processor.
  WordBasicSetRowFormat(1, 240, 144, 2, 1, 20, 7);
  // All start at 0, so the values below must have come back from Word. The 7 was stored in six
  // cell values and is read back as one.
  short a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  WordBasicGetRowFormat(a, b, c, d, e, f, g);
  EXPECT_EQ((std::vector<short>{a, b, c, d, e, f, g}), (std::vector<short>{1, 240, 144, 2, 1, 20, 7}));
  WordBasicSetRowFormatPair(8, 1);
  WordBasicGetRowFormatPair(a, b);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 1);
  WordBasicWriteCellValues("text", 11, 12);
  CharBuffer cell;
  short first11 = 0, second12 = 0;
  WordBasicReadCellValues(cell, first11, second12);
  EXPECT_EQ(std::string(cell.c_str()), "text");
  EXPECT_EQ(first11, 11);
  EXPECT_EQ(second12, 12);
  EXPECT_EQ(LastWordCommandResult(), 0);
  EXPECT_EQ(WordBasicGetCellMerge(), 0);
  WordBasicSetCellMerge(1);
  EXPECT_EQ(WordBasicGetCellMerge(), 1) << "the cell starts a merge down";
  // Sets the merge back and checks it, so both directions of the change are covered.
  WordBasicSetCellMerge(0);
  EXPECT_EQ(WordBasicGetCellMerge(), 0);
  EXPECT_EQ(LastWordCommandResult(), 0);

  const LONG last = table->Cell(2, 3)->GetRange()->GetStart();
  Select(last, last);
  EXPECT_EQ(WordBasicNextCell(), 0) << "no cell after the last";
}

TEST_F(WordsCommandTest, ATableToTextAndBackWithTheSeparator) {
  _DocumentPtr doc = TableDocument();
  // Taken while the table still exists; the selection goes back there before the conversion, which
  // works on the table around it.
  const LONG inside = doc->GetTables()->Item(1)->Cell(1, 1)->GetRange()->GetStart();
  // Hands Word the separator rather than typing it: the text compared further down has semicolons
  // between the cells and nowhere else.
  WordBasicInsert(';');
  EXPECT_EQ(WordBasicGetChar(), ';');
  Select(inside, inside);
  InsertCharCommand128(';');
  EXPECT_EQ(doc->GetTables()->GetCount(), 0);
  EXPECT_EQ(MainText(), "Before/r1c1;r1c2;r1c3/r2c1;r2c2;r2c3/After/");
  // The two rows are now paragraphs of 15 positions each, 7 to 21 and 22 to 36. An end at 35
  // reaches into the second one, and the text becomes one table again.
  Select(7, 35);
  InsertCharCommand127(';');
  EXPECT_EQ(doc->GetTables()->GetCount(), 1);
  EXPECT_EQ(LastWordCommandResult(), 0);
}

TEST_F(WordsCommandTest, LineBreaksToACharacterAndBack) {
  NewDocument("one\vtwo\vthree");
  // 3 + 1 + 3 + 1 + 5 = 13 positions, the text without its final mark. One character replaces one,
  // so the same range fits the way back.
  Select(0, 13);
  // The caret is the hard case: Word reads it as the start of an escape, so it must be doubled in
  // both directions to stand for itself.
  EXPECT_EQ(WordBasicReplaceLineBreaks('^'), 0);
  EXPECT_EQ(MainText(), "one^two^three/");
  Select(0, 13);
  EXPECT_EQ(WordBasicRestoreLineBreaks('^'), 0);
  EXPECT_EQ(MainText(), "one{L}two{L}three/");
}

TEST_F(WordsCommandTest, WindowsTheDocumentsFolderAndTheHostWindow) {
  NewDocument("one");
  NewDocument("two");
  EXPECT_EQ(WordBasicWindowCount(), 2);
  const _bstr_t before = app->GetActiveWindow()->GetCaption();
  // With two windows open the next one must be the other, so its caption has to differ from the
  // one noted before.
  WordBasicNextWindow();
  EXPECT_NE(app->GetActiveWindow()->GetCaption(), before);
  // The folder depends on the machine, so the test asks only that there is one.
  EXPECT_FALSE(GetWordDocumentFolder().isEmpty());
  EXPECT_EQ(LastWordCommandResult(), 0);
  QueryHostWindow();
  EXPECT_EQ(LastWordCommandResult(), 0);
}

TEST_F(WordsCommandTest, ACommandWordRefusesIsReportedOnceAndKept) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
  NewDocument("no table here");
  // The text has no table for the command to work on, so Word's own dispatcher answers 102 without
  // a scripted code.
  WordBasicCommand128(3);
  EXPECT_EQ(LastWordCommandResult(), 102);
  // Refused as well, but the warning has been shown: the one scripted answer is used up, and the
  // count below stays at 1.
  WordBasicCommand139();
  EXPECT_EQ(LastWordErrorText(), "Last Word error was #102");
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << "the warning was shown";
  int boxes = 0;
  for (const auto& entry : driver->Transcript()) boxes += entry.kind == "messagebox";
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(RegisterHostCommand(99, "NoSuchExport"), 0) << "no library with that id";
  EXPECT_EQ(LastWordCommandResult(), 102) << "the registration keeps the last result";
}

// ExchangeSelectionRange reads and selects as the three commands do, the
// positions they clamp or turn round included, and leaves the last result
// code as they leave it.
TEST_F(WordsCommandTest, ExchangingTheSelectionAgreesWithTheCommands) {
  struct Case {
    const char* what;
    int fromStart, fromEnd;
    LONG start, end;
  };
  // "Hello world\rSecond" with its final mark: positions 0..19.
  const std::vector<Case> cases = {
      {"a collapsed selection to a range", 3, 3, 12, 15},
      {"a range to a collapsed one", 2, 7, 9, 9},
      {"past the story's end", 1, 4, 5, 500},
      {"both past the end", 4, 4, 300, 400},
      {"turned round", 6, 6, 10, 2},
  };
  NewDocument("Hello world\rSecond");
  // Each case runs twice from the same selection, first through the three commands and then
  // through the exchange, so the expected values are Word's own and need not be written down.
  for (const Case& c : cases) {
    Select(c.fromStart, c.fromEnd);
    // Read before the new range is set, because the exchange gives back the selection it found,
    // not the one it makes.
    const LONG commandStart = WordBasicGetSelStartPos(), commandEnd = WordBasicGetSelEndPos();
    WordBasicSetSelRange(c.start, c.end);
    const auto commandSelected = Selected();

    // A code no step here returns: the 0 expected at the end of the case proves that the exchange
    // set the last result itself.
    StoreWordCommandResult(9);
    Select(c.fromStart, c.fromEnd);
    LONG start = -1, end = -1;
    ExchangeSelectionRange(c.start, c.end, start, end);
    EXPECT_EQ(At(start, end), At(commandStart, commandEnd)) << c.what;
    EXPECT_EQ(Selected(), commandSelected) << c.what;
    EXPECT_EQ(LastWordCommandResult(), 0) << c.what;
  }
}

TEST_F(DispatchTest, ExchangingTheSelectionUnconnectedGoesThroughTheCommands) {
  // -1 is no position, so the zeros expected below show that both values were written.
  LONG start = -1, end = -1;
  ExchangeSelectionRange(5, 9, start, end);
  // Both positions are read before the new range is selected; in another order the old selection
  // would be lost.
  EXPECT_EQ(CallsText(), "33135 ->2; 33136 ->2; 33137 L:5 L:9");
  EXPECT_EQ(At(start, end), At(0, 0)) << "what the stand-in wrote back";
}
