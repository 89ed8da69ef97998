// Hidden marking and list renumbering on pages written by hand, recursive
// REPEAT levels, progress of a walk that did not count its blocks, and
// placeholders whose text holds quotes.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "ui/dialogs/progresswindow.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/pagetext.h"
#include "webgen/page/pagewalk.h"
#include "webgen/page/queryspanbuilder.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using RegionsTest = PageTest;

std::string Page(const std::string& body) {
  return R"(<?xml version="1.0" encoding="utf-8"?><html><head><link rel="File-List" href="p_files/filelist.xml"/></head><body>)" +
         body + "</body></html>";
}

TEST_F(RegionsTest, HidingAndShowingKeepsOtherStyles) {
  LoadXml(Page(R"(<div><p id="plain">a</p><p id="styled" style="color:red">b</p><p id="word" style="display:none;mso-hide:all">c</p></div>)"));
  const NodePtr plain = SelectFirst(Root(), "//p[@id='plain']");
  const NodePtr styled = SelectFirst(Root(), "//p[@id='styled']");
  const NodePtr word = SelectFirst(Root(), "//p[@id='word']");
  HideElement(plain);
  HideElement(plain);
  EXPECT_EQ(Attribute(plain, "style").value_or(""), kHiddenMarker);
  HideElement(styled);
  EXPECT_EQ(Attribute(styled, "style").value_or(""), std::string(kHiddenMarker) + ";color:red");
  ShowElement(styled);
  EXPECT_EQ(Attribute(styled, "style").value_or(""), "color:red");
  // Word's own hiding is not ours.
  HideElement(word);
  EXPECT_EQ(Attribute(word, "style").value_or(""), "display:none;mso-hide:all");
  EXPECT_FALSE(IsHiddenElement(word));
}

TEST_F(RegionsTest, HidingChildrenWrapsLooseTextAndKeepsDisplaySpansWhole) {
  LoadXml(Page(R"(<div><span id="region" VormQuery="S:x">loose <b>bold <i>deep</i></b><span VormQuery="F:d"><i style="color:red">value</i></span></span></div>)"));
  const NodePtr region = SelectFirst(Root(), "//span[@id='region']");
  SetChildrenHidden(region, true);
  EXPECT_EQ(VisibleText(Body()), "");
  // The DISPLAY span is hidden as a whole; its content keeps its styles.
  EXPECT_EQ(Attribute(SelectFirst(region, ".//span[@VormQuery='F:d']/i"), "style").value_or(""), "color:red");
  SetChildrenHidden(region, false);
  EXPECT_EQ(VisibleText(Body()), "loose bold deepvalue");
  // The wrapping span stays.
  EXPECT_EQ(NodeName(FirstChild(region)), "span");
}

TEST_F(RegionsTest, ListsOfConsecutiveInstancesAreNumberedOn) {
  const std::string item = R"(<ol start="1" type="1"><li>x</li></ol>)";
  const std::string hidden = R"(<ol start="1" type="1" style="display:none;mso-hide:all;vorm_hidden"><li>x</li></ol>)";
  struct Case {
    std::string body;
    std::string starts;
  };
  const Case cases[] = {
      // Three instances: 1, 2, 3.
      {"<span VormQuery='M'><span VormQuery='a'>" + item + "</span><span VormQuery='b'>" + item +
           "</span><span VormQuery='c'>" + item + "</span></span>",
       "1|2|3"},
      // The first list is a hidden template: the next visible one keeps its start.
      {"<span VormQuery='M'><span VormQuery='t'>" + hidden + "</span><span VormQuery='a'>" + item +
           "</span><span VormQuery='b'>" + item + "</span></span>",
       "1|1|2"},
      // Nested lists: the innermost list carries the number.
      {"<span VormQuery='M'><span VormQuery='a'><ol start='1' type='1'><ol start='4' type='a'><li>x</li></ol></ol></span>"
       "<span VormQuery='b'><ol start='1' type='1'><ol start='4' type='a'><li>x</li></ol></ol></span></span>",
       "1|4|1|5"},
      // A list with an item of its own carries the number, though a deeper
      // list follows the item (or comes before it) in the same block.
      {"<span VormQuery='M'><span VormQuery='a'><ol start='1' type='1'><li>x</li><ol start='1' type='1'><li>y</li></ol></ol></span>"
       "<span VormQuery='b'><ol start='1' type='1'><li>x</li><ol start='1' type='1'><li>y</li></ol></ol></span></span>",
       "1|1|2|1"},
      {"<span VormQuery='M'><span VormQuery='a'><ol start='1' type='1'><ol start='1' type='a'><li>y</li></ol><li>x</li></ol></span>"
       "<span VormQuery='b'><ol start='1' type='1'><ol start='1' type='a'><li>y</li></ol><li>x</li></ol></span></span>",
       "1|1|2|1"},
      // Blocks of two items number on by their items, on purpose: counted by
      // blocks, the second would begin with the first one's second number.
      {"<span VormQuery='M'><span VormQuery='a'><ol start='1' type='1'><li>x</li><li>y</li></ol></span>"
       "<span VormQuery='b'><ol start='1' type='1'><li>x</li><li>y</li></ol></span></span>",
       "1|3"},
      // Only the first region's lists: another region keeps its numbers.
      {"<span VormQuery='M'><span VormQuery='a'>" + item + "</span><span VormQuery='b'>" + item +
           "</span></span><p/><span VormQuery='N'><span VormQuery='c'>" + item + "</span><span VormQuery='d'>" + item +
           "</span></span>",
       "1|2|1|1"},
  };
  for (const Case& c : cases) {
    LoadXml(Page("<div>" + c.body + "</div>"));
    RenumberLists(Body());
    std::string starts;
    for (const NodePtr& list : Nodes("//ol")) starts += (starts.empty() ? "" : "|") + Attribute(list, "start").value_or("");
    EXPECT_EQ(starts, c.starts) << c.body;
  }
}

