// One block written into the report through a walk that stands for the
// generator's command list: the rest of the block's text, the paragraph end
// behind new blocks, none behind existing regions, and a region without end.
#include "generator/output/blockcache.h"
#include "generator/output/linkbody.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tests/output_support.h"

namespace outtest {
namespace {

// A region without inner commands; copies go through the report document.
class FakeWalk : public BlockWalk {
 public:
  explicit FakeWalk(VormReportDocument& report) : report_(report) {}
  Inner expandInnerCommands() override { return inner; }
  int copyPosition() const override { return position; }
  void setCopyPosition(int p) override { position = p; }
  void transferTemplate(int to) override {
    VormStatus status;
    report_.copyTemplateRange(status, position, to, false);
    position = to;
  }
  bool nextDocumentRegionStart(int& p) override {
    p = nextRegion;
    return nextRegionReadable;
  }
  void popRegionBindings() override { ++pops; }
  void markRegionWithoutEnd() override { ++marks; }
  void stepPastRegionEnd(bool) override { ++steps; }

  Inner inner;
  int position = 0;
  int nextRegion = -1;
  bool nextRegionReadable = true;
  int pops = 0, marks = 0, steps = 0;

 private:
  VormReportDocument& report_;
};

class LinkBodyTest : public OutputTest {
 protected:
  std::string Report(const VormReportDocument& report) {
    return MainText().substr(static_cast<size_t>(report.reportStart()));
  }
  void Start(VormReportDocument& report, const std::string& text) {
    SaveTemplate("Block.docx", text);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    report.switchToTemplate();
  }
};

TEST_F(LinkBodyTest, NewBlocksEndWithTheTemplatesParagraphEndOnlyWhenAsked) {
  for (bool marker : {true, false}) {
    SCOPED_TRACE(marker);
    VormReportDocument report(VormReportDocument::kReportMode);
    Start(report, "Blk\rnext\r");
    FakeWalk walk(report);
    LinkBodyOptions options;
    options.length = 3;
    options.paraMarkerAfterRepeat = marker;
    for (int i = 0; i < 2; ++i) {
      walk.position = 0;
      EXPECT_TRUE(ExpandLinkBody(walk, report, options));
    }
    VormStatus status;
    report.switchToReport(status);
    // The paragraph end is hidden behind a block that ends a paragraph of
    // its own in the report; without the setting blocks run together.
    EXPECT_EQ(Report(report), marker ? "Blk/Blk//" : "BlkBlk/");
    EXPECT_EQ(walk.steps, 2);
    EXPECT_EQ(walk.pops, 2);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(LinkBodyTest, AnExistingRegionCopiesUpToTheNextRegionAndGetsNoParagraphEnd) {
  VormReportDocument report(VormReportDocument::kReportMode);
  Start(report, "Region tail\rnext\r");
  FakeWalk walk(report);
  walk.nextRegion = 11;
  LinkBodyOptions options;
  options.length = 6;
  options.existingRegion = true;
  options.paraMarkerAfterRepeat = true;
  EXPECT_TRUE(ExpandLinkBody(walk, report, options));
  EXPECT_EQ(walk.position, 11);
  VormStatus status;
  report.switchToReport(status);
  EXPECT_EQ(Report(report), "Region tail/");
}

TEST_F(LinkBodyTest, ARegionWithoutEndIsMarkedAndFails) {
  VormReportDocument report(VormReportDocument::kReportMode);
  Start(report, "Blk\r");
  FakeWalk walk(report);
  walk.inner.ended = false;
  LinkBodyOptions options;
  options.length = 3;
  EXPECT_FALSE(ExpandLinkBody(walk, report, options));
  EXPECT_EQ(walk.marks, 1);
  EXPECT_EQ(walk.steps, 0);
  EXPECT_EQ(walk.pops, 1);

  // A following region that cannot be passed fails without a marker.
  FakeWalk unreadable(report);
  unreadable.nextRegionReadable = false;
  options.existingRegion = true;
  EXPECT_FALSE(ExpandLinkBody(unreadable, report, options));
  EXPECT_EQ(unreadable.marks, 0);
}

}  // namespace
}  // namespace outtest

namespace outtest {
namespace {

TEST_F(LinkBodyTest, APreparedBlockIsSteppedOverInTheReport) {
  Set("OptimizeReportGeneration", "TRUE");
  VormReportDocument report(VormReportDocument::kReportMode);
  Start(report, "AB\rrest\r");
  VormStatus status;
  report.switchToReport(status);
  VormBlockCache cache(report, 5, true, "");
  cache.pasteBlocks(2, 0, 2, false, false);
  const int blocks = static_cast<int>(app->GetSelection()->GetStart());
  EXPECT_EQ(MainText().substr(static_cast<size_t>(blocks)), "AB/AB//");
  report.switchToTemplate();

  FakeWalk walk(report);
  LinkBodyOptions options;
  options.length = 2;
  options.optimizeReport = true;
  options.paraMarkerAfterRepeat = true;
  for (int i = 0; i < 2; ++i) {
    walk.position = 0;
    EXPECT_TRUE(ExpandLinkBody(walk, report, options));
    // The copy position is behind the block, the report's insertion point
    // behind the block and its paragraph end; nothing was copied.
    EXPECT_EQ(walk.position, 2);
    EXPECT_EQ(report.reportSelStart(), blocks + 3 * (i + 1));
  }
  EXPECT_EQ(MainText().substr(static_cast<size_t>(blocks)), "AB/AB//");
}

}  // namespace
}  // namespace outtest
