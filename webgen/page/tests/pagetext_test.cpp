// The page generator's text rules: command kinds, anchor and link names,
// link URLs, style numbers, the hidden marker, indentation, recursion level
// names, picture boxes and date pictures.
#include <gtest/gtest.h>

#include <clocale>

#include "webgen/page/commandkind.h"
#include "webgen/page/datepicture.h"
#include "webgen/page/pagetext.h"

using namespace vorm::webgen;

TEST(WebPageText, CommandKindsByPrefixAndMark) {
  struct Case {
    const char* command;
    const char* mark;
    CommandKind kind;
  };
  const Case cases[] = {
      {"C:s:Shop:Store:StoreName=^SMain", "[OPEN1]", CommandKind::Open},
      {"N:s:Shop:Store:", "", CommandKind::Open},
      {"F:s:Shop:Store::Name:SAAA:", "[DISPLAY2]", CommandKind::Display},
      {"X:s:Shop:Store::Name:L...", "[ENDDISP3]", CommandKind::EndDisplay},
      {"M:r:Shop:Thing:", "[MASTER4]", CommandKind::Master},
      {"M:r:Shop:Thing:", "[ENDMAST5]", CommandKind::EndMaster},
      {"R:r:Shop:Thing:s:Shop:Store:N=Stock:", "", CommandKind::Repeat},
      {"Q:r:Shop:Thing:s:Shop:Store:N=Stock:", "[ENDREP6]", CommandKind::EndRepeat},
      {"S:l:Shop:Thing:", "[LIMIT7]", CommandKind::Limit},
      {"S:l:Shop:Thing:", "[ENDLIM8]", CommandKind::EndLimit},
      {"Shop:Thing:B1", "", CommandKind::Link},  // an instance's object image
      {"anything", "[LINK9]", CommandKind::Link},
      {"anything", "[ENDLINK9]", CommandKind::EndLink},
      // A command under another command's mark, and a prefix that is not at
      // the start, are not commands of that kind.
      {"R:r:Shop:Thing:", "[LIMIT1]", CommandKind::None},
      {"C:s:Shop:Store:", "[LINK1]", CommandKind::None},
      {"C:s:Shop:Store:", "[ENDREP1]", CommandKind::None},
      {"xR:r:", "[REPEAT1]", CommandKind::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyCommandComment(c.command, c.mark), c.kind) << c.command << " under " << c.mark;
}

// A mark that no command's text makes a command leaves every text None; the
// marks of commands leave some text a command.
TEST(WebPageText, OnlyCommandMarksCanMarkACommand) {
  const char* const commands[] = {"C:s:", "N:s:", "F:s:", "X:s:", "M:r:", "R:r:", "Q:r:", "S:l:", "Check this line.", ""};
  const char* const marks[] = {"",         "[OPEN1]",   "[DISPLAY2]", "[ENDDISP3]", "[MASTER4]", "[ENDMAST5]",
                               "[REPEAT6]", "[ENDREP7]", "[LIMIT8]",   "[ENDLIM9]",  "[LINK1]",   "[ENDLINK2]",
                               "[RD58]",    "[AB1]",     "[open1]",    " [OPEN1]",   "OPEN",      "[END]",
                               "[ENDLINKS]", "[LINKED]", "[O",         "["};
  for (const char* mark : marks) {
    bool some = false;
    for (const char* command : commands) some = some || ClassifyCommandComment(command, mark) != CommandKind::None;
    EXPECT_EQ(CanMarkCommand(mark), some) << mark;
  }
}

TEST(WebPageText, AnchorNamesKeepLettersAndDigits) {
  EXPECT_EQ(MakeAnchorName("Dom:Cls:4711"), "DomCls4711");
  EXPECT_EQ(MakeAnchorName("12:34"), "");
  EXPECT_EQ(MakeAnchorName("--a-b"), "ab");
  // The last 39 characters, then no leading digit.
  EXPECT_EQ(MakeAnchorName("a" + std::string(38, '1') + "bcd"), "bcd");
  EXPECT_EQ(MakeAnchorName("x" + std::string(36, 'y') + "z12"), std::string(36, 'y') + "z12");
}

TEST(WebPageText, LinkNamesAndUrls) {
  const std::pair<const char*, const char*> names[] = {
      {"http://host/docs/report.doc", "report"},
      {"mailto:ann@example.org", "ann"},
      {"C:\\docs\\plan.txt", "plan"},
      {"file://server/share/a.b.c", "a.b"},
      {"", "No Name"},
      {".hidden", ".hidden"},
  };
  for (const auto& [value, name] : names) EXPECT_EQ(LinkDisplayName(value), name) << value;

  const std::pair<const char*, const char*> urls[] = {
      {"hTTp://host/x", "hTTp://host/x"},
      {"MAILTO:a@b.c", "MAILTO:a@b.c"},
      {"C:\\a\\b.htm", "file://C:\\a\\b.htm"},
      {"ann@example.org", "mailto:ann@example.org"},
      {"readme", "file://readme"},
      {"/pages/p.HTML", "file:///pages/p.HTML"},
  };
  for (const auto& [value, url] : urls) EXPECT_EQ(MakeHyperlinkUrl(value), url) << value;
}

TEST(WebPageText, StyleNumbersUseAPointInEveryLocale) {
  EXPECT_EQ(FormatStyleNumber(144), "144.00");
  EXPECT_EQ(FormatStyleNumber(0.5), "0.50");
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(FormatStyleNumber(36), "36.00");
    EXPECT_EQ(TabIntervalOf("tab-interval:.75in"), 0.75);
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(WebPageText, HiddenMarkerComesAndGoes) {
  EXPECT_EQ(HiddenStyle(""), std::string(kHiddenMarker) + ";");
  EXPECT_EQ(HiddenStyle("color:red"), std::string(kHiddenMarker) + ";color:red");
  // Word's own hiding is left alone and is not our marker.
  EXPECT_EQ(HiddenStyle("display:none;mso-hide:all"), "display:none;mso-hide:all");
  EXPECT_FALSE(HasHiddenMarker("display:none;mso-hide:all"));
  EXPECT_EQ(ShownStyle(HiddenStyle("color:red")), "color:red");
  EXPECT_EQ(ShownStyle(kHiddenMarker), "");
  EXPECT_EQ(HiddenStyle(HiddenStyle("color:red")), HiddenStyle("color:red"));
}

TEST(WebPageText, RecursionLevelsIndentAndRename) {
  EXPECT_EQ(TabIntervalOf("tab-interval:.5in"), 0.5);
  EXPECT_EQ(TabIntervalOf("margin:0"), 0.5);
  EXPECT_EQ(TabIntervalOf("tab-interval:36pt"), 0.5);
  EXPECT_EQ(IndentedStyle("margin-left:.5in", 0.5), "margin-left:1.00in");
  EXPECT_EQ(IndentedStyle("color:red;margin-left:1in;x:y", 0.25), "color:red;margin-left:1.25in;x:y");
  EXPECT_EQ(IndentedStyle("color:red", 0.5), "color:red;margin-left:0.50in");
  // On purpose, a length's unit is read where its number ends: another
  // unit keeps its value, and an "in" further on is not taken for it.
  EXPECT_EQ(IndentedStyle("margin-left:10pt;padding:0in", 0.5), "margin-left:10pt;padding:0in");

  EXPECT_EQ(NextLevelName("SubChildren1", 2), "SubChildren2");
  // Only the last character goes: the tenth level's name is followed by
  // SubChildren111, and a name without a number loses a letter.
  EXPECT_EQ(NextLevelName("SubChildren10", 11), "SubChildren111");
  EXPECT_EQ(NextLevelName("SubPart21", 2), "SubPart22");
  EXPECT_EQ(NextLevelName("Foo", 2), "Fo2");
}

TEST(WebPageText, PictureBoxesAndFitting) {
  const PictureBox box = TemplateBoxOf("width:144pt;height:72pt");
  EXPECT_DOUBLE_EQ(box.width, 2.0);
  EXPECT_DOUBLE_EQ(box.height, 1.0);
  EXPECT_DOUBLE_EQ(TemplateBoxOf("height:1.5in;width:3in").width, 3.0);
  EXPECT_DOUBLE_EQ(TemplateBoxOf("width:3cm;height:1in").width, 0.0);
  // On purpose, the "in" of "z-index" is no unit of the width before it.
  EXPECT_DOUBLE_EQ(TemplateBoxOf("width:144pt;height:72pt;z-index:1").width, 2.0);
  EXPECT_DOUBLE_EQ(TemplateBoxOf("position:absolute").height, 0.0);

  const PictureBox wide = FitIntoBox({4, 1}, box);
  EXPECT_DOUBLE_EQ(wide.width * 72, 144.0);
  EXPECT_DOUBLE_EQ(wide.height * 72, 36.0);
  const PictureBox tall = FitIntoBox({1, 4}, box);
  EXPECT_DOUBLE_EQ(tall.width * 72, 18.0);
  EXPECT_DOUBLE_EQ(tall.height * 72, 72.0);
}

TEST(WebPageText, DatePictures) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 5;
  time.tm_wday = 6;
  time.tm_hour = 9;
  time.tm_min = 30;
  const std::pair<const char*, const char*> cases[] = {
      {"M/d/yyyy", "12/5/2026"},
      {"dd.MM.yy", "05.12.26"},
      {"dddd, MMMM dd, yyyy", "Saturday, December 05, 2026"},
      {"h:mm am/pm", "09:30 AM"},
      {"HH:mm", "09:30"},
      {"MMM d", "Dec 5"},
  };
  for (const auto& [picture, text] : cases) EXPECT_EQ(FormatDatePicture(picture, time), text) << picture;
}

TEST(WebPageText, DateFieldPicturesFromComments) {
  EXPECT_EQ(DateFieldPicture("[if supportFields]><span>DATE \\@ &quot;M/d/yyyy&quot;<span>").value_or("-"),
            "M/d/yyyy");
  EXPECT_EQ(DateFieldPicture(" TIME \\@ &quot;HH:mm&quot; ").value_or("-"), "HH:mm");
  // Both keywords: the picture after DATE.
  EXPECT_EQ(DateFieldPicture(" TIME DATE \\@ &quot;yy&quot;").value_or("-"), "yy");
  EXPECT_FALSE(DateFieldPicture("DATE \\@ &quot;yy&quot;"));  // keyword at the start
  EXPECT_FALSE(DateFieldPicture("list=true"));
  EXPECT_FALSE(DateFieldPicture(" DATE without a picture"));
  EXPECT_FALSE(DateFieldPicture(" DATE \\@ &quot;unclosed"));
}
