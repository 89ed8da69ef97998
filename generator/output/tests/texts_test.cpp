// Text work of the report document without the word processor: report
// names, line breaks of values, and HTML values made safe.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "base/resources.h"
#include "generator/output/displaypicture.h"
#include "generator/output/htmlsanitizer.h"
#include "generator/output/linebreaks.h"
#include "generator/output/reportnaming.h"
#include "platform/testsupport/browser_html.h"

namespace {

struct NamingCase {
  const char* caption;
  const char* document;
  const char* suffix;
  const char* report;
  const char* templ;
  const char* copy;
  bool previous;
  bool strip;
};

TEST(ReportNames, FollowTheSuffixAndKeepEarlierReportsAsPreviousCopies) {
  const NamingCase cases[] = {
      {"Sales.doc", "Sales.doc", "Rpt", "SalesRpt.doc", "Sales.doc", "Sales.doc", false, false},
      // An earlier report is the template: it is kept as the previous copy.
      {"SalesRpt.doc", "SalesRpt.doc", "Rpt", "SalesRpt.doc", "SalesRptPrev.doc", "SalesRptPrev.doc", true, false},
      // No suffix: the template itself is kept as the previous copy.
      {"Sales.doc", "Sales.doc", "", "Sales.doc", "SalesPrev.doc", "SalesPrev.doc", true, false},
      {"PrevPlan.docx", "PrevPlan.docx", "", "PrevPlan.docx", "PrevPlanPrev.docx", "PrevPlanPrev.docx", true, false},
      // The window shows the name without its extension.
      {"Plan", "Plan.doc", "Rpt", "PlanRpt.doc", "Plan.doc", "Plan.doc", false, true},
      {"Plan.docx", "Plan.docx", "Rpt", "PlanRpt.docx", "Plan.docx", "Plan.docx", false, false},
      // A previous copy keeps the document's extension (a .docx package
      // named .doc would be taken for the older format): on purpose.
      {"PlanRpt.docx", "PlanRpt.docx", "Rpt", "PlanRpt.docx", "PlanRptPrev.docx", "PlanRptPrev.docx", true, false},
      {"PlanRpt.docx [Compatibility Mode]", "PlanRpt.docx", "Rpt", "PlanRpt.docx", "PlanRptPrev.docx",
       "PlanRptPrev.docx", true, false},
      // Text the caption adds behind the name is dropped.
      {"Sales.doc [Compatibility Mode]", "Sales.doc", "Rpt", "SalesRpt.doc", "Sales.doc [Compatibility Mode]",
       "Sales.doc", false, false},
      // A suffix longer than three characters never finds an earlier report.
      {"SalesReport.doc", "SalesReport.doc", "Report", "SalesReportReport.doc", "SalesReport.doc",
       "SalesReport.doc", false, false},
      // A one-letter suffix finds any name whose three characters before the
      // extension begin with it.
      {"SalesRxy.doc", "SalesRxy.doc", "R", "SalesRxy.doc", "SalesRxyPrev.doc", "SalesRxyPrev.doc", true, false},
      {"Document1", "Document1", "Rpt", "Document1Rpt", "Document1", "Document1", false, false},
      // A caption without the document's name never names the report.
      {"Something else", "Notes.doc", "Rpt", "NotesRpt.doc", "Something else", "Notes.doc", false, false},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.caption);
    const ReportNaming names = NameReportFiles(c.caption, c.document, c.suffix);
    EXPECT_EQ(names.reportName.str(), c.report);
    EXPECT_EQ(names.templateName.str(), c.templ);
    EXPECT_EQ(names.copyName.str(), c.copy);
    EXPECT_EQ(names.previousCopy, c.previous);
    EXPECT_EQ(names.stripExtension, c.strip);
    // A previous copy a run left behind names its document.
    if (c.previous) EXPECT_EQ(DocumentOfPreviousCopy(names.copyName).str(), c.report);
  }
  EXPECT_EQ(DocumentOfPreviousCopy("Sales.docx").str(), "");
}

TEST(LineBreaks, LineFeedCarriageReturnIsOneBreakAndTheOtherOrderTwo) {
  int start = 0, end = 0;
  EXPECT_FALSE(FindLineBreak("plain", start, end));
  ASSERT_TRUE(FindLineBreak("a\n\rb", start, end));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 2);
  ASSERT_TRUE(FindLineBreak("a\r\nb", start, end));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1);

  struct Case {
    const char* text;
    size_t lines;
  } cases[] = {{"a", 1}, {"a\nb", 2}, {"a\n\rb", 2}, {"a\r\nb", 3}, {"\na", 2}, {"a\n", 2}};
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text).size(), c.lines) << c.text;
}

