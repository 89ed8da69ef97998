/*
 * Drives the message box helpers with scripted answers and checks what each box would have shown.
 * A script gives one answer per box in order, and the driver keeps a transcript of kind, title,
 * text and style. The fixture supplies the resource texts, so captions and messages come from
 * known strings. The last test needs no dialogs: it splits and joins string arrays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "base/tests/resource_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/win/messagebox.h"

namespace {

// Plain strings compare and print directly in the expectations.
std::vector<std::string> Pieces(const std::vector<VormString>& array) {
  std::vector<std::string> out;
  for (const VormString& s : array) out.push_back(s.str());
  return out;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  // Message 99999 is left out on purpose of this table, and the tests below use it as a number
  // without a text. 40101 asks only for a third insert, which no call here gives.
  ResourceScope resources_{{kMsgBoxCaption, "VormWord"},
                           {kMsgInBrackets, "(%1)"},
                           {kMsgStatusCommandFailed, "A command failed."},
                           {kMsgStatusError, "Unknown error."},
                           {40100, "Replace %1 with %2?"},
                           {40101, "Three: %3"},
                           {kMsgWebPageCaption, "Page Maker"}};
};

}  // namespace

TEST_F(MessageBoxTest, BoxesCarryTheirStyleCaptionAndText) {
  // The answers are used up in call order, so adding or moving a call below means changing the
  // script and the expected table as well.
  auto driver = vorm::testing::ScriptDialogs(
      "messagebox ok\nmessagebox ok\nmessagebox ok\nmessagebox yes\nmessagebox no\nmessagebox ok\n"
      "messagebox cancel\n");
  EXPECT_EQ(ShowInformation(40100, "a", "b"), IDOK);
  EXPECT_EQ(ShowWarning(VormString("plain")), IDOK);
  EXPECT_EQ(ShowError(40101, "x"), IDOK);
  EXPECT_TRUE(AskYesNo(40100, "old", "new"));
  EXPECT_FALSE(AskYesNo(VormString("Go on?")));
  // A null insert is given but empty, unlike one that is left out: "Replace a with ?" ends in the
  // message's own question mark, with nothing before it.
  EXPECT_EQ(ShowFormattedMessage(40100, "a", nullptr, MB_TASKMODAL | MB_ICONERROR), IDOK);
  // This call takes no inserts and shows the resource text as it stands, with %1 and %2 still in
  // it.
  EXPECT_EQ(ShowResourceMessage(40100, MB_YESNOCANCEL | MB_ICONWARNING), IDCANCEL);

  struct Expected {
    const char* text;
    unsigned style;
  } expected[] = {
      {"Replace a with b?", MB_ICONINFORMATION},
      {"plain", MB_ICONWARNING},
      {"Three: ?", MB_ICONERROR},  // an insert not given shows "?"
      {"Replace old with new?", MB_ICONQUESTION | MB_YESNO},
      {"Go on?", MB_ICONQUESTION | MB_YESNO},
      {"Replace a with ?", MB_TASKMODAL | MB_ICONERROR},  // a null insert leaves its place empty
      {"Replace %1 with %2?", MB_YESNOCANCEL | MB_ICONWARNING},
  };
  auto transcript = driver->Transcript();
  // Stops the test on a mismatch, as the loop would otherwise read past the end of the expected
  // table.
  ASSERT_EQ(transcript.size(), std::size(expected));
  for (size_t i = 0; i < transcript.size(); ++i) {
    EXPECT_EQ(transcript[i].kind, "messagebox");
    EXPECT_EQ(transcript[i].title, "VormWord");
    EXPECT_EQ(transcript[i].text, expected[i].text) << i;
    EXPECT_EQ(transcript[i].style, expected[i].style) << i;
  }
}

TEST_F(MessageBoxTest, StatusShowsItsTextAndCodeMessage) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\nmessagebox ok\nmessagebox ok\n");
  VormStatus(kStatusCommandFailed, "Copy failed.").show();
  VormStatus(kStatusNotAvailable, 99999).show();  // a missing message: one blank, then the code message
  VormStatus(-1, "x").show();
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 3u);
  EXPECT_EQ(transcript[0].text, "Copy failed. (A command failed.)");
  EXPECT_EQ(transcript[0].style, unsigned(MB_ICONWARNING));
  EXPECT_EQ(transcript[0].title, "VormWord");
  // The code's message has no text in the fixture either, so the brackets from "(%1)" stay empty.
  EXPECT_EQ(transcript[1].text, " ()");
  // A code of -1 falls back to the general error text.
  EXPECT_EQ(transcript[2].text, "x (Unknown error.)");
}

// The web-page generator's boxes carry its own caption while its call runs;
// without a text for it they keep the add-in's.
TEST_F(MessageBoxTest, ACaptionScopeNamesItsComponentsBoxes) {
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\nmessagebox ok\nmessagebox ok\nmessagebox ok\n");
  {
    // The caption lasts as long as this object, so the braces set where it ends.
    vorm::base::MessageCaptionScope generator(kMsgWebPageCaption);
    ShowMessage("in the call", MB_OK);
    {
      // Without a text the inner scope shows the add-in's caption, not that of the scope around
      // it. When it ends, the outer caption is back in force.
      vorm::base::MessageCaptionScope unknown(99999);
      ShowMessage("no text", MB_OK);
    }
    ShowMessage("still in the call", MB_OK);
  }
  ShowMessage("after the call", MB_OK);
  std::vector<std::string> titles;
  for (const auto& box : driver->Transcript()) titles.push_back(box.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Page Maker", "VormWord", "Page Maker", "VormWord"}));
}

TEST(StringArrays, SplitAndJoin) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a.b..c", ".", {"a", "b", "", "c"}},
      {".a.", ".", {"", "a", ""}},
      {"abc", ".", {"abc"}},
      {"", ".", {""}},
      {"a::b", "::", {"a", "b"}},
      {"C:\\x\\y", "\\", {"C:", "x", "y"}},
      {"a.b", "", {"a.b"}},
  };
  for (const auto& c : cases) {
    // The array starts with an item to show that splitting appends and doesn't clear what is
    // there.
    std::vector<VormString> array{VormString("first")};
    SplitToStringArray(c.text, array, c.separator);
    std::vector<std::string> expected{"first"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    // Each separator ends a piece even if the piece is empty, so ".a." gives three. An empty text
    // gives one empty piece, and an empty separator leaves the text whole.
    EXPECT_EQ(Pieces(array), expected) << c.text;
  }
  VormString joined("x");
  JoinStringArray({VormString("a"), VormString("b"), VormString("c")}, joined, ".");
  // Joining appends to the text already there and puts separators only between the items, so none
  // follows the "x".
  EXPECT_EQ(joined.str(), "xa.b.c");
  VormString one;
  JoinStringArray({VormString("only")}, one, ", ");
  EXPECT_EQ(one.str(), "only");
}
