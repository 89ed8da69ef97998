// Copies from the template into the report: text ranges with and without
// the field separator, hidden copies, pictures, the block cache's runs and
// the paragraph end behind a block.
#include <climits>

#include "base/settingstore.h"
#include "base/system/graphic.h"
#include "document/checks.h"
#include "generator/output/blockcache.h"
#include "generator/output/blockend.h"
#include "generator/output/displaypicture.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tests/output_support.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/listformat.h"
#include "platform/word/om/selection.h"
#include "wordops/wordapplication.h"

namespace outtest {
namespace {

class CopiesTest : public OutputTest {
 protected:
  // A template of a 2 x 2 table between two texts, copied whole into the
  // report (which is current afterwards).
  void CopyTableTemplate(VormReportDocument& report, const std::string& name,
                         const std::string& before, const std::string& after) {
    SaveTableTemplate(name, before, 2, 2, after);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    report.switchToTemplate();
    const int length = static_cast<int>(before.size() + 22 + after.size());
    ASSERT_TRUE(report.copyTemplateRange(status, 0, length, false).isOk());
    report.switchToReport(status);
  }
  std::string Report(const VormReportDocument& report) {
    return MainText().substr(static_cast<size_t>(report.reportStart()));
  }
  // The report part in same-document mode, or the report document.
  void Start(VormReportDocument& report, const std::string& text, const std::string& name = "Tpl.docx") {
    SaveTemplate(name, text);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    report.switchToTemplate();
  }
};

TEST_F(CopiesTest, RangesAreCopiedWholeAndTheFieldSeparatorIsSteppedOver) {
  struct Case {
    const char* separator;
    const char* text;
    int start, end;
    const char* report;
  } cases[] = {
      {"", "Hello world\r", 0, 5, "Hello/"},
      {"", "Hello world\r", 6, 12, "world//"},
      // The separator itself is not copied: the text on both sides of it
      // is, and the report's cursor steps over the report's own character
      // (there is none at the end of this report).
      {"#", "ab#cd\r", 0, 5, "abcd/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vorm::generator::ResetFieldSeparator();
    vorm::base::ResetSettingOverrides();
    Set("FieldSeparatorChar", c.separator);
    VormReportDocument report(VormReportDocument::kReportMode);
    Start(report, c.text, "Range" + std::to_string(&c - cases) + ".docx");
    VormStatus status;
    EXPECT_TRUE(report.copyTemplateRange(status, c.start, c.end, false).isOk());
    report.switchToReport(status);
    const std::string text = Report(report);
    EXPECT_EQ(text.substr(0, std::string(c.report).size()), c.report) << text;
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(CopiesTest, TheSeparatorIsReadOncePerProcess) {
  Set("FieldSeparatorChar", "#");
  EXPECT_EQ(FieldSeparatorCharacter(), '#');
  Set("FieldSeparatorChar", "$");
  EXPECT_EQ(FieldSeparatorCharacter(), '#');
}

TEST_F(CopiesTest, AHiddenCopyIsHiddenInTheReport) {
  VormReportDocument report(VormReportDocument::kReportMode);
  Start(report, "Hidden text\r");
  CopyHidden(report, 0, 6, 0);
  VormStatus status;
  report.switchToReport(status);
  EXPECT_EQ(Report(report).substr(0, 6), "Hidden");
  _variant_t s(report.reportStart()), e(report.reportStart() + 6);
  EXPECT_NE(app->GetActiveDocument()->Range(&s, &e)->GetFont()->GetHidden(), 0);
}

TEST_F(CopiesTest, ListParagraphsIndentCellByCellAndEmptyOnesStay) {
  using vorm::word::Story;
  auto model = vorm::word::Document::New();
  model->insertText(Story::Main, 0, "one\r\rtwo\rafter\r");
  const vorm::word::ObjectId table = model->addTable(Story::Main, 9, 2, 2);
  for (int r = 2; r >= 1; --r)
    for (int c = 2; c >= 1; --c)
      model->insertText(Story::Main, model->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
  vorm::word::ParagraphFormat listed;
  listed.listId = 1;
  listed.listLevel = 1;
  model->applyParagraphFormat(Story::Main, 0, model->length(Story::Main), listed);
  const std::string path = folder + "/listed.docx";
  model->saveAs(path);
  _variant_t file(path.c_str());
  _DocumentPtr document = app->GetDocuments()->Open(&file);
  const std::string text = static_cast<const char*>(document->GetContent()->GetText());
  const auto levelAt = [&](size_t position) {
    _variant_t at(static_cast<long>(position));
    return document->Range(&at, &at)->GetListFormat()->GetListLevelNumber();
  };
  const size_t after = text.find("after");
  // From the empty paragraph to the end of the table.
  IndentListParagraphs(4, static_cast<int>(after), 2);
  EXPECT_EQ(app->GetSelection()->GetStart(), static_cast<long>(after));
  struct Expected {
    const char* what;
    size_t position;
    long level;
  } expected[] = {{"before the range", 0, 1}, {"empty", 4, 1},           {"two", 5, 3},
                  {"r1c1", text.find("r1c1"), 3}, {"r1c2", text.find("r1c2"), 3}, {"r2c1", text.find("r2c1"), 3},
                  {"r2c2", text.find("r2c2"), 3}, {"after the range", after, 1}};
  for (const Expected& e : expected) EXPECT_EQ(levelAt(e.position), e.level) << e.what;
}

TEST_F(CopiesTest, APictureIsLinkedOrStored) {
  const std::string picture = PictureFile(folder + "/pic.png");
  for (bool save : {false, true}) {
    SCOPED_TRACE(save);
    VormReportDocument report(VormReportDocument::kReportMode);
    Start(report, "x\r", save ? "Stored.docx" : "Linked.docx");
    VormStatus status;
    report.switchToReport(status);
    VormGraphic graphic(picture.c_str(), 6, GraphicSize());
    PictureFormatRecord placement;
    EXPECT_TRUE(report.insertPicture(status, "", graphic, save, placement).isOk());
    InlineShapesPtr shapes = app->GetActiveDocument()->GetInlineShapes();
    ASSERT_EQ(shapes->GetCount(), 1);
    EXPECT_EQ(Report(report).substr(0, 3), "{P}");
    // Without SaveGraphics the report only links to the file.
    EXPECT_EQ(shapes->Item(1)->GetType(), save ? 3 : 4);
    if (!save) {
      EXPECT_EQ(vorm::testing::TextOf(shapes->Item(1)->GetLinkFormat()->GetSourceFullName()), picture);
    }
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(CopiesTest, AnInPlacePictureReplacesTheRegionsCopyWhereItStands) {
  const std::string picture = PictureFile(folder + "/chart.png");
  Set("SaveGraphics", "true");
  VormReportDocument report(VormReportDocument::kReportMode);
  Start(report, "x\r");
  VormStatus status;
  report.switchToReport(status);
  app->GetSelection()->TypeText(_bstr_t("[old]\rmore"));
  const int at = report.reportStart();
  app->GetSelection()->SetRange(at, at);
  report.switchToTemplate();
  VormGraphic graphic(picture.c_str(), 6, GraphicSize());
  EXPECT_TRUE(WriteDisplayPicture(report, "", graphic, PictureFormatRecord(), true, 5).isOk());
  report.switchToReport(status);
  // In the region's place: the paragraphs around it stay as they were.
  EXPECT_EQ(Report(report), "{P}/more/");
  // SaveGraphics "true" stores the picture in the document.
  EXPECT_EQ(app->GetActiveDocument()->GetInlineShapes()->Item(1)->GetType(), 3);
}

TEST_F(CopiesTest, BlockCachePastesWholeRunsAndTheRest) {
  struct Case {
    int maxBlocks;
    int count;
    int copies;  // in a run
  } cases[] = {{5, 12, 5}, {5, 5, 5}, {5, 3, 5}, {0, 3, 1}, {-2, 2, 1}, {INT_MAX, 3, (1 << 20) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxBlocks) + " x " + std::to_string(c.count));
    Set("OptimizeReportGeneration", "TRUE");
    VormReportDocument report(VormReportDocument::kReportMode);
    Start(report, "AB\r", "Blocks" + std::to_string(&c - cases) + ".docx");
    VormStatus status;
    report.switchToReport(status);
    // A value of MaxNumRepeatBlocks below 1 is taken as 1.
    VormBlockCache cache(report, c.maxBlocks, false, "");
    const int before = static_cast<int>(app->GetSelection()->GetStart());
    cache.pasteBlocks(c.count, 0, 2, false, false);
    const int cursor = static_cast<int>(app->GetSelection()->GetStart());
    // A huge MaxNumRepeatBlocks prepares a run of about a million characters.
    ASSERT_NE(cache.findBlocks(0), nullptr);
    EXPECT_EQ(cache.findBlocks(0)->copies, c.copies);
    // The cursor stays in front of the pasted blocks, behind the scratch area.
    EXPECT_EQ(cursor, before + c.copies * 2 + 2);
    EXPECT_EQ(report.reportStart(), cursor);
    const std::string text = MainText().substr(static_cast<size_t>(cursor));
    std::string blocks;
    for (int i = 0; i < c.count; ++i) blocks += "AB";
    EXPECT_EQ(text, blocks + "/");
    ASSERT_NE(cache.findBlocks(0), nullptr);
    EXPECT_EQ(cache.findBlocks(1), nullptr);
    // The same key later finds its run instead of preparing another one.
    const int scratch = cache.scratchPosition();
    cache.pasteBlocks(1, 0, 2, false, false);
    EXPECT_EQ(cache.scratchPosition(), scratch);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
    vorm::base::ResetSettingOverrides();
  }
}

TEST_F(CopiesTest, ARunPastedAgainComesFromTheScratchAreaWhateverTheClipboardHeldMeanwhile) {
  // Runs of 3: pasting 7 blocks copies the whole run, then its first block.
  struct Case {
    const char* what;
    int first;
    bool clipboardChanged;
    int second;
  } cases[] = {{"the same run again", 3, false, 3}, {"the clipboard changed", 3, true, 3},
               {"a shorter run between", 7, false, 3}, {"the rest, then the whole run", 1, false, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set("OptimizeReportGeneration", "TRUE");
    VormReportDocument report(VormReportDocument::kReportMode);
    Start(report, "AB\r", std::string("Again") + std::to_string(&c - cases) + ".docx");
    VormStatus status;
    report.switchToReport(status);
    VormBlockCache cache(report, 3, false, "");
    cache.pasteBlocks(c.first, 0, 2, false, false);
    const int cursor = static_cast<int>(app->GetSelection()->GetStart());
    if (c.clipboardChanged) {
      PutOnClipboard("xyz");
      app->GetSelection()->SetRange(cursor, cursor);
    }
    cache.pasteBlocks(c.second, 0, 2, false, false);
    std::string blocks;
    for (int i = 0; i < c.first + c.second; ++i) blocks += "AB";
    EXPECT_EQ(MainText().substr(static_cast<size_t>(cursor)), blocks + "/");
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
    vorm::base::ResetSettingOverrides();
  }
}

// The template's block "Blk" was written into the report; its paragraph
// end follows.
void WriteBlockAndItsEnd(VormReportDocument& report) {
  VormStatus status;
  report.switchToReport(status);
  CurrentWordApplication()->GetSelection()->TypeText(_bstr_t("Blk"));
  report.switchToTemplate();
  BlockEnd block;
  block.end = 3;
  WriteBlockParagraphEnd(report, block);
}

TEST_F(CopiesTest, APageBreakAfterABlockIsNotCarriedAndLeavesTheReportCurrent) {
  Set("EnableVormImprove", "false");
  VormReportDocument report(VormReportDocument::kReportMode);
  // Block "Blk", then the page break that ends its paragraph.
  Start(report, "Blk\f");
  WriteBlockAndItsEnd(report);
  EXPECT_EQ(ActiveName(), report.reportWindowName().str());
  EXPECT_EQ(MainText(), "Blk/");
  EXPECT_EQ(TextOfOpen("Tpl.docx"), ShowText(std::string("Blk\f\r")));
}

TEST_F(CopiesTest, ABlockEndsWithTheTemplatesParagraphEnd) {
  VormReportDocument report(VormReportDocument::kReportMode);
  Start(report, "Blk\rnext\r");
  WriteBlockAndItsEnd(report);
  EXPECT_EQ(Report(report), "Blk//");
  EXPECT_EQ(static_cast<int>(app->GetSelection()->GetStart()), report.reportStart() + 4);
}

TEST_F(CopiesTest, WholeTablesCopyAndAReportRowIsReplacedByATemplateRow) {
  VormReportDocument report(VormReportDocument::kReportMode);
  // The whole template: text, the table, text.
  CopyTableTemplate(report, "Rows.docx", "before\r", "after\r");
  VormStatus status;
  EXPECT_EQ(Report(report), "before/r1c1#r1c2##r2c1#r2c2##after//");

  // The report's first row becomes the template's second.
  const int reportRow = report.reportStart() + 7;
  app->GetSelection()->SetRange(reportRow, reportRow);
  report.switchToTemplate();
  report.replaceReportRow(7 + 11);
  report.switchToReport(status);
  EXPECT_EQ(Report(report), "before/r2c1#r2c2##r2c1#r2c2##after//");
}

TEST_F(CopiesTest, ARangeEndingWhereATableBeginsCopiesTheTextBeforeItAndNoRow) {
  VormReportDocument report(VormReportDocument::kReportMode);
  SaveTableTemplate("Before.docx", "before\r", 2, 2, "after\r");
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  report.switchToTemplate();
  // Up to the first cell's start: the word processor is asked for no row
  // (a refused command would show its warning).
  EXPECT_TRUE(report.copyTemplateRange(status, 0, 7, false).isOk());
  report.switchToReport(status);
  EXPECT_EQ(Report(report), "before//");
  EXPECT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 1);
}

TEST_F(CopiesTest, AnAddedRowFollowsTheRowOfTheCursor) {
  VormReportDocument report(VormReportDocument::kReportMode);
  CopyTableTemplate(report, "Grow.docx", "", "end\r");
  // Cursor in the report's first row.
  app->GetSelection()->SetRange(report.reportStart() + 1, report.reportStart() + 1);
  AddTableRow();
  // An empty row of two cells between the two.
  EXPECT_EQ(Report(report), "r1c1#r1c2##" "###" "r2c1#r2c2##end//");
}

}  // namespace
}  // namespace outtest
