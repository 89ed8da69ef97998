// The answers language's cell step, which drives an editable grid cell by
// cell: how it reads, how it is shown again, and what it refuses.
#include <gtest/gtest.h>

#include "platform/win/dialogdriver.h"

namespace {

using vorm::win::ControlAction;

TEST(CellStep, ReadsTheGridTheCellAndTheValueAndIsShownAsWritten) {
  ControlAction action;
  std::string error;
  // Bare words and a quoted phrase both become path entries; the quotes let "the name" keep its
  // space in one entry.
  ASSERT_TRUE(vorm::win::ParseControlAction("cell 1030 2 3 Doc Parent \"the name\"", action, error)) << error;
  EXPECT_EQ(action.kind, ControlAction::Kind::EditCell);
  EXPECT_EQ(action.id, 1030);
  EXPECT_EQ(action.row, 2);
  EXPECT_EQ(action.column, 3);
  EXPECT_EQ(action.path, (std::vector<std::string>{"Doc", "Parent", "the name"}));
  // Describe quotes each entry, so Doc comes back as "Doc" although it was typed bare.
  EXPECT_EQ(vorm::win::Describe(action), "cell 1030 2 3 \"Doc\" \"Parent\" \"the name\"");
  // The same action object is parsed into again, so the three entries left from the first step
  // have to be cleared.
  ASSERT_TRUE(vorm::win::ParseControlAction("cell 7 0 1", action, error)) << error;
  EXPECT_TRUE(action.path.empty());
}

TEST(CellStep, ADoubleClickNamesItsControl) {
  ControlAction action;
  std::string error;
  ASSERT_TRUE(vorm::win::ParseControlAction("dblclick 300", action, error)) << error;
  EXPECT_EQ(action.kind, ControlAction::Kind::DoubleClick);
  EXPECT_EQ(vorm::win::Describe(action), "dblclick 300");
  EXPECT_FALSE(vorm::win::ParseControlAction("dblclick 300 x", action, error));
}

TEST(CellStep, RefusesWhatDoesNotNameACell) {
  // Row 0 is accepted above, so here only a negative, fractional, wordy or absent number is at
  // fault.
  for (const char* line : {"cell 7", "cell 7 0", "cell 7 x 1", "cell 7 0 -1", "cell 7 1.5 2", "cell x 0 1"}) {
    ControlAction action;
    std::string error;
    EXPECT_FALSE(vorm::win::ParseControlAction(line, action, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
