// The body pass over pages our word-processor layer saves: REPEAT
// instances with their DISPLAY values, templates kept hidden, generation
// again after the data changed, LIMIT regions, links to values (never to a
// script), line breaks (also as a browser's parser reads them) and dates.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/htmlrules.h"
#include "base/messageids.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/model/document.h"
#include "webgen/page/datepicture.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/pagetext.h"
#include "webgen/page/pagewalk.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using GenerationTest = PageTest;

std::string StockPage() {
  return std::string("{OPEN|") + kOpenStore + "}Stock\r" + RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>") +
         "\rEnd";
}

// The titles shown by the instances (LINK spans), in page order.
constexpr const char* kShownTitles = "//span[@VormQuery][starts-with(@VormQuery,'Shop:')]//span[@VormQuery]";

TEST_F(GenerationTest, RepeatMakesOneInstancePerObjectAndHidesItsTemplate) {
  LoadTemplate(StockPage());
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_TRUE(walked_);
  EXPECT_EQ(Texts(kShownTitles), "Lamp|alpha|Beta|Gamma");
  const std::vector<NodePtr> instances = Nodes("//span[starts-with(@VormQuery,'Shop:')]");
  ASSERT_EQ(instances.size(), 4u);
  for (const NodePtr& instance : instances) EXPECT_FALSE(IsHiddenElement(instance));
  // The template follows its instances, hidden with its content.
  const NodePtr repeat = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kRepeatStock) + "']");
  ASSERT_TRUE(repeat);
  EXPECT_EQ(Previous(repeat), instances.back());
  const NodePtr templateTitle = SelectFirst(repeat, ".//span[@VormQuery]");
  EXPECT_TRUE(IsHiddenElement(templateTitle));
  EXPECT_EQ(NodeText(templateTitle), "<r.Title>");
  EXPECT_NE(NodeText(Body()).find("End"), std::string::npos);
}

TEST_F(GenerationTest, GeneratingAgainKeepsRemovesAndAddsInstancesInOrder) {
  LoadTemplate(StockPage());
  BuildAndGenerate();
  const std::vector<NodePtr> first = Nodes("//span[starts-with(@VormQuery,'Shop:')]");
  ASSERT_EQ(first.size(), 4u);
  const std::string keptImage = Query(first[2]);  // N1

  // B1 left the store; T2 and B3 came in before the others.
  SetStock("T2,B3,T1,N1,B2", "Book|B3|Code=B3|Title=Delta|Price=3|InStock=T|Pages=5|Version=1\n");
  Reload();
  Generate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(Texts(kShownTitles), "Odd, name: 50% off|Delta|Lamp|Beta|Gamma");
  const std::vector<NodePtr> second = Nodes("//span[starts-with(@VormQuery,'Shop:')]");
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(Query(second[3]), keptImage);
  // Only one template: the kept instances were not taken for it.
  EXPECT_EQ(Nodes("//*[@VormQuery='" + std::string(kRepeatStock) + "']").size(), 1u);
}

// Generated again over objects in another order, each kept block is
// walked for its own object, and a new one goes after the block of the
// object before it. (Counted by their places, the blocks after a new one
// were taken for others: a kept block showed another object's values.)
TEST_F(GenerationTest, GeneratingAgainWalksEachKeptInstanceForItsOwnObject) {
  SetStock("T1,N1");
  LoadTemplate(StockPage());
  BuildAndGenerate();
  EXPECT_EQ(Texts(kShownTitles), "Lamp|Beta");

  SetStock("N1,T2,T1");
  Reload();
  Generate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(Texts(kShownTitles), "Lamp|Beta|Odd, name: 50% off");
  EXPECT_EQ(Nodes("//*[@VormQuery='" + std::string(kRepeatStock) + "']").size(), 1u);
}

// Generated again, a section whose blocks hold a section of their own puts
// a new block of the outer section after the block of the object before
// it, wherever the inner sections put theirs; the template stays as it
// was. (One place for every section of the walk sent it after the
// template, whose placeholders then took a kept object's values.)
TEST_F(GenerationTest, GeneratingAgainPlacesNewBlocksOfEachSectionInItsOwnRegion) {
  const std::string innerRepeat = "R:q:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string innerMaster = "M:q:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string code = "F:q:Shop:Thing::Code:SAAA:";
  const std::string inner = "{MASTER|" + innerMaster + "}{REPEAT|" + innerRepeat + "} {DISPLAY|" + code +
                            "}<q.Code>{ENDREP|" + innerRepeat + "}{ENDMAST|" + innerMaster + "}";
  SetStock("T1,N1");
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Stock\r" +
               RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>" + inner) + "\rEnd");
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(VisibleText(Body()), "StockLamp T1 N1Beta T1 N1End");

  SetStock("T1,B2,N1");
  Reload();
  Generate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(VisibleText(Body()), "StockLamp T1 B2 N1Gamma T1 B2 N1Beta T1 B2 N1End");
  const NodePtr repeat = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kRepeatStock) + "']");
  ASSERT_TRUE(repeat);
  EXPECT_EQ(NodeText(SelectFirst(repeat, ".//span[@VormQuery='" + std::string(kTitle) + "']")), "<r.Title>");
}

