// Command discovery on pages our word-processor layer saves: comments
// become command spans, ranges are wrapped, marks and the comment list go.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "webgen/page/queryspanbuilder.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using DiscoveryTest = PageTest;

TEST_F(DiscoveryTest, CommentsBecomeCommandSpansAndMarksGo) {
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Stock\r" + RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>") +
               "\rEnd");
  BuildSpans();
  // The marks and the comment list are gone.
  EXPECT_TRUE(Nodes("//a[@class='msocomanchor']").empty());
  EXPECT_TRUE(Nodes("//p[@class='MsoCommentText']").empty());
  EXPECT_TRUE(Nodes("body/div[@style='mso-element:comment-list']/*").empty());

  const std::vector<NodePtr> spans = Nodes("//*[@VormQuery]");
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(Query(spans[0]), kOpenStore);
  EXPECT_EQ(Query(spans[1]), kMasterStock);
  EXPECT_EQ(Query(spans[2]), kRepeatStock);
  EXPECT_EQ(Query(spans[3]), kTitle);
  EXPECT_EQ(NodeText(spans[3]), "<r.Title>");
  // The MASTER span wraps the REPEAT span, which wraps the DISPLAY.
  EXPECT_EQ(SelectFirst(spans[1], ".//*[@VormQuery]"), spans[2]);
  EXPECT_EQ(SelectFirst(spans[2], ".//*[@VormQuery]"), spans[3]);
  // Text outside the range stays outside.
  EXPECT_EQ(NodeText(spans[1]).find("End"), std::string::npos);
  EXPECT_NE(NodeText(Body()).find("End"), std::string::npos);
  // The page on disk holds the spans.
  Reload();
  EXPECT_EQ(Nodes("//*[@VormQuery]").size(), 4u);
}

TEST_F(DiscoveryTest, AnOpenAloneKeepsItsParagraphWithABreak) {
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}\rStock");
  BuildSpans();
  const NodePtr open = SelectFirst(Root(), "//*[@VormQuery]");
  ASSERT_TRUE(open);
  const NodePtr paragraph = Parent(open);
  EXPECT_TRUE(IsNamed(paragraph, "p"));
  ASSERT_EQ(ChildCount(paragraph), 2);
  EXPECT_TRUE(IsNamed(LastChild(paragraph), "br"));
}

TEST_F(DiscoveryTest, RangeInsideOneParagraphStaysInline) {
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Items: " + RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>") +
               " done.");
  BuildSpans();
  const NodePtr master = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kMasterStock) + "']");
  ASSERT_TRUE(master);
  // The paragraph stays one paragraph with the words before and after.
  EXPECT_TRUE(IsNamed(Parent(master), "p"));
  EXPECT_NE(NodeText(Parent(master)).find("Items: "), std::string::npos);
  EXPECT_NE(NodeText(Parent(master)).find(" done."), std::string::npos);
  EXPECT_EQ(NodeText(master), "<r.Title>");
}

TEST_F(DiscoveryTest, RangeStartingMidParagraphSplitsIt) {
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Before " + RepeatedSection(std::string("first\r{DISPLAY|") + kTitle + "}<r.Title>") +
               "\rafter");
  BuildSpans();
  const NodePtr master = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kMasterStock) + "']");
  ASSERT_TRUE(master);
  // The text before the start mark stays in a paragraph of its own, before the range.
  const std::string before = NodeText(Previous(master));
  EXPECT_NE(before.find("Before"), std::string::npos);
  EXPECT_EQ(before.find("first"), std::string::npos);
  EXPECT_NE(NodeText(master).find("first"), std::string::npos);
  EXPECT_EQ(NodeText(master).find("after"), std::string::npos);
}

TEST_F(DiscoveryTest, LimitWithoutEndAndLinkWithEndLinkAreNotWrapped) {
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}{LIMIT|S:l:Shop:Thing:shop:Shop:Store:N=Stock:}kept text\r" +
               "{LINK|Shop:Thing:T1}linked{ENDLINK|Shop:Thing:T1} text");
  BuildSpans();
  EXPECT_EQ(Nodes("//*[@VormQuery]").size(), 1u);  // the OPEN only
  EXPECT_TRUE(Nodes("//a[@class='msocomanchor']").empty());
  EXPECT_NE(NodeText(Body()).find("kept text"), std::string::npos);
  EXPECT_NE(NodeText(Body()).find("linked text"), std::string::npos);
}