// A chained REPEAT repeats its successor level by level; a level that
// meets an object of an enclosing level again ends there.
// On purpose, the recursion stops at an object an enclosing level shows
// already, before the recursion limit.
TEST_F(RegionsTest, RecursiveRepeatBuildsLevelsAndStopsAtACycle) {
  SetStock("T1", "Person|P3|Name=Cy|Email=cy@example.org|Age=1|Books=B1\n");
  const std::string repeat = "R:b:Shop:Book:p:Shop:Person:N=Books:|s:Shop:Book:b:Shop:Book:U=Author.N=Books:";
  std::string master = repeat;
  master[0] = 'M';
  LoadTemplate("{OPEN|C:p:Shop:Person:Name=^SCy}Books\r{MASTER|" + master + "}{REPEAT|" + repeat +
               "}{DISPLAY|F:b:Shop:Book::Title:SAAA:}<b.Title>\r{ENDREP|" + repeat + "}{ENDMAST|" + master + "}End");
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  // B1 at the first level, and again (B1's author Ann has B1) at the second.
  EXPECT_EQ(VisibleText(Body()), "BooksalphaalphaEnd");
  const NodePtr level = SelectFirst(Root(), "//span[starts-with(@VormQuery,'M:Subb1:')]");
  ASSERT_TRUE(level);
  EXPECT_TRUE(SelectFirst(level, ".//span[starts-with(@VormQuery,'F:Subb1:')]"));
  EXPECT_NE(Attribute(SelectFirst(level, ".//p"), "style").value_or("").find("margin-left:0.50in"), std::string::npos);
  EXPECT_FALSE(SelectFirst(Root(), "//span[starts-with(@VormQuery,'M:Subb2:')]"));
}

TEST_F(RegionsTest, RecursionStopsAtTheLimit) {
  SetStock("T1", "Person|P3|Name=Cy|Email=cy@example.org|Age=1|Books=N1\n");
  // N1's author Bob has N1 and B2; B2 has no author, so its level finds none.
  const std::string repeat = "R:b:Shop:Book:p:Shop:Person:N=Books:|s:Shop:Book:b:Shop:Book:U=Author.N=Books:";
  std::string master = repeat;
  master[0] = 'M';
  LoadTemplate("{OPEN|C:p:Shop:Person:Name=^SCy}Books\r{MASTER|" + master + "}{REPEAT|" + repeat +
               "}{DISPLAY|F:b:Shop:Book::Title:SAAA:}<b.Title>\r{ENDREP|" + repeat + "}{ENDMAST|" + master + "}End");
  BuildSpans();
  PageWalk walk(document_, report_, nullptr);
  walk.setMaxRecursionLevel(1);
  walk.ProcessBody();
  // Level blocks for count 0 only: the first level's instances have none.
  EXPECT_EQ(Nodes("//span[starts-with(@VormQuery,'M:Subb1:')]").size(), 1u);
  EXPECT_TRUE(Nodes("//span[starts-with(@VormQuery,'M:Subb2:')]").empty());
  EXPECT_EQ(VisibleText(Body()), "BooksBetaBetaGammaEnd");
}

// A walk started at the top without the body's MASTER blocks counted
// reports no progress instead of dividing by zero.
TEST_F(RegionsTest, ProgressOfAnUncountedWalk) {
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Stock\r" +
               RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>"));
  BuildSpans();
  ProgressReporter progress;
  PageWalk walk(document_, report_, &progress);
  int opens = 0;
  EXPECT_TRUE(walk.ProcessCommandSpans(VormObject(), Body(), opens, true, false));
  EXPECT_EQ(walk.blockCount(), 0);
  EXPECT_EQ(VisibleText(Body()), "StockLampalphaBetaGamma");
}

// A placeholder is looked for by its text, which may hold quotes.
TEST_F(RegionsTest, PlaceholderTextWithQuotes) {
  LoadXml(Page(R"(<div class="Section1"><p class="MsoNormal"><span class="MsoCommentReference"><span><a style="x"></a><a class="msocomanchor" id="_anchor_1">[DISPLAY1]</a><span style="y"></span></span></span><span>Note: <span>&lt;s.it's "x"&gt;</span></span></p></div><div style="mso-element:comment-list"><hr/><div style="mso-element:comment"><div id="_com_1" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[DISPLAY1]</span>F:s:Shop:Store::StoreName:SAAA:</p></div></div></div>)"));
  BuildSpans();
  const NodePtr display = SelectFirst(Root(), "//*[@VormQuery]");
  ASSERT_TRUE(display);
  EXPECT_EQ(NodeText(display), "<s.it's \"x\">");
  EXPECT_EQ(NodeText(Parent(display)), "Note: <s.it's \"x\">");
}

}  // namespace
}  // namespace vorm::webgen::testing
