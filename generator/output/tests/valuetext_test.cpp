// Values written into the report: plain text as paragraphs, values of table
// MASTERs on one line, formatted text from the clipboard, HTML values, the
// placeholder removed and links made.
#include <filesystem>

#include "base/settingstore.h"
#include "document/wordoperation.h"
#include "generator/output/htmltransfer.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tests/output_support.h"
#include "generator/output/wordsteps.h"
#include "platform/word/model/document.h"

namespace outtest {
namespace {

class ValueTextTest : public OutputTest {
 protected:
  // A report whose template holds "P" (the DISPLAY's placeholder) in its
  // own paragraph; the report side has the placeholder copied and the
  // cursor behind it.
  void StartReport(VormReportDocument& report, const std::string& name = "Values.docx") {
    SaveTemplate(name, "P\rafter");
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    app->GetSelection()->TypeText(_bstr_t("P"));
    start = static_cast<int>(app->GetSelection()->GetStart());
  }
  // The report part's text.
  std::string Report(const VormReportDocument& report) {
    const std::string all = MainText();
    return all.substr(static_cast<size_t>(report.reportStart()));
  }
  void Write(VormReportDocument& report, const char* text, bool formatted = false, bool html = false,
             bool tableMaster = false, const char* link = "") {
    ReportValue value;
    value.text = text;
    value.formatted = formatted;
    value.html = html;
    value.markGoes = true;
    value.link = link;
    value.placeholder = 1;
    value.command.inTableMaster = tableMaster;
    report.writeValueText(value);
  }
  int start = 0;
};

TEST_F(ValueTextTest, PlainTextBecomesOneParagraphPerLine) {
  struct Case {
    const char* value;
    const char* report;
  } cases[] = {
      {"one line", "one line/"},
      {"a\n\rb", "a/b/"},
      {"a\r\nb", "a//b/"},
      {"\na", "/a/"},
      {"a\n", "a//"},
      {"", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    VormReportDocument report(VormReportDocument::kReportMode);
    StartReport(report, "Plain" + std::to_string(&c - cases) + ".docx");
    Write(report, c.value);
    EXPECT_EQ(Report(report), c.report);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

// A value's lines break with the paragraph end of its own paragraph in the
// template, wherever the template's selection stands: a value in a pasted
// copy of a block copies no template text before it, and the selection
// stays in the block's first paragraph (here a list paragraph of another
// level), whose end the first line took.
TEST_F(ValueTextTest, LinesBreakWithTheirOwnParagraphsEndWhereverTheTemplatesSelectionIs) {
  using vorm::word::Story;
  auto model = vorm::word::Document::New();
  model->insertText(Story::Main, 0, "Note\rP\rafter");
  const auto level = [&](int32_t from, int32_t to, int value) {
    vorm::word::ParagraphFormat listed;
    listed.listId = 1;
    listed.listLevel = value;
    model->applyParagraphFormat(Story::Main, from, to, listed);
  };
  level(0, 5, 1);
  level(5, 7, 2);
  SaveModelTemplate("Levels.docx", *model);
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  app->GetSelection()->TypeText(_bstr_t("P"));
  report.switchToTemplate();
  // The template's selection in "Note".
  Select(1, 1);
  report.enterNamedReport();
  ValueCommandFacts command;
  // The placeholder "P" at 5, the region's copy ending behind it.
  command.markPosition = 5;
  ReportValue value;
  value.text = "a\nb";
  value.markGoes = true;
  value.placeholder = 1;
  value.command = command;
  report.writeValueText(value);
  EXPECT_EQ(Report(report), "a/b/");
  _variant_t at(report.reportStart());
  EXPECT_EQ(app->GetActiveDocument()->Range(&at, &at)->GetListFormat()->GetListLevelNumber(), 2);
}

TEST_F(ValueTextTest, TableMasterValuesStayOnOneLineWhateverTheReplacement) {
  struct Case {
    const char* replacement;
    const char* value;
    const char* report;
  } cases[] = {
      {"|", "a\nb", "a|b/"},
      {"|", "a\n\rb", "a|b/"},
      // An empty replacement removes the break; it used to loop for ever.
      {"", "a\nb", "ab/"},
      // A longer one is inserted whole and keeps every character of the value.
      {"<->", "a\nbcd", "a<->bcd/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    vorm::base::ResetSettingOverrides();
    Set("ParaReplacementChar", c.replacement);
    VormReportDocument report(VormReportDocument::kReportMode);
    StartReport(report, "Table" + std::to_string(&c - cases) + ".docx");
    Write(report, c.value, false, false, true);
    EXPECT_EQ(Report(report), c.report);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(ValueTextTest, FormattedTextKeepsTheFirstNCharactersOfThePaste) {
  struct Case {
    const char* value;
    const char* clipboard;  // what the domain put on the emptied clipboard
    const char* report;
  } cases[] = {
      // The pasted text ends with its paragraph mark, which stays.
      {"x=2y", "abcd\r", "ab//"},
      // A count beyond the pasted text keeps all of it and deletes nothing
      // in front of it.
      {"x=40y", "abcd\r", "abcd//"},
      {"x=0y", "abcd\r", "/"},
      {"x=-3y", "abcd\r", "/"},
      // No count: the clipboard as it is.
      {"plain", "abcd\r", "abcd//"},
      // A line break in the text makes no paragraph of the template's: the
      // clipboard holds the value.
      {"two\nlines", "abcd\r", "abcd//"},
      // A domain that put nothing on the clipboard gave nothing to paste.
      {"plain", nullptr, "/"},
      {"x=2y", nullptr, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.clipboard ? "" : ", nothing on the clipboard"));
    VormReportDocument report(VormReportDocument::kReportMode);
    StartReport(report, "Formatted" + std::to_string(&c - cases) + ".docx");
    vorm::generator::EmptyClipboardForValue();
    if (c.clipboard) PutOnClipboard(c.clipboard);
    Write(report, c.value, true);
    EXPECT_EQ(Report(report), c.report);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

// Made safe on purpose: the value comes from a data source, and the word
// processor would otherwise run or load what it holds.
TEST_F(ValueTextTest, HtmlValuesArriveWithoutActiveContentAndLeaveNoTemporaryFile) {
  VormReportDocument report(VormReportDocument::kReportMode);
  StartReport(report);
  Write(report,
        "<b>Bold</b> <a href=\"javascript:alert(1)\">click</a>"
        "<script>document.write('x')</script><img src=\"http://example.org/p.gif\">",
        false, true);
  const std::string text = Report(report);
  EXPECT_NE(text.find("Bold"), std::string::npos) << text;
  EXPECT_NE(text.find("click"), std::string::npos) << text;
  EXPECT_EQ(text.find("javascript"), std::string::npos) << text;
  EXPECT_EQ(text.find("document.write"), std::string::npos) << text;
  EXPECT_EQ(app->GetActiveDocument()->GetFields()->GetCount(), 0) << text;
  EXPECT_EQ(ActiveName(), report.reportWindowName().str());
  const std::string temp = std::string(getenv("USER_DATA")) + "/temp/HTML";
  ASSERT_TRUE(std::filesystem::is_directory(temp));
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

// Once the HTML is on the clipboard the report's window is made current
// again; when no window shows the report the value goes nowhere else (here
// the template is current, the report never named). On purpose: pasted into
// whatever is active, it would land in one of the user's documents.
TEST_F(ValueTextTest, AnHtmlValueWhoseReportHasNoWindowIsNotPastedElsewhere) {
  SaveTemplate("Values.docx", "P\rafter");
  VormReportDocument report(VormReportDocument::kReportMode);
  const std::string before = MainText();
  EXPECT_THROW(VormHtmlTransfer(report).insertHtml("<b>Bold</b>"), _com_error);
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(ActiveName(), "Values.docx");
}

TEST_F(ValueTextTest, ALinkTargetMakesTheValueAHyperlinkToItsBookmark) {
  VormReportDocument report(VormReportDocument::kReportMode);
  StartReport(report);
  Write(report, "Target", false, false, false, "Folder: the target object 42");
  HyperlinksPtr links = app->GetActiveDocument()->GetHyperlinks();
  ASSERT_EQ(links->GetCount(), 1);
  _variant_t one(1);
  EXPECT_EQ(vorm::testing::TextOf(links->Item(&one)->GetSubAddress()), "Folderthetargetobject42");
}

// A value written from the template side, in one step behind the template's
// selection, leaves the report, its insertion point and the template's
// selection as switching to the report, writing and switching back do;
// values that need the report's selection are left to that road.
TEST_F(ValueTextTest, AValueWrittenFromTheTemplateSideEndsAsOneWrittenInTheReport) {
  struct Case {
    const char* value;
    bool tableMaster;
    const char* link;
    bool boldPlaceholder;
    bool fromTemplate;
  } cases[] = {
      {"one line", false, "", false, true},
      {"bold as its placeholder", false, "", true, true},
      {"\xE2\x82\xAC and \xC3\xBC", false, "", false, true},
      {"a\nb", true, "", false, true},
      {"a\nb", false, "", false, false},
      {"", false, "", false, false},
      {"linked", false, "Folder: the target object 42", false, false},
  };
  struct Outcome {
    std::string report;
    int reportStart = 0, reportEnd = 0, cursor = 0;
    LONG bold = 0;
  };
  const auto run = [&](const Case& c, bool fromTemplate, const std::string& name) {
    VormReportDocument report(VormReportDocument::kReportMode);
    StartReport(report, name);
    if (c.boldPlaceholder) {
      _variant_t s(start - 1), e(start);
      app->GetActiveDocument()->Range(&s, &e)->GetFont()->PutBold(-1);
    }
    report.switchToTemplate();
    ReportValue value;
    value.text = c.value;
    value.markGoes = true;
    value.link = c.link;
    value.placeholder = 1;
    value.command.inTableMaster = c.tableMaster;
    Outcome o;
    const bool written = fromTemplate && report.writeValueFromTemplate(value);
    EXPECT_EQ(written, fromTemplate && c.fromTemplate);
    if (!written) {
      VormStatus entered;
      report.switchToReport(entered);
      report.writeValueText(value);
      report.switchToTemplate();
    }
    o.report = Report(report);
    report.getReportPosition(o.reportStart, o.reportEnd);
    o.cursor = static_cast<int>(app->GetSelection()->GetStart());
    _variant_t s(start - 1), e(start);
    o.bold = app->GetActiveDocument()->Range(&s, &e)->GetFont()->GetBold();
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string name = "FromTemplate" + std::to_string(&c - cases);
    const Outcome once = run(c, true, name + "a.docx");
    const Outcome switched = run(c, false, name + "b.docx");
    EXPECT_EQ(once.report, switched.report);
    EXPECT_EQ(once.reportStart, switched.reportStart);
    EXPECT_EQ(once.reportEnd, switched.reportEnd);
    EXPECT_EQ(once.cursor, switched.cursor);
    EXPECT_EQ(once.bold, switched.bold);
  }
}

}  // namespace
}  // namespace outtest