// An instance whose object cannot be written as an image would pass for a
// second template: it does not stay in the page.
// On purpose, a block whose object's image cannot be written is taken out
// again: the next generation would take it for a second template.
TEST_F(GenerationTest, AFailedInstanceIsRemoved) {
  SetStock("T1,X9");  // X9 names no record: an undefined object
  LoadTemplate(StockPage());
  BuildAndGenerate();
  ASSERT_EQ(report_.records.size(), 1u);
  EXPECT_EQ(report_.records[0].rfind(LoadResourceString(kMsgLinkImageNotWritten).str(), 0), 0u) << report_.records[0];
  EXPECT_EQ(Nodes("//*[@VormQuery='" + std::string(kRepeatStock) + "']").size(), 1u);
  EXPECT_EQ(Texts(kShownTitles), "Lamp");
}

TEST_F(GenerationTest, RepeatWithoutObjectsShowsNothing) {
  SetStock("");
  LoadTemplate(StockPage());
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_TRUE(Nodes("//span[starts-with(@VormQuery,'Shop:')]").empty());
  EXPECT_TRUE(IsHiddenElement(SelectFirst(Root(), "//span[@VormQuery='" + std::string(kTitle) + "']")));
}

TEST_F(GenerationTest, MasterWithoutItsRepeatIsReported) {
  LoadXml(std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<html><head><link rel="File-List" href="p_files/filelist.xml"/></head><body><div><span VormQuery=")") +
          kMasterStock + R"("><span VormQuery=")" + kTitle + R"(">x</span></span></div></body></html>)");
  Generate();
  ASSERT_EQ(report_.records.size(), 1u);
  EXPECT_EQ(report_.records[0], LoadResourceString(kMsgMasterSpanWithoutRepeat).str());
  // The body pass says the walk failed, so that the request does too.
  EXPECT_FALSE(walked_);
}

// A LIMIT region is shown or hidden by its own objects (plain) or by the
// objects of a MASTER's REPEAT (OTHERWISE after it, OMIT around it, also
// around a section that holds text after its blocks).
TEST_F(GenerationTest, LimitRegionsShowOrHide) {
  const std::string otherwise = "S:o:Shop:Thing:shop:Shop:Store:..OTHERWISE";
  const std::string omit = "S:m:Shop:Thing:shop:Shop:Store:..OMIT";
  const std::string section = RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>");
  const std::string closed = std::string("{MASTER|") + kMasterStock + "}{REPEAT|" + kRepeatStock + "}{DISPLAY|" +
                             kTitle + "}<r.Title>\r{ENDREP|" + kRepeatStock + "}Closing\r{ENDMAST|" + kMasterStock + "}";
  struct Case {
    std::string page;
    const char* stock;
    bool shown;
  };
  const Case cases[] = {
      {section + "{LIMIT|" + otherwise + "}limited words{ENDLIM|" + otherwise + "}", "", true},
      {section + "{LIMIT|" + otherwise + "}limited words{ENDLIM|" + otherwise + "}", "T1", false},
      {"{LIMIT|" + omit + "}limited words\r" + section + "{ENDLIM|" + omit + "}", "", false},
      {"{LIMIT|" + omit + "}limited words\r" + section + "{ENDLIM|" + omit + "}", "T1", true},
      {"{LIMIT|" + omit + "}limited words\r" + closed + "{ENDLIM|" + omit + "}", "", false},
      {"{LIMIT|" + omit + "}limited words\r" + closed + "{ENDLIM|" + omit + "}", "T1", true},
  };
  for (const Case& c : cases) {
    SetStock(c.stock);
    report_.records.clear();
    LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Top\r" + c.page + "\rEnd");
    BuildAndGenerate();
    EXPECT_TRUE(report_.records.empty()) << c.page << ": " << report_.records[0];
    const std::string shown = VisibleText(Body());
    EXPECT_EQ(shown.find("limited words") != std::string::npos, c.shown) << c.page << " over " << c.stock << ": " << shown;
    // Hidden with the region, an OMIT's REPEAT made no instance.
    if (!c.shown && c.page.rfind("{LIMIT", 0) == 0) {
      EXPECT_TRUE(Nodes("//span[starts-with(@VormQuery,'Shop:')]").empty());
    }
  }
}