TEST(LineBreaks, ReplacementIsInsertedWholeAndAnEmptyOneRemovesTheBreak) {
  struct Case {
    const char* text;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"a\nb", "|", "a|b"},
      {"a\n\rb", "|", "a|b"},
      {"a\r\nb", "|", "a||b"},
      // An empty setting: the break goes (it used to be searched for ever).
      {"a\nb\nc", "", "abc"},
      // A longer setting is inserted whole, overwriting nothing of the value.
      {"a\nbcd", "<br>", "a<br>bcd"},
      // A setting that is itself a break is not searched again.
      {"a\nb", "\n", "a\nb"},
      // Without a break the value comes back as it is.
      {"abc", "|", "abc"},
      {"", "|", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceLineBreaks(c.text, c.replacement).str(), c.expected) << c.text << " / " << c.replacement;
}

// A value written into a table that is text holds stand-ins for the
// table's separator and paragraph replacement, whole replacements of
// several characters included; without a separator none is looked for.
TEST(LineBreaks, StandInsTakeTheSeparatorsPlace) {
  const std::string s = kSeparatorStandIn, r = kReplacementStandIn;
  struct Case {
    const char* text;
    char separator;
    const char* replacement;
    std::string expected;
  } cases[] = {
      {"it`s approx ~5", '`', "~", "it" + s + "s approx " + r + "5"},
      {"``~~", '`', "~", s + s + r + r},
      {"a<br>b<b", '|', "<br>", "a" + r + "b<b"},
      {"a`b", '\0', "", "a`b"},
      {"plain", '`', "~", "plain"},
      {"", '`', "~", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithStandIns(c.text, c.separator, c.replacement).str(), c.expected) << c.text;
}

TEST(HtmlValues, KeepFormattingAndDropWhatRunsOrFetches) {
  const std::string page = SafeHtmlPage(
      "<p onclick=\"steal()\"><b>bold</b> <a href=\"javascript:alert(1)\">bad</a> "
      "<a href=\"java\tscript:x\">bad2</a> <a href=\"https://example.org/x\">good</a></p>"
      "<script>alert(2)</script><img src=\"http://tracker.example/pixel.gif\">"
      "<iframe src=\"http://example.org\"></iframe><x:script>alert(3)</x:script><a:b:iframe></a:b:iframe><link rel=stylesheet href=\"http://x/y.css\">"
      "<span style=\"color:red;background:url(http://x/y.png)\">s</span><span style=\"color:blue\">t</span>"
      "<span style=\"background:u\x15rl(http://x/y.png)\">u</span>"
      "<span style=\"background-image:image-set('http://x/z.png' 1x)\">v</span>");
  EXPECT_NE(page.find("<b>bold</b>"), std::string::npos) << page;
  EXPECT_NE(page.find("https://example.org/x"), std::string::npos) << page;
  EXPECT_NE(page.find("color:blue"), std::string::npos) << page;
  for (const char* gone : {"onclick", "javascript", "script", "alert", "tracker", "iframe", "stylesheet", "url(",
                           "image-set", "z.png"})
    EXPECT_EQ(page.find(gone), std::string::npos) << gone << " in " << page;
  EXPECT_NE(page.find("<html"), std::string::npos);
}

// The parser drops the text before an element name's first ":" and reads
// "<" before anything but a letter as text: a page made safe must not
// hold a name it reads back as another element, so that made safe again
// it is the same page.
TEST(HtmlValues, APageMadeSafeIsTheSameMadeSafeAgain) {
  struct Case {
    const char* value;
    const char* kept;  // markup the page keeps, or ""
  } cases[] = {
      {"<p><a:b:c>x</a:b:c></p>", "<a:b:c>x</a:b:c>"},
      {"<p><q><ac:s::::c::3:>y</ac:s::::c::3:></q></p>", "<ac:s::::c::3:>y</ac:s::::c::3:>"},
      {"<p><a:.d href=\"#top\">z</a:.d></p>", ""},
      {"<p><a:_e>w</a:_e></p>", "<a:_e>w</a:_e>"},
      {"<a href=\"vbscr\xce\xce\xce" "1)\">x<ript:alo:a@b.c\">z</a>", "<ript:alo:a>z</ript:alo:a>"},
      // An office paragraph mark is not a paragraph of its own.
      {"<p>text<o:p>more</o:p></p>", "<p>text<o:p>more</o:p></p>"},
  };
  for (const Case& c : cases) {
    const std::string page = SafeHtmlPage(c.value);
    EXPECT_EQ(SafeHtmlPage(page), page) << c.value;
    EXPECT_NE(page.find(c.kept), std::string::npos) << c.kept << " in " << page;
  }
}

// What follows a page's </html>, or stands after its body, is read as a
// second root or directly under <html>: the page made safe has one root and
// keeps that content in its body, in order, and reads the same made safe
// again.
TEST(HtmlValues, ContentAfterTheEndOfThePageJoinsItsBody) {
  struct Case {
    const char* value;
    const char* kept;
  } cases[] = {
      {"<html><body><p>a</p></body></html><p>b</p>", "<p>a</p><p>b</p></body></html>"},
      {"<html><head><title>t</title></head><body>x</body>after</html>", "<body>x<p>after</p></body>"},
      {"<!DOCTYPE html><html><body></html>tail<p>more</p>", "<body><p>tail</p><p>more</p></body>"},
      {"<html>before<body>b</body></html>", "<body><p>before</p>b</body>"},
  };
  for (const Case& c : cases) {
    const std::string page = SafeHtmlPage(c.value);
    EXPECT_EQ(page.find("<html", 1), std::string::npos) << c.value << " -> " << page;
    EXPECT_NE(page.find(c.kept), std::string::npos) << c.kept << " in " << page;
    EXPECT_EQ(SafeHtmlPage(page), page) << c.value;
  }
}

// A page made safe is judged as a browser reads it, not as the parser that
// made it safe reads it: hostile values (raw-text elements, comments ended
// elsewhere, name-space confusion, schemes written with entities) leave
// nothing in it that runs, loads or hides markup.
TEST(HtmlValues, HostileValuesLeaveNothingABrowserWouldRun) {
  for (const std::string& value : vorm::testing::HostileHtmlValues()) {
    const std::string page = SafeHtmlPage(value);
    const vorm::testing::BrowserJudgement judgement = vorm::testing::JudgeAsBrowser(page);
    EXPECT_TRUE(judgement.safe()) << value << "\n -> " << page << "\n" << judgement.text();
  }
}

// The formatting, tables, lists and ordinary links of a value stay, and a
// browser finds nothing in them to judge.
TEST(HtmlValues, WhatAValueKeepsIsWhatABrowserShows) {
  const std::string page = SafeHtmlPage(
      "<html><head><title>Notes</title></head><body><h1>Notes</h1><p class=MsoNormal>Some <b>bold</b> and "
      "<i style=\"color:red\">red</i><o:p></o:p></p><table border=1><tr><td colspan=2>cell</td></tr></table>"
      "<ul><li>one</li></ul><a href=\"https://example.org/\">link</a></body></html>");
  EXPECT_TRUE(vorm::testing::JudgeAsBrowser(page).safe()) << page;
  EXPECT_EQ(page.find("<title>"), std::string::npos) << page;
  for (const char* kept : {"<h1>Notes</h1>", "<b>bold</b>", "color:red", "<o:p>", "colspan=\"2\"", "<li>one</li>",
                           "https://example.org/"})
    EXPECT_NE(page.find(kept), std::string::npos) << kept << " in " << page;
}

TEST(HtmlValues, EmptyOrUnreadableTextGivesAnEmptyPage) {
  for (const char* text : {"", "   ", "<!--"}) {
    const std::string page = SafeHtmlPage(text);
    EXPECT_NE(page.find("<body"), std::string::npos) << text;
  }
}

// The file's name only, on purpose: a folder whose name holds the suffix
// must not cut the path.
TEST(DisplayPictures, BaseNamesDropTheSuffixOfTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* suffix;
    const char* base;
  } cases[] = {
      {"/d/planRpt.doc", "Rpt", "/d/plan.doc.9987"},
      {"/d/planRPT.docx", "rpt", "/d/plan.doc.9987"},
      {"/d/planRpt.doc", "", "/d/planRpt.doc.9987"},
      // A suffix at the very start of the name is not cut.
      {"/d/Rptplan.doc", "Rpt", "/d/Rptplan.doc.9987"},
      // Nor one in a folder's name (it used to cut the path there).
      {"/rpt/plan.doc", "Rpt", "/rpt/plan.doc.9987"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureBaseName(c.path, c.suffix).str(), c.base) << c.path;
}

// Deliberate: a picture's error mark names the picture's text (or, for the
// placeholder, the DISPLAY's source and attribute), not the command's
// stored text.
TEST(DisplayPictures, AnErrorMarkNamesThePictureAsTheTemplateShowsIt) {
  const VormString message = LoadResourceString(kMsgPictureNotEvaluated);
  EXPECT_EQ(PictureErrorName("/pictures/chart.png", "r", "Picture").str(), message.str() + " /pictures/chart.png");
  EXPECT_EQ(PictureErrorName("/home/placehld.wmf", "r", "Picture").str(), message.str() + " r.Picture");
}

TEST(DisplayPictures, FlagsPlaceholdersAndProgress) {
  EXPECT_EQ(GraphicFlagsOf(0), 0);
  EXPECT_EQ(GraphicFlagsOf(1), 1);
  EXPECT_EQ(GraphicFlagsOf(7), 2);
  EXPECT_TRUE(IsPlaceholderPicture("C:/home/PlaceHld.wmf"));
  EXPECT_FALSE(IsPlaceholderPicture("/pictures/chart.png"));
  EXPECT_EQ(DisplayProgressPosition(50, 100), 60);
  EXPECT_EQ(DisplayProgressPosition(0, 0), 20);
}

}  // namespace