// A range ends at the first end mark after its start that carries the
// start's command: not at one before the start, nor at the end of another
// command, and each of two ranges of one command at its own end.
TEST_F(DiscoveryTest, ARangeEndsAtTheFirstEndOfItsCommandAfterIt) {
  const struct {
    const char* what;
    const char* markup;
    const char* spans;  // the texts of the command spans, in page order
  } cases[] = {
      {"two ranges of one command", "{LIMIT|S:x}a{ENDLIM|S:x} b {LIMIT|S:x}c{ENDLIM|S:x}", "a|c"},
      {"a range inside another", "{LIMIT|S:x}{LIMIT|S:y}a{ENDLIM|S:y}b{ENDLIM|S:x}", "ab|a"},
      {"an end before the start", "{ENDLIM|S:x}z {LIMIT|S:x}c{ENDLIM|S:x}", "c"},
      {"the end of another command", "{LIMIT|S:x}a{ENDLIM|S:y}b{ENDLIM|S:x} d", "ab"},
      {"no end of its command", "{LIMIT|S:x}a{ENDLIM|S:y}b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadTemplate(c.markup);
    BuildSpans();
    EXPECT_EQ(Texts("//*[@VormQuery]"), c.spans);
    EXPECT_TRUE(Nodes("//a[@class='msocomanchor']").empty());
  }
}

// Anchors and comments are paired by the comment number both carry, not
// by their order in the page.
TEST_F(DiscoveryTest, CommentsPairWithTheirAnchorsByNumber) {
  LoadXml(R"(<?xml version="1.0" encoding="utf-8"?>
<html><head><link rel="File-List" href="page_files/filelist.xml"/></head><body><div class="Section1"><p class="MsoNormal">A<span class="MsoCommentReference"><span><a style="x"></a><a class="msocomanchor" id="_anchor_1" href="#_msocom_1">[OPEN1]</a><span style="y"></span></span></span></p><p class="MsoNormal">B<span class="MsoCommentReference"><span><a style="x"></a><a class="msocomanchor" id="_anchor_2" href="#_msocom_2">[DISPLAY2]</a><span style="y"></span></span></span>value</p></div><div style="mso-element:comment-list"><hr/><div style="mso-element:comment"><div id="_com_2" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[DISPLAY2]</span>F:s:Shop:Store::StoreName:SAAA:</p></div></div><div style="mso-element:comment"><div id="_com_1" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[OPEN1]</span>C:shop:Shop:Store:StoreName=^SMain</p></div></div></div></body></html>)");
  BuildSpans();
  const std::vector<NodePtr> spans = Nodes("//*[@VormQuery]");
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(Query(spans[0]), kOpenStore);
  EXPECT_EQ(Query(spans[1]), "F:s:Shop:Store::StoreName:SAAA:");
  EXPECT_EQ(NodeText(spans[1]), "value");
}

TEST_F(DiscoveryTest, DisplayOutsideAReferenceStopsWithoutSaving) {
  const std::string page = LoadXml(R"(<?xml version="1.0" encoding="utf-8"?>
<html><head/><body><div class="Section1"><p class="MsoNormal">B<span><span><a style="x"></a><a class="msocomanchor" id="_anchor_1">[DISPLAY1]</a><span style="y"></span></span></span>value</p></div><div style="mso-element:comment-list"><hr/><div style="mso-element:comment"><div id="_com_1" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[DISPLAY1]</span>F:s:Shop:Store::StoreName:SAAA:</p></div></div></div></body></html>)");
  VormStatus status;
  QuerySpanBuilder builder(document_);
  EXPECT_FALSE(builder.BuildQuerySpans(status));
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_NE(status.getText().str().find("[DISPLAY1]"), std::string::npos);
  Reload();
  EXPECT_EQ(Nodes("//a[@class='msocomanchor']").size(), 1u);  // not saved
}

// The image of a VML picture becomes a script whose string cannot be
// ended early by the markup it writes.
TEST_F(DiscoveryTest, ImageScriptsEscapeTheirString) {
  EXPECT_EQ(ImageScriptText("<img src=\"a\\b.gif\"/>"),
            "\rdocument.write(\"<![if !vml]><img src=\\\"a\\\\b.gif\\\"/><![endif]>\")\r// ");
  LoadXml(R"(<?xml version="1.0" encoding="utf-8"?>
<html xmlns:v="urn:schemas-microsoft-com:vml"><head/><body><div><p><span><v:shape style="width:72pt;height:72pt"><v:imagedata src="p_files/image001.gif"/></v:shape><img width="96" src="p_files/image001.gif"/></span>after</p></div></body></html>)");
  BuildSpans();
  EXPECT_TRUE(Nodes("//img").empty());
  const NodePtr script = SelectFirst(Root(), "//SCRIPT");
  ASSERT_TRUE(script);
  const std::string text = NodeText(FirstChild(script));
  EXPECT_NE(text.find("document.write(\"<![if !vml]><img"), std::string::npos) << text;
  EXPECT_NE(text.find("src=\\\"p_files/image001.gif\\\""), std::string::npos) << text;
  // The script takes the image's place, after the shape.
  EXPECT_TRUE(IsNamed(Previous(script), "v:shape"));
  EXPECT_FALSE(Next(script));
}

// A comment of several paragraphs (each of class MsoCommentText, as a page
// of another word processor may hold it) is one comment: the comments
// after it keep their own texts.
TEST_F(DiscoveryTest, ACommentOfSeveralParagraphsIsOneComment) {
  const std::string anchor = R"(<span class="MsoCommentReference"><span><a style="x"></a><a class="msocomanchor" )";
  const std::string comment = R"(<div style="mso-element:comment"><div id="_com_)";
  for (const bool numbered : {true, false}) {
    SCOPED_TRACE(numbered ? "paired by number" : "paired by position");
    const auto id = [numbered](const char* number) { return numbered ? std::string(number) : std::string("x"); };
    LoadXml(R"(<?xml version="1.0" encoding="utf-8"?>
<html><head/><body><div class="Section1"><p class="MsoNormal">R)" + anchor + R"(id="_anchor_)" + id("1") +
            R"(">[RD1]</a><span style="y"></span></span></span></p><p class="MsoNormal">A)" + anchor +
            R"(id="_anchor_)" + id("2") + R"(">[OPEN2]</a><span style="y"></span></span></span></p><p class="MsoNormal">B)" +
            anchor + R"(id="_anchor_)" + id("3") +
            R"(">[DISPLAY3]</a><span style="y"></span></span></span>value</p></div><div style="mso-element:comment-list"><hr/>)" +
            comment + id("1") +
            R"(" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[RD1]</span>First</p><p class="MsoCommentText">Second</p></div></div>)" +
            comment + id("2") +
            R"(" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[OPEN2]</span>C:shop:Shop:Store:StoreName=^SMain</p></div></div>)" +
            comment + id("3") +
            R"(" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[DISPLAY3]</span>F:s:Shop:Store::StoreName:SAAA:</p></div></div></div></body></html>)");
    BuildSpans();
    const std::vector<NodePtr> spans = Nodes("//*[@VormQuery]");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(Query(spans[0]), kOpenStore);
    EXPECT_EQ(Query(spans[1]), "F:s:Shop:Store::StoreName:SAAA:");
    EXPECT_NE(NodeText(Root()).find("Second"), std::string::npos);  // the reader's comment stays whole
  }
}

