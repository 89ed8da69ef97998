// Note views against the modelling tool of ours: the keys the diagram's
// answer gives and those a construction gives (the same, and fed back
// through their parts), the positions a construction accepts, the four
// attributes, and showing a note's diagram.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/CModelElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/tests/toolfixture.h"

namespace vorm::rt::testing {
namespace {

class RtNoteView : public RtToolTest {
 protected:
  // The key of the note view at that position of the diagram D-0100.
  static std::string Note(const std::string& position) {
    return "CNoteView\\x3e" + Model() + "\\x3eD-0100\\x3e" + position;
  }
};


TEST_F(RtNoteView, KeysAreTheDiagramsIdAndThePositionWhoeverMakesThem) {
  const Reply listed = Ask("NoteViews " + KeyFor("CDiagram", "D-0100"));
  ASSERT_TRUE(listed.ok()) << listed.text;
  EXPECT_EQ(Lines(listed.text), (std::vector<std::string>{Note("1"), Note("3"), Note("4")}));

  // The parts of a key are a construction's arguments, which give it again.
  const Reply parts = Ask("#Decompose# " + Note("1"));
  EXPECT_EQ(parts.text, Model() + "\nD-0100\n1\n");
  const Reply constructed = Ask("#Construct# CNoteView " + Model() + " D-0100 1");
  EXPECT_EQ(constructed.text, Note("1") + "\n");
  EXPECT_EQ(Ask("Text " + Note("1")).text, "a>b, c\\d\n");
}

// Deliberately, a position outside the diagram's note views names the
// diagram and the position, and a construction that finds no note view
// fails with "no tool object" rather than answering a key with an empty id.
TEST_F(RtNoteView, ConstructionTakesAPositionOfTheDiagramsNoteViews) {
  const auto outside = [](const std::string& at) {
    return FormatDomainMessage(kMsgNoElementAtPosition, "CNoteView", at) + "\n";
  };
  const std::string unbound = Message(kMsgNoToolObject, "CNoteView") + "\n";
  const struct {
    const char* arguments;
    std::string text;  // the key, or the failure line the reply begins with
  } cases[] = {
      {"D-0100 3", Note("3")},
      {"D-0100 \\x203", Note("3")},  // blanks before the number are skipped
      {"D-0100 4th", Note("4")},     // so is what follows it
      {"D-0100 0", outside("D-0100>0")},
      {"D-0100 -1", outside("D-0100>-1")},
      {"D-0100 5", outside("D-0100>5")},
      {"D-0100 x", outside("D-0100>x")},
      {"D-0100 2", unbound},  // a null item
      {"D-0101 1", unbound},  // a diagram without note views
      {"C-0100 1", unbound},  // no diagram
      {"D-9999 1", unbound},  // nothing of that id
  };
  for (const auto& c : cases) {
    const Reply reply = Ask("#Construct# CNoteView " + Model() + " " + c.arguments);
    if (c.text.rfind("CNoteView\\x3e", 0) == 0) {
      EXPECT_TRUE(reply.ok()) << c.arguments << ": " << reply.text;
      EXPECT_EQ(reply.text, c.text + "\n") << c.arguments;
    } else {
      EXPECT_FALSE(reply.ok()) << c.arguments << ": " << reply.text;
      EXPECT_EQ(reply.text.rfind(c.text, 0), 0u) << c.arguments << ": " << reply.text;
    }
  }
}

TEST_F(RtNoteView, AttributesAnswerTheNoteItsDiagramAndItsElement) {
  ASSERT_TRUE(Ask("NoteViews " + KeyFor("CDiagram", "D-0100")).ok());
  const struct {
    const char* position;
    const char* attribute;
    std::string text;
  } cases[] = {
      {"1", "NoteViewType", "FloatingTextLabel"},
      {"3", "NoteViewType", "Constraint"},
      {"4", "NoteViewType", "NoteWithBox"},
      {"1", "Text", "a>b, c\\d"},
      {"3", "Text", ""},  // a null text
      {"1", "ModelElement", "CModelElement\\x3e" + Model() + "\\x3eC-0100"},
      {"4", "ModelElement", ""},  // a note on no element
      {"4", "ParentDiagram", "CDiagram\\x3e" + Model() + "\\x3eD-0100"},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(std::string(c.attribute) + " " + Note(c.position));
    EXPECT_TRUE(reply.ok()) << c.position << " " << c.attribute << ": " << reply.text;
    EXPECT_EQ(reply.text, c.text + "\n") << c.position << " " << c.attribute;
  }
  const Reply unknown = Ask("Name " + Note("1"));
  EXPECT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.text, Message(kMsgUnknownAttribute) + "\n");
}

TEST_F(RtNoteView, DisplayOpensTheNotesDiagram) {
  ASSERT_TRUE(Ask("#Construct# CNoteView " + Model() + " D-0100 1").ok());
  ASSERT_FALSE(ElementFlag("D-0100", rtkinds::diagram::Visible.id));
  const Reply shown = Ask("#Display# " + Note("1"));
  EXPECT_TRUE(shown.ok()) << shown.text;
  EXPECT_TRUE(ApplicationFlag(rtkinds::application::Visible.id));
  EXPECT_TRUE(ElementFlag("D-0100", rtkinds::diagram::Visible.id));
}

}  // namespace
}  // namespace vorm::rt::testing