TEST_F(GenerationTest, PlainLimitInsideInstancesShowsForItsObjectsOnly) {
  const std::string novel = "S:n:Shop:Novel:r:Shop:Thing::";
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Top\r" +
               RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>{LIMIT|" + novel + "} a novel{ENDLIM|" +
                               novel + "}") +
               "\rEnd");
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(VisibleText(Body()), "TopLampalphaBeta a novelGammaEnd");
}

// A "Q" REPEAT names each instance after its object; a link DISPLAY of
// that object points at the name.
TEST_F(GenerationTest, LinkDisplaysPointAtTheirObjectsInstance) {
  const std::string repeat = std::string("Q") + (kRepeatStock + 1);
  std::string master = repeat;
  master[0] = 'M';
  const std::string link = "X:r:Shop:Thing::Title:SAAA01:";
  SetStock("T1,B1");
  LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Stock\r{MASTER|" + master + "}{REPEAT|" + repeat + "}{DISPLAY|" +
               link + "}<r.Title>\r{ENDREP|" + repeat + "}{ENDMAST|" + master + "}End");
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const std::vector<NodePtr> instances = Nodes("//span[starts-with(@VormQuery,'Shop:')]");
  ASSERT_EQ(instances.size(), 2u);
  for (const NodePtr& instance : instances) {
    const std::string name = MakeAnchorName(Query(instance));
    EXPECT_EQ(Attribute(FirstChild(instance), "name").value_or(""), name);
    const NodePtr display = SelectFirst(instance, ".//span[starts-with(@VormQuery,'X:')]");
    ASSERT_TRUE(display);
    EXPECT_TRUE(IsNamed(Parent(display), "a"));
    EXPECT_EQ(Attribute(Parent(display), "href").value_or(""), "#" + name);
  }
  EXPECT_EQ(VisibleText(Body()), "StockLampalphaEnd");
}