// A page read without its readers' comments (their numbers set aside) is
// built only where leaving them out changes nothing discovery does; else
// the page is left as it was and asked for whole.
TEST_F(DiscoveryTest, ReadersCommentsLeftOutCountOnlyWhereTheyChangeNothing) {
  struct Case {
    const char* what;
    const char* secondAnchor;  // the attributes and text of the anchor whose comment is left out
    std::set<std::string> setAside;
    bool whole;
    std::set<std::string> anchorsSetAside = {};  // with their paragraphs
  };
  const Case cases[] = {
      {"a reader's comment", R"(id="_anchor_2">[RD2])", {"2"}, false},
      {"a reader's comment numbered by its link", R"(href="#_msocom_2">[RD2])", {"2"}, false},
      {"a mark that can mark a command", R"(id="_anchor_2">[DISPLAY2])", {"2"}, true},
      {"an empty mark", R"(id="_anchor_2">)", {"2"}, true},
      {"an anchor without a number", R"(name="x">[RD2])", {"2"}, true},
      {"a comment left in the page and set aside too", R"(id="_anchor_2">[RD2])", {"1", "2"}, true},
      {"another anchor set aside with its paragraph", R"(id="_anchor_2" name="_msoanchor_2">[RD2])", {"2", "3"},
       false, {"3"}},
      {"an anchor left and set aside too", R"(id="_anchor_2">[RD2])", {"2", "3"}, true, {"2", "3"}},
      {"a bookmark named as an anchor set aside", R"(id="_anchor_2" name="_msoanchor_3">[RD2])", {"2", "3"}, true,
       {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadXml(std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<html><head/><body><div class="Section1"><p class="MsoNormal">A<span class="MsoCommentReference"><span><a style="x"></a><a class="msocomanchor" id="_anchor_1" href="#_msocom_1">[OPEN1]</a><span style="y"></span></span></span></p><p class="MsoNormal">B<span class="MsoCommentReference"><span><a style="x"></a><a class="msocomanchor" )") +
            c.secondAnchor + R"(</a><span style="y"></span></span></span></p></div><div style="mso-element:comment-list"><hr/><div style="mso-element:comment"><div id="_com_1" class="msocomtxt"><p class="MsoCommentText"><span class="MsoCommentReference">[OPEN1]</span>C:shop:Shop:Store:StoreName=^SMain</p></div></div><?vorm-comments 0?></div></body></html>)");
    VormStatus status;
    QuerySpanBuilder builder(document_);
    builder.setCommentsSetAside(c.setAside, c.anchorsSetAside);
    EXPECT_EQ(builder.BuildQuerySpans(status, SpansSaved::kNot), !c.whole);
    EXPECT_TRUE(status.isOk()) << status.getText();
    EXPECT_EQ(builder.wholePageNeeded(), c.whole);
    EXPECT_EQ(Nodes("//*[@VormQuery]").size(), c.whole ? 0u : 1u);
    EXPECT_EQ(Nodes("//a[@class='msocomanchor']").size(), c.whole ? 2u : 1u);
  }
}

}  // namespace
}  // namespace vorm::webgen::testing
