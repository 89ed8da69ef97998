// The upgrade of a template's commands over the Shop test domain: commands
// written back in their current form on both their comments, TABLEINFO
// parts kept, commands that do not read marked and left as they were.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/tests/generatortest.h"
#include "generator/passes/documentupgrade.h"
#include "generator/process/tests/processsupport.h"

namespace gentest {
namespace {

using namespace vorm::generator;

constexpr const char* kLimit = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N5";
constexpr const char* kMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:TABLEINFO:Table`1`2";
constexpr const char* kRepeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";

class UpgradeTest : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    LoadGeneratorMessageTexts();
  }
  VormStatus Upgrade(const std::string& layout, RecordingWindow& window, const char* dialogs = "messagebox no\n") {
    Build(layout);
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    auto driver = doctest::ScriptDialogs(dialogs);
    return UpgradeDocumentCommands(document, report, window);
  }
};

std::string Template() {
  return std::string("Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r<MASTER|") + kMaster + "><REPEAT|" + kRepeat +
         "><LIMIT|" + kLimit + ">cheap<ENDLIM|" + kLimit + "><DISPLAY|F:bad>1<ENDDISP|F:bad>\r<ENDREP|" + kRepeat +
         "><ENDMAST|" + kMaster + "><LINK|Shop:Gadget:Code=G1>x<ENDLINK|Shop:Gadget:Code=G1>End\r";
}

// Deliberately a success although the last command (the LINK) does not
// read: each failure is told by its marker in the report, whichever command
// it is (generator/README.md, Decisions).
TEST_F(UpgradeTest, CommandsAreWrittenBackInTheirCurrentFormAndThoseThatDoNotReadAreMarked) {
  RecordingWindow window;
  const VormStatus result = Upgrade(Template(), window, "messagebox yes\n");
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  const std::string marks = Comments();
  const std::string limit = std::string(kLimit) + ".000";
  EXPECT_NE(marks.find("[LIMIT4]=" + limit + " [ENDLIM5]=" + limit), std::string::npos) << marks;
  // The table's format record stays after the rewritten MASTER, on both comments.
  EXPECT_NE(marks.find(std::string("[MASTER2]=") + kMaster), std::string::npos) << marks;
  EXPECT_NE(marks.find(std::string("[ENDMAST9]=") + kMaster), std::string::npos) << marks;
  // Commands that do not read keep their text.
  EXPECT_NE(marks.find("[DISPLAY6]=F:bad [ENDDISP7]=F:bad"), std::string::npos) << marks;
  EXPECT_NE(marks.find("[LINK10]=Shop:Gadget:Code=G1"), std::string::npos) << marks;
  ASSERT_EQ(report.markers.size(), 2u);
  EXPECT_NE(report.markers[0].find("M40122"), std::string::npos) << report.markers[0];
  EXPECT_NE(report.markers[1].find("M40123"), std::string::npos) << report.markers[1];
  EXPECT_EQ(report.summaries, 1);
  EXPECT_EQ(window.opened, 1);
  EXPECT_EQ(window.closed, 1);
  // Progress grows to the end of the walk.
  ASSERT_FALSE(window.positions.empty());
  EXPECT_EQ(window.positions.back(), 100);
}

// Progress is kept per run on purpose: a value left from the first upgrade
// would hold the second one's bar still.
TEST_F(UpgradeTest, ASecondUpgradeShowsItsProgressFromTheStart) {
  RecordingWindow first;
  EXPECT_TRUE(Upgrade(Template(), first).isOk());
  RecordingWindow second;
  EXPECT_TRUE(Upgrade(Template(), second).isOk());
  EXPECT_EQ(second.positions, first.positions);
  EXPECT_GT(second.positions.size(), 2u);
}

TEST_F(UpgradeTest, DecliningTheSummaryForgetsTheMarkers) {
  RecordingWindow window;
  EXPECT_TRUE(Upgrade(Template(), window, "messagebox no\n").isOk());
  EXPECT_TRUE(report.markers.empty());
  EXPECT_EQ(report.summaries, 0);
}

// An END mark without its start cuts the list of commands there: the
// upgrade rewrites nothing, marks the mark and fails, as a run does.
TEST_F(UpgradeTest, AStrayEndMarkIsMarkedAndNothingIsRewritten) {
  RecordingWindow window;
  const VormStatus result =
      Upgrade(std::string("Note<ENDLIM|") + kLimit + ">\r" + Template(), window, "messagebox yes\n");
  EXPECT_EQ(result.getCode(), kStatusDocumentNotGenerated);
  EXPECT_NE(result.getText().str().find("M40348"), std::string::npos) << result.getText().str();
  EXPECT_EQ(Comments().find(".000"), std::string::npos) << Comments();
  ASSERT_EQ(report.markers.size(), 1u);
  EXPECT_NE(report.markers[0].find("M40348"), std::string::npos) << report.markers[0];
  EXPECT_EQ(report.summaries, 1);
}

TEST_F(UpgradeTest, CancelStopsTheWalkAndKeepsWhatWasRewritten) {
  // Cancel after the first progress line: only the OPEN was looked at.
  RecordingWindow window(1);
  EXPECT_TRUE(Upgrade(Template(), window).isOk());
  EXPECT_NE(Comments().find(std::string("[LIMIT4]=") + kLimit + " "), std::string::npos) << Comments();
  EXPECT_EQ(window.closed, 1);
}

}  // namespace
}  // namespace gentest