// A DISPLAY that links to its value: a web address stays, a file becomes a
// file link, an address that is a script of its own is refused, with a
// record in the error report, and the value is shown without a link.
// On purpose, a value that is a script address gets no link: a click
// would run a data source's script in the page.
TEST_F(GenerationTest, LinksToTheValueRefuseScripts) {
  const std::string folder = ::vorm::testing::NewFolder("links");
  struct Case {
    const char* value;
    const char* href;  // nothing: no link, and a record naming the scheme
    const char* scheme;
  } cases[] = {
      {"http://example.org/page", "http://example.org/page", ""},
      {"notes.htm", "file://notes.htm", ""},
      {"javascript:alert(1)", nullptr, "javascript"},
      {" JavaScript:alert(1)", nullptr, "javascript"},
      {"java\tscript:alert(1).htm", nullptr, "javascript"},
      {"VBScript:MsgBox(1)", nullptr, "vbscript"},
      {"data:text/html,<script>alert(1)</script>", nullptr, "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    report_.records.clear();
    const std::string file = ::vorm::testing::WriteFile(folder + "/link.txt", c.value);
    LoadTemplate("{OPEN|C:f:Folvan:FileObject:Filename=^S" + file + "}Link: {DISPLAY|F:f:Folvan:FileObject::Text:SAAA03:}<f.Text>");
    BuildAndGenerate();
    const NodePtr display = SelectFirst(Root(), "//span[starts-with(@VormQuery,'F:')]");
    ASSERT_TRUE(display);
    EXPECT_EQ(NodeText(display), std::string(c.value).substr(c.value[0] == ' '));
    const std::optional<std::string> href = Attribute(Parent(display), "href");
    if (c.href) {
      EXPECT_EQ(href.value_or("<none>"), c.href);
      EXPECT_TRUE(report_.records.empty()) << report_.records[0];
      continue;
    }
    EXPECT_FALSE(href) << *href;
    ASSERT_EQ(report_.records.size(), 1u);
    EXPECT_NE(report_.records[0].find(std::string("\"") + c.scheme + ":\""), std::string::npos) << report_.records[0];
    EXPECT_NE(report_.records[0].find("F:f:Folvan:FileObject::Text:SAAA03:"), std::string::npos) << report_.records[0];
    for (const NodePtr& link : Nodes("//@href")) EXPECT_EQ(vorm::base::HtmlAddressScheme(NodeText(link)), "") << NodeText(link);
  }
}

TEST_F(GenerationTest, LineBreaksOfAValueStayInsideTheSpan) {
  const std::string file = ::vorm::testing::WriteFile(::vorm::testing::NewFolder("text") + "/note.txt", "one\ntwo\n\nthree");
  LoadTemplate("{OPEN|C:f:Folvan:FileObject:Filename=^S" + file + "}Note: {DISPLAY|F:f:Folvan:FileObject::Text:SAAA:}<f.Text>");
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const auto shape = [&] {
    const NodePtr display = SelectFirst(Root(), "//span[starts-with(@VormQuery,'F:')]");
    std::string children;
    for (const NodePtr& child : display ? Children(display) : std::vector<NodePtr>())
      children += (IsTextNode(child) ? "'" + NodeText(child) + "'" : NodeName(child) + "(" + NodeText(child) + ")") + " ";
    return children;
  };
  // The text after the last break follows it, it is not put inside the "br"
  // (on purpose: browsers show nothing inside a "br").
  EXPECT_EQ(shape(), "'one' br() span(two) br() br() 'three' ");
  // Generated again from the page it generated.
  Reload();
  Generate();
  EXPECT_EQ(shape(), "'one' br() span(two) br() br() 'three' ");

  // A browser's parser reads the page's lines the same way.
  htmlDocPtr html = htmlReadFile(path_.c_str(), nullptr, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  ASSERT_NE(html, nullptr);
  xmlXPathContextPtr context = xmlXPathNewContext(html);
  xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST "//span[starts-with(@vormquery,'F:')]", context);
  ASSERT_TRUE(found && found->nodesetval && found->nodesetval->nodeNr == 1);
  std::string read;
  for (xmlNodePtr child = found->nodesetval->nodeTab[0]->children; child; child = child->next) {
    xmlChar* text = xmlNodeGetContent(child);
    read += child->type == XML_TEXT_NODE ? "'" + std::string(reinterpret_cast<char*>(text)) + "' "
                                         : std::string(reinterpret_cast<const char*>(child->name)) + "(" +
                                               reinterpret_cast<char*>(text) + ") ";
    xmlFree(text);
  }
  EXPECT_EQ(read, "'one' br() span(two) br() br() 'three' ");
  xmlXPathFreeObject(found);
  xmlXPathFreeContext(context);
  xmlFreeDoc(html);
}

namespace {

// The links to `address` a browser shows below `node`, each with its text;
// text that stands outside the link's own formatting (its underline) is
// written in brackets.
void CollectLinkText(const NodePtr& node, bool underlined, std::string& text) {
  if (IsTextNode(node)) text += underlined ? NodeText(node) : "(" + NodeText(node) + ")";
  const std::string style = Attribute(node, "style").value_or("");
  if (!IsElement(node) || style.find("display:none") != std::string::npos) return;
  underlined = underlined || style.find("underline") != std::string::npos;
  for (const NodePtr& child : Children(node)) CollectLinkText(child, underlined, text);
}

void CollectLinks(const NodePtr& node, const std::string& address, std::vector<std::string>& links) {
  if (!IsElement(node) || Attribute(node, "style").value_or("").find("display:none") != std::string::npos) return;
  if (IsNamed(node, "a") && Attribute(node, "href") == address) {
    links.emplace_back();
    CollectLinkText(node, false, links.back());
    return;
  }
  for (const NodePtr& child : Children(node)) CollectLinks(child, address, links);
}

}  // namespace

// DISPLAYs in a link of the template: each instance shows one link whose
// text is the values (and the link's own words), formatted as the link
// is. The word processor writes a link in pieces around the marks in its
// text, and a value whose placeholder is the link's whole text takes the
// place of the link's text, not of the link.
TEST_F(GenerationTest, ValuesInALinkShowAsOneLinkFormattedAsTheLink) {
  const char* const address = "https://example.org/stock";
  const std::string code = "F:r:Shop:Thing::Code:SAAA:";
  const auto display = [](const std::string& field, const char* placeholder) {
    return "{DISPLAY|" + field + "}" + placeholder + "{ENDDISP|" + field + "}";
  };
  const std::string title = std::string("{DISPLAY|") + kTitle + "}", endTitle = std::string("{ENDDISP|") + kTitle + "}";
  const struct {
    const char* what;
    std::string before, link, after;
    const char* links;
  } cases[] = {
      {"the marks inside the link", "", display(kTitle, "<r.Title>"), "", "Lamp/alpha"},
      {"words around the value", "", "See " + display(kTitle, "<r.Title>") + " now", "", "See Lamp now/See alpha now"},
      {"a placeholder of the user's own", "", display(kTitle, "x"), "", "Lamp/alpha"},
      {"the link as the placeholder", title, "x", endTitle, "Lamp/alpha"},
      {"two values and words", "", display(kTitle, "<r.Title>") + " is " + display(code, "x"), "",
       "Lamp is T1/alpha is B1"},
  };
  SetStock("T1,B1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<vorm::word::Document> doc = vorm::word::Document::New();
    int32_t at = InsertMarkup(*doc, 0,
                              std::string("{OPEN|") + kOpenStore + "}Stock\r{MASTER|" + kMasterStock + "}{REPEAT|" +
                                  kRepeatStock + "}Item " + c.before);
    const int32_t from = at;
    at += InsertMarkup(*doc, at, c.link);
    vorm::word::CharacterFormat linked;
    linked.underline = 1;
    linked.color = 0xFF0000;
    doc->applyCharacterFormat(vorm::word::Story::Main, from, at, linked);
    const int32_t length = doc->length(vorm::word::Story::Main);
    doc->addHyperlink(from, at, address, "");
    at += doc->length(vorm::word::Story::Main) - length;
    InsertMarkup(*doc, at, c.after + " here\r{ENDREP|" + kRepeatStock + "}{ENDMAST|" + kMasterStock + "}End");
    LoadDocument(*doc);
    BuildAndGenerate();
    EXPECT_TRUE(report_.records.empty()) << report_.records[0];
    std::vector<std::string> links;
    CollectLinks(Body(), address, links);
    std::string shown;
    for (const std::string& link : links) shown += (shown.empty() ? "" : "/") + link;
    EXPECT_EQ(shown, c.links);
  }
}

// Blanks between the values of an inline REPEAT, and a blank formatted
// apart from its neighbours, stay in the page: in every instance, in the
// template kept hidden, and when the page is generated again from itself.
TEST_F(GenerationTest, BlanksBetweenTheValuesOfAnInlineRepeatStay) {
  const std::string code = "F:r:Shop:Thing::Code:SAAA:";
  const std::unique_ptr<vorm::word::Document> doc = vorm::word::Document::New();
  int32_t at = InsertMarkup(*doc, 0,
                            std::string("{OPEN|") + kOpenStore + "}Stock:{MASTER|" + kMasterStock + "}{REPEAT|" +
                                kRepeatStock + "} ( {DISPLAY|" + kTitle + "}<r.Title>{ENDDISP|" + kTitle +
                                "} {DISPLAY|" + code + "}<r.Code>{ENDDISP|" + code + "}; ) in");
  vorm::word::CharacterFormat bold, plain;
  bold.bold = true;
  plain.bold = false;
  at += doc->insertText(vorm::word::Story::Main, at, " ", &bold);
  at += doc->insertText(vorm::word::Story::Main, at, "reading", &plain);
  InsertMarkup(*doc, at, std::string("{ENDREP|") + kRepeatStock + "}{ENDMAST|" + kMasterStock + "}.\rEnd");
  LoadDocument(*doc);
  SetStock("T1,B1");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    if (run == 2) Reload();
    run == 1 ? BuildAndGenerate() : Generate();
    EXPECT_TRUE(report_.records.empty()) << report_.records[0];
    EXPECT_EQ(VisibleText(Body()), "Stock: ( Lamp T1; ) in reading ( alpha B1; ) in reading.End");
    const NodePtr repeat = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kRepeatStock) + "']");
    ASSERT_TRUE(repeat);
    // Every text of the template, hidden as it is (an element's own text is
    // read without its blanks at either end).
    const std::function<std::string(const NodePtr&)> texts = [&](const NodePtr& node) {
      std::string all = IsTextNode(node) ? NodeText(node) : "";
      for (const NodePtr& child : Children(node)) all += texts(child);
      return all;
    };
    EXPECT_EQ(texts(repeat), " ( <r.Title> <r.Code>; ) in reading");
  }
}

TEST_F(GenerationTest, DateFieldsShowTheCurrentDate) {
  LoadTemplate("Printed {DATE|M/d/yyyy} today");
  BuildAndGenerate();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_NE(NodeText(Body()).find(FormatDatePicture("M/d/yyyy", local)), std::string::npos) << NodeText(Body());
  EXPECT_EQ(NodeText(Body()).find("1/1/2000"), std::string::npos);
}

}  // namespace
}  // namespace vorm::webgen::testing
