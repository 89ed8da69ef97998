// MSXML.DOMDocument created by its ProgID, as the web-page generator creates
// it: loading and saving pages, selections in the old pattern dialect, and
// the node operations the generator's passes perform on a page.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/msxml/msxml.h"
#include "platform/msxml/treeheap.h"
#include "platform/testsupport/test_errors.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_text.h"

namespace {

using namespace MSXML;
using vorm::testing::Catch;
using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::testing::TextOf;
using vorm::testing::WriteFile;

// A page in the shape our conversion of a word processor's HTML gives:
// declared prefixes, white space between blocks, a comment reference,
// a comment list, a VML picture with its image, a field comment.
const char* const kPage =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<html xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">\n"
    "<head>\n  <link rel=\"File-List\" href=\"page_files/filelist.xml\"/>\n</head>\n"
    "<body style=\"tab-interval:.5in\">\n"
    "<div class=\"Section1\">\n"
    "  <p class=\"MsoNormal\">Hello <span class=\"MsoCommentReference\"><span>"
    "<a style=\"x\">&#160;</a><a class=\"msocomanchor\" href=\"#_msocom_1\">[REPEAT1]</a>"
    "<span style=\"mso-special-character:comment\">&#160;</span></span></span>world<o:p></o:p></p>\n"
    "  <p class=\"MsoNormal\"><!--list=true-->first<br/>second</p>\n"
    "  <p><span><v:shape style=\"width:144pt;height:72pt\"><v:imagedata src=\"page_files/image001.gif\"/></v:shape>"
    "<img width=\"192\" height=\"96\" src=\"page_files/image002.gif\"/></span></p>\n"
    "  <p><!--[if supportFields]>DATE \\@ &quot;M/d/yyyy&quot;<![endif]-->12/5/2026</p>\n"
    "  <div><div><div><p class=\"MsoCommentText\">[REPEAT1]R:Files</p></div></div></div>\n"
    "</div>\n"
    "</body>\n"
    "</html>\n";

std::string Text(const _bstr_t& text) { return TextOf(text); }

// The names (or, for text nodes, the texts) of a list's nodes, joined by "|".
std::string Names(const IXMLDOMNodeListPtr& list) {
  std::string names;
  for (long i = 0; i < list->Getlength(); ++i) {
    IXMLDOMNodePtr node = list->Getitem(i);
    if (!names.empty()) names += "|";
    names += node->GetnodeType() == NODE_TEXT ? "'" + Text(node->Gettext()) + "'" : Text(node->GetnodeName());
  }
  return names;
}

class DocumentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMSXML.so")); }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(doc_.CreateInstance(kDOMDocumentProgId), S_OK);
  }
  void TearDown() override {
    doc_ = nullptr;
    CoUninitialize();
  }

  // Writes `text` to a new file and loads it.
  std::string LoadPage(const std::string& text, const std::string& name = "page.htm") {
    std::string path = WriteFile(NewFolder("page") + "/" + name, text);
    EXPECT_EQ(doc_->load(path.c_str()), VARIANT_TRUE) << Text(doc_->GetparseError()->Getreason());
    return path;
  }
  IXMLDOMElementPtr Root() { return doc_->GetdocumentElement(); }
  IXMLDOMElementPtr Element(const char* pattern) { return Root()->selectSingleNode(pattern); }

  IXMLDOMDocumentPtr doc_;
};

TEST_F(DocumentTest, LoadsAPageWithoutItsBlankTextNodes) {
  std::string path = LoadPage(kPage);
  EXPECT_EQ(Text(doc_->Geturl()), path);
  EXPECT_EQ(doc_->GetparseError()->GeterrorCode(), 0);
  EXPECT_EQ(Text(Root()->GetnodeName()), "html");
  // Only the elements remain between the blocks, as the passes count them.
  EXPECT_EQ(Names(Root()->GetchildNodes()), "head|body");
  EXPECT_EQ(Names(Element("body/div")->GetchildNodes()), "p|p|p|p|div");
  // Text with content keeps its blanks.
  EXPECT_EQ(Names(Element("body/div/p")->GetchildNodes()), "'Hello '|span|'world'|o:p");
}

// Blank texts stay where xml:space="preserve" holds, on the element, an
// ancestor or as a declared default; elsewhere they go.
TEST_F(DocumentTest, KeepsBlankTextsWhereXmlSpaceSaysSo) {
  struct Case {
    const char* page;
    const char* xml;
  } cases[] = {
      {"<r><a xml:space=\"preserve\"> <b> </b>\t</a><c> </c></r>",
       "<r><a xml:space=\"preserve\"> <b> </b>\t</a><c></c></r>"},
      {"<r xml:space=\"preserve\"><a xml:space=\"default\"> </a> </r>",
       "<r xml:space=\"preserve\"><a xml:space=\"default\"> </a> </r>"},
      {"<r><a xml:space=\"other\"> </a><b xml:space=\"default\"><c xml:space=\"preserve\">\r\n</c> </b></r>",
       "<r><a xml:space=\"other\"></a><b xml:space=\"default\"><c xml:space=\"preserve\">\n</c></b></r>"},
      {"<!DOCTYPE r [<!ATTLIST a xml:space (default|preserve) 'preserve'>]><r><a> </a><b> </b></r>",
       "<r><a> </a><b></b></r>"},
      {"<r><a xml:space=\"&#112;reserve\"> x </a> <b>  </b></r>", "<r><a xml:space=\"preserve\"> x </a><b></b></r>"},
  };
  for (const Case& each : cases) {
    ASSERT_EQ(doc_->loadXML(each.page), VARIANT_TRUE) << each.page;
    EXPECT_EQ(Text(Root()->Getxml()), each.xml) << each.page;
  }
}

// A blank text goes wherever it stands among other nodes, whole: beside
// comments, instructions, sections of character data and entity
// references, and when character references or the pieces a long text is
// read in make it up; a text with anything else in it stays. An entity's
// own content stays as it was declared.
TEST_F(DocumentTest, DropsBlankTextsBesideEveryKindOfNode) {
  const std::string blanks(70000, ' ');
  struct Case {
    std::string page;
    std::string xml;
  } cases[] = {
      {"<r> <!--c--> <a/> <?p x?>\n<b> x </b> </r>", "<r><!--c--><a></a><?p x?><b> x </b></r>"},
      {"<r> <![CDATA[ ]]> <a> &#32;&#x9;</a><b> &#65;</b></r>", "<r><![CDATA[ ]]><a></a><b> A</b></r>"},
      {"<!DOCTYPE r [<!ENTITY e \"<x> <y/> </x>\">]><r> &e; <a>&e;</a> </r>", "<r>&e;<a>&e;</a></r>"},
      {"<r><a>" + blanks + "</a>" + blanks + "<b>" + blanks + "x</b></r>", "<r><a></a><b>" + blanks + "x</b></r>"},
  };
  for (const Case& each : cases) {
    ASSERT_EQ(doc_->loadXML(each.page.c_str()), VARIANT_TRUE) << each.page;
    const std::string xml = Text(Root()->Getxml());
    EXPECT_TRUE(xml == each.xml) << each.page.substr(0, 80) << " gave " << xml.substr(0, 80);
  }
  ASSERT_EQ(doc_->loadXML(cases[2].page.c_str()), VARIANT_TRUE);
  EXPECT_EQ(Text(Root()->Gettext()), "");
}

// A page of megabytes is parsed on a heap of its own where the program has
// one: it loads as a small one does, from a file and from a text, and a
// failed load says why; the thread allocates where it did before.
TEST_F(DocumentTest, LoadsALargePageAsASmallOne) {
  const std::string block = "<p class=\"MsoNormal\">\n  <span>Hello</span> <b> x </b>\n</p>\n";
  const std::size_t blocks = vorm::msxml::LargeTreeHeap::kLargeInput / block.size() + 1;
  std::string page = "<body>\n";
  std::string xml = "<body>";
  for (std::size_t i = 0; i < blocks; ++i) {
    page += block;
    xml += "<p class=\"MsoNormal\"><span>Hello</span><b> x </b></p>";
  }
  page += "</body>\n";
  xml += "</body>";
  const unsigned arena = vorm::msxml::LargeTreeHeap::ThreadArena();
  LoadPage(page);
  EXPECT_TRUE(Text(Root()->Getxml()) == xml);
  EXPECT_EQ(Root()->GetchildNodes()->Getlength(), static_cast<long>(blocks));
  ASSERT_EQ(doc_->loadXML(page.c_str()), VARIANT_TRUE);
  EXPECT_TRUE(Text(Root()->Getxml()) == xml);
  EXPECT_EQ(doc_->loadXML((page + "<").c_str()), VARIANT_FALSE);
  EXPECT_NE(doc_->GetparseError()->GeterrorCode(), 0);
  EXPECT_EQ(vorm::msxml::LargeTreeHeap::ThreadArena(), arena);
}

TEST_F(DocumentTest, SelectsWithTheOldPatternDialect) {
  LoadPage(kPage);
  struct Case {
    const char* pattern;
    const char* found;
  } cases[] = {
      {"body/div//a[@class='msocomanchor']", "a"},
      {"body/div/div//div/p[@class='MsoCommentText']", "p"},
      {".//comment()[0]", "#comment|#comment"},  // the first below each parent
      {"body/div/p[1]", "p"},
      {"body/div/p[0]/span/span/a", "a|a"},
      {"body/div/p[0]/span/span/a[1]", "a"},
      {".//v:shape[@style]", "v:shape"},
      {".//v:imagedata", "v:imagedata"},
      {".//w:bordertop[@type]", ""},
      {"head/link[@href]", "link"},
      {"body//img", "img"},
      {"body/div/p[0]//*[text() != '']", "span|span|a|a|span"},  // text() is the element's text
      {"body/div/p[0]/textNode()", "'Hello '|'world'"},
      {".//p[@class $and$ .//br]", "p"},
      {"body/div/p[. = 'first second']", ""},
      {"body/div/p[. = 'firstsecond']", "p"},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(Root()->selectNodes(c.pattern)), c.found) << c.pattern;
  EXPECT_EQ(Text(Root()->selectSingleNode(".//comment()[0]")->GetnodeValue()), "list=true");
  EXPECT_FALSE(Root()->selectSingleNode(".//table"));
}

TEST_F(DocumentTest, SelectsInAPageWithADefaultNamespace) {
  LoadPage("<html xmlns=\"http://www.w3.org/TR/REC-html40\"><body><div><p>a</p></div></body></html>");
  EXPECT_EQ(Names(Root()->selectNodes("body/div/p")), "p");
  EXPECT_EQ(Names(doc_->selectNodes("//p")), "p");
  // A default namespace deep in the page only, and names of another case.
  LoadPage("<html><body><div xmlns=\"urn:d\"><p>a</p></div><p>b</p></body></html>");
  EXPECT_EQ(Names(doc_->selectNodes("//p")), "p|p");
  EXPECT_EQ(Names(doc_->selectNodes("//P")), "");
}

TEST_F(DocumentTest, SelectsByWrittenNameInAPageWithoutDefaultNamespace) {
  // An undeclared prefix stays part of the element's name.
  LoadPage("<html><body><x:p>a</x:p><p>b</p><P>c</P></body></html>");
  struct Case {
    const char* pattern;
    const char* found;
  } cases[] = {{"//p", "p"}, {"//x:p", "x:p"}, {"//P", "P"}, {"html/body/*", "x:p|p|P"}, {"//x:*", "x:p"}};
  for (const Case& c : cases) EXPECT_EQ(Names(doc_->selectNodes(c.pattern)), c.found) << c.pattern;
}

TEST_F(DocumentTest, SelectsNodesMovedInFromAPageWithADefaultNamespace) {
  LoadPage("<html><body><div/></body></html>");
  IXMLDOMDocumentPtr source(kDOMDocumentProgId);
  ASSERT_EQ(source->loadXML("<div xmlns=\"urn:d\"><p>two</p></div>"), VARIANT_TRUE);
  EXPECT_EQ(Names(Root()->selectNodes("body//p")), "");
  Element("body/div")->appendChild(source->GetdocumentElement());
  EXPECT_EQ(Names(Root()->selectNodes("body//p")), "p");
  EXPECT_EQ(Names(Root()->selectNodes("body/div/div")), "div");
}

TEST_F(DocumentTest, ABadPatternFailsWithItsReason) {
  LoadPage(kPage);
  for (const char* pattern : {"body[", "p[@a='x", "p[$not$ @a]", "count(p)", "body div"}) {
    auto raised = Catch([&] { Root()->selectNodes(pattern); });
    EXPECT_EQ(raised.hr, E_FAIL) << pattern;
    EXPECT_NE(raised.description.find(pattern), std::string::npos) << raised.description;
  }
}

TEST_F(DocumentTest, AFailedLoadSaysWhyAndWhere) {
  std::string path = WriteFile(NewFolder("bad") + "/bad.htm", "<html>\n<body><p class=x>text</p></body></html>");
  EXPECT_EQ(doc_->load(path.c_str()), VARIANT_FALSE);
  IXMLDOMParseErrorPtr error = doc_->GetparseError();
  EXPECT_NE(error->GeterrorCode(), 0);
  EXPECT_EQ(error->Getline(), 2);
  EXPECT_GT(error->Getlinepos(), 1);
  EXPECT_EQ(Text(error->GetsrcText()), "<body><p class=x>text</p></body></html>");
  EXPECT_EQ(Text(error->Geturl()), path);
  EXPECT_FALSE(Text(error->Getreason()).empty());
  EXPECT_FALSE(doc_->GetdocumentElement());

  EXPECT_EQ(doc_->load((NewFolder("none") + "/missing.htm").c_str()), VARIANT_FALSE);
  EXPECT_NE(Text(doc_->GetparseError()->Getreason()).find("missing.htm"), std::string::npos);
  EXPECT_EQ(doc_->loadXML("<a><b/></a>"), VARIANT_TRUE);
  EXPECT_EQ(doc_->GetparseError()->GeterrorCode(), 0);
}

// A page is read a piece at a time: one of several pieces loads to the same
// document as its text does and is saved to the same markup, and a fault beyond the first piece, on a line
// that spans pieces, is placed on its own line and position.
TEST_F(DocumentTest, ALongPageLoadsWholeAndItsFaultIsPlacedPastTheFirstPiece) {
  std::string paragraphs;
  for (int i = 0; paragraphs.size() < 300 * 1024; ++i) paragraphs += "<p class=\"MsoNormal\">line " + std::to_string(i) + "</p>\n";
  const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><body><div>\n" + paragraphs + "</div></body></html>";
  LoadPage(page);
  IXMLDOMDocumentPtr fromText(kDOMDocumentProgId);
  ASSERT_EQ(fromText->loadXML(page.c_str()), VARIANT_TRUE);
  EXPECT_EQ(Text(doc_->Getxml()), Text(fromText->Getxml()));
  // Saved a stretch at a time, it is the same markup.
  const std::string saved = NewFolder("long") + "/saved.htm";
  doc_->save(saved.c_str());
  const std::string markup = Text(doc_->Getxml());  // the xml property names no encoding
  EXPECT_EQ(ReadFile(saved), "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + markup.substr(markup.find('\n')));

  // The line the parser names is read back from the file: its text, and
  // where the position lies in the file.
  const std::string longLine(200 * 1024, 'x');
  const std::string cases[] = {
      "<html><body><div>\n" + paragraphs + "<p class=x>bad</p></div></body></html>",
      "<html>\r\n<body>" + longLine + "<p class=x></p></body>\r\n</html>",
      "<html><body>" + longLine + "\n" + paragraphs + "<p class=x></p></body>\r\n</html>",
  };
  for (const std::string& text : cases) {
    const std::string path = WriteFile(NewFolder("long") + "/bad.htm", text);
    EXPECT_EQ(doc_->load(path.c_str()), VARIANT_FALSE);
    IXMLDOMParseErrorPtr error = doc_->GetparseError();
    ASSERT_GT(error->Getline(), 1);
    size_t lineStart = 0;
    for (long line = 1; line < error->Getline(); ++line) lineStart = text.find('\n', lineStart) + 1;
    std::string source = text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    if (!source.empty() && source.back() == '\r') source.pop_back();
    EXPECT_EQ(Text(error->GetsrcText()), source);
    EXPECT_EQ(error->Getfilepos(), static_cast<long>(lineStart) + error->Getlinepos() - 1);
  }
}

TEST_F(DocumentTest, NodesAreTheSameObjectEachTime) {
  LoadPage(kPage);
  IXMLDOMNodePtr first = Element("body/div")->GetfirstChild();
  IXMLDOMNodePtr selected = Root()->selectSingleNode("body/div/p");
  EXPECT_TRUE(first == selected);
  EXPECT_TRUE(selected->GetparentNode() == Element("body/div"));
  EXPECT_TRUE(Root()->GetparentNode() == doc_);
  EXPECT_TRUE(first->GetownerDocument() == doc_);
  EXPECT_FALSE(Element("head")->GetpreviousSibling());
}

TEST_F(DocumentTest, MovesInsertsAndRemovesNodes) {
  LoadPage("<r><a/><b/><c/></r>");
  IXMLDOMElementPtr r = Root();
  IXMLDOMNodeListPtr children = r->GetchildNodes();
  IXMLDOMNodePtr a = children->Getitem(0), b = children->Getitem(1), c = children->Getitem(2);
  r->insertBefore(c, _variant_t(static_cast<IUnknown*>(a)));  // a move
  EXPECT_EQ(Names(children), "c|a|b");                        // the list follows
  r->insertBefore(c, vtMissing);                              // to the end
  EXPECT_EQ(Names(children), "a|b|c");
  r->removeChild(b);
  EXPECT_EQ(children->Getlength(), 2);
  EXPECT_FALSE(b->GetparentNode());
  a->appendChild(b);  // a removed node can come back
  EXPECT_EQ(Text(r->Getxml()), "<r><a><b></b></a><c></c></r>");
  IXMLDOMNodePtr text = doc_->createTextNode("t");
  IXMLDOMNodePtr old = r->replaceChild(text, c);
  EXPECT_TRUE(old == c);
  EXPECT_EQ(Text(r->Getxml()), "<r><a><b></b></a>t</r>");
  // A text node next to another stays a node of its own.
  r->appendChild(doc_->createTextNode("u"));
  EXPECT_EQ(r->GetchildNodes()->Getlength(), 3);
  EXPECT_EQ(Text(r->Gettext()), "tu");
}

TEST_F(DocumentTest, RefusesImpossibleInsertions) {
  LoadPage("<r><a><b/></a><c/></r>");
  IXMLDOMNodePtr a = Element("a"), b = Element("a/b"), c = Element("c");
  struct Case {
    const char* what;
    std::function<void()> call;
    HRESULT hr;
  } cases[] = {
      {"into itself", [&] { b->appendChild(a); }, E_INVALIDARG},
      {"before a stranger", [&] { Root()->insertBefore(c, _variant_t(static_cast<IUnknown*>(b))); }, E_INVALIDARG},
      {"remove a stranger", [&] { Root()->removeChild(b); }, E_INVALIDARG},
      {"a second root", [&] { doc_->appendChild(doc_->createElement("x")); }, E_FAIL},
      {"into a text", [&] { doc_->createTextNode("t")->appendChild(c); }, E_FAIL},
      {"no node", [&] { Root()->appendChild(nullptr); }, E_INVALIDARG},
  };
  for (const Case& each : cases) {
    auto raised = Catch(each.call);
    EXPECT_EQ(raised.hr, each.hr) << each.what;
    EXPECT_FALSE(raised.description.empty()) << each.what;
  }
  EXPECT_EQ(Text(Root()->Getxml()), "<r><a><b></b></a><c></c></r>");
}

TEST_F(DocumentTest, ClonesDeepAndShallow) {
  LoadPage(kPage);
  IXMLDOMNodePtr p = Element("body/div/p");
  IXMLDOMElementPtr shallow = p->cloneNode(VARIANT_FALSE);
  EXPECT_EQ(Text(shallow->Getxml()), "<p class=\"MsoNormal\"></p>");
  EXPECT_FALSE(shallow->GetparentNode());
  IXMLDOMNodePtr deep = p->cloneNode(VARIANT_TRUE);
  Element("body/div")->insertBefore(deep, _variant_t(static_cast<IUnknown*>(p)));
  EXPECT_EQ(Text(deep->Getxml()), Text(p->Getxml()));
  // A copy of a prefixed element inserted into the page writes no second declaration.
  IXMLDOMNodePtr shape = Root()->selectSingleNode(".//v:shape")->cloneNode(VARIANT_TRUE);
  Element("body/div")->appendChild(shape);
  EXPECT_EQ(Text(shape->Getxml()).rfind("<v:shape style=\"width:144pt;height:72pt\">", 0), 0u);
  EXPECT_EQ(Text(doc_->Getxml()).find("xmlns:v", Text(doc_->Getxml()).find("<body")), std::string::npos);
}

TEST_F(DocumentTest, ReadsAndWritesAttributesAndTexts) {
  LoadPage(kPage);
  IXMLDOMElementPtr p = Element("body/div/p");
  EXPECT_EQ(Text(_bstr_t(p->getAttribute("class"))), "MsoNormal");
  EXPECT_EQ(p->getAttribute("VormQuery").vt, VT_NULL);
  p->setAttribute("VormQuery", "R:Files a&b <\"c\">");
  EXPECT_EQ(Text(_bstr_t(p->getAttribute("VormQuery"))), "R:Files a&b <\"c\">");
  p->setAttribute("style", 12L);
  p->removeAttribute("class");
  p->removeAttribute("class");  // not there: no error
  IXMLDOMNamedNodeMapPtr attributes = p->Getattributes();
  EXPECT_EQ(attributes->Getlength(), 2);
  EXPECT_EQ(Text(attributes->Getitem(0)->GetnodeName()), "VormQuery");
  EXPECT_EQ(Text(attributes->getNamedItem("style")->Gettext()), "12");
  EXPECT_FALSE(attributes->getNamedItem("style")->GetparentNode());
  EXPECT_FALSE(attributes->getNamedItem("class"));
  attributes->removeNamedItem("style");
  EXPECT_EQ(p->getAttribute("style").vt, VT_NULL);

  EXPECT_EQ(Text(p->Gettext()), "Hello \xC2\xA0[REPEAT1]\xC2\xA0world");
  p->Puttext("one & two");
  EXPECT_EQ(Text(p->Getxml()), "<p VormQuery=\"R:Files a&amp;b &lt;&quot;c&quot;>\">one &amp; two</p>");
  p->Puttext("");
  EXPECT_FALSE(p->hasChildNodes());

  IXMLDOMNodePtr comment = Root()->selectSingleNode("body/div/p[3]/comment()");
  EXPECT_EQ(Text(comment->GetnodeName()), "#comment");
  EXPECT_EQ(Text(comment->Gettext()).find("[if supportFields]>DATE"), 0u);
  IXMLDOMNodePtr result = comment->GetnextSibling();
  EXPECT_EQ(result->GetnodeType(), NODE_TEXT);
  result->Puttext("1/1/2027");
  EXPECT_EQ(Text(comment->GetparentNode()->Gettext()), "1/1/2027");
  EXPECT_EQ(Text(doc_->createComment("c")->Getxml()), "<!--c-->");
}

TEST_F(DocumentTest, FindsAttributesByTheirWrittenNameAndKeepsTheirTexts) {
  LoadPage("<html xmlns:v=\"urn:v\"><img v:shapes=\"s1\" shapes=\"s2\" alt=\"caf\xC3\xA9 \xE2\x82\xAC\"/></html>");
  IXMLDOMElementPtr img = Element("img");
  struct Case {
    const char* name;
    const char* value;  // null: not found
  } cases[] = {{"v:shapes", "s1"},  {"shapes", "s2"},  {"v:shape", nullptr}, {"v:shapesx", nullptr},
               {":shapes", nullptr}, {"vv:shapes", nullptr}, {"alt", "caf\xC3\xA9 \xE2\x82\xAC"}};
  for (const Case& c : cases) {
    _variant_t value = img->getAttribute(c.name);
    if (!c.value)
      EXPECT_EQ(value.vt, VT_NULL) << c.name;
    else
      EXPECT_EQ(Text(_bstr_t(value)), c.value) << c.name;
  }
  img->setAttribute("title", "\xE2\x82\xAC 1");
  EXPECT_EQ(Text(_bstr_t(img->getAttribute("title"))), "\xE2\x82\xAC 1");
}

TEST_F(DocumentTest, SavesOverTheFileItWasLoadedFrom) {
  std::string path = LoadPage(kPage);
  IXMLDOMElementPtr span = doc_->createElement("span");
  span->setAttribute("VormQuery", "F:Files:Name");
  Element("body/div")->appendChild(span);
  doc_->save(doc_->Geturl());
  std::string saved = ReadFile(path);
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns:v=", 0), 0u) << saved;
  // Empty elements that may hold content are written open and closed, so a
  // browser reading the page as HTML keeps its structure; br and img stay empty.
  EXPECT_NE(saved.find("<span VormQuery=\"F:Files:Name\"></span>"), std::string::npos);
  EXPECT_NE(saved.find("first<br/>second"), std::string::npos);
  EXPECT_NE(saved.find("<o:p></o:p>"), std::string::npos);
  EXPECT_NE(saved.find("&#160;") == std::string::npos ? saved.find("\xC2\xA0") : 0, std::string::npos);
  // What was saved loads again to the same document.
  IXMLDOMDocumentPtr again(kDOMDocumentProgId);
  ASSERT_EQ(again->load(path.c_str()), VARIANT_TRUE);
  EXPECT_EQ(Text(again->Getxml()), Text(doc_->Getxml()));
}

TEST_F(DocumentTest, SavesInTheDeclaredEncoding) {
  std::string path = LoadPage("<?xml version=\"1.0\" encoding=\"windows-1252\"?><p>caf\xE9</p>");
  IXMLDOMElementPtr p = Root();
  p->Puttext(_bstr_t(u"caf\u00E9 \u20AC \u4E2D"));
  doc_->save(path.c_str());
  // é and € exist in the code page; the ideograph does not and becomes a reference.
  EXPECT_EQ(ReadFile(path), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<p>caf\xE9 \x80 &#20013;</p>\n");
}

// Only "<?xml" and a blank begin the declaration: an instruction whose
// name merely begins with "xml" is no declaration, and none is written.
TEST_F(DocumentTest, TheMarkupHasADeclarationOnlyWhereTheTextBeganWithOne) {
  struct Case {
    const char* text;
    const char* markup;
  } cases[] = {
      {"<?xml version=\"1.0\"?><r/>", "<?xml version=\"1.0\"?>\n<r></r>\n"},
      {"<?xml\tversion=\"1.0\"?><r/>", "<?xml version=\"1.0\"?>\n<r></r>\n"},
      {"<?xmlish note?><r/>", "<?xmlish note?>\n<r></r>\n"},
      {"<r/>", "<r></r>\n"},
  };
  for (const Case& c : cases) {
    LoadPage(c.text);
    EXPECT_EQ(Text(doc_->Getxml()), c.markup) << c.text;
    IXMLDOMDocumentPtr again(kDOMDocumentProgId);
    ASSERT_EQ(again->loadXML(doc_->Getxml()), VARIANT_TRUE) << c.text;
    EXPECT_EQ(Text(again->Getxml()), c.markup) << c.text;
  }
}

TEST_F(DocumentTest, AFailedSaveLeavesTheFileAsItWas) {
  LoadPage("<p>new</p>");
  std::string folder = NewFolder("targets");
  std::string kept = WriteFile(folder + "/kept.htm", "before");
  chmod(kept.c_str(), 0444);
  for (const std::string& target : {folder + "/missing/page.htm", folder, kept}) {
    auto raised = Catch([&] { doc_->save(target.c_str()); });
    EXPECT_EQ(raised.hr, E_ACCESSDENIED) << target;
    EXPECT_NE(raised.description.find(target), std::string::npos) << raised.description;
  }
  EXPECT_EQ(ReadFile(kept), "before");
  // Nothing half-written is left beside the targets.
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  EXPECT_EQ(names, std::vector<std::string>{"kept.htm"});
}

TEST_F(DocumentTest, MovesNodesInFromAnotherDocument) {
  // The page merge: the children of one page's body division go into another's.
  std::string target = LoadPage("<html xmlns:o=\"urn:o\"><body><div><p>one</p></div></body></html>");
  {
    IXMLDOMDocumentPtr source(kDOMDocumentProgId);
    ASSERT_EQ(source->loadXML("<html xmlns:o=\"urn:o\"><body><div><p>two<o:p/></p><p>three</p></div></body></html>"),
              VARIANT_TRUE);
    IXMLDOMNodePtr from = source->GetdocumentElement()->selectSingleNode("body/div");
    IXMLDOMNodePtr to = Element("body/div");
    while (IXMLDOMNodePtr child = from->GetfirstChild()) to->insertBefore(child, vtMissing);
    EXPECT_FALSE(from->hasChildNodes());
  }  // the source document is gone; the moved nodes stay whole
  IXMLDOMNodePtr moved = Root()->selectSingleNode("body/div/p[1]");
  EXPECT_TRUE(moved->GetownerDocument() == doc_);
  EXPECT_EQ(Names(Root()->selectNodes(".//o:p")), "o:p");
  doc_->save(target.c_str());
  EXPECT_EQ(ReadFile(target), "<html xmlns:o=\"urn:o\"><body><div><p>one</p><p>two<o:p></o:p></p><p>three</p></div>"
                              "</body></html>\n");
}

// Names and short texts of a loaded page are shared by its document; a node
// moved to a document that was made, not loaded (or the other way), and
// changed, removed or freed there, keeps names and texts of its own.
TEST_F(DocumentTest, NodesMoveBetweenLoadedAndMadeDocuments) {
  const char* const kSource = "<r xmlns:o=\"urn:o\"><p a=\"1\" o:b=\"x\"> <o:q c=\"yes\">ab</o:q> </p><s/></r>";
  struct Case {
    const char* what;
    bool intoMade;  // from the loaded page into the made document, or the other way
    bool removeAgain;
    bool sourceGoesFirst;
  } cases[] = {
      {"into a made document, source released first", true, false, true},
      {"into a made document, target released first", true, false, false},
      {"into a made document and out again", true, true, true},
      {"into a loaded page, source released first", false, false, true},
      {"into a loaded page and out again", false, true, false},
  };
  for (const Case& each : cases) {
    IXMLDOMDocumentPtr made(kDOMDocumentProgId);
    IXMLDOMDocumentPtr loaded(kDOMDocumentProgId);
    ASSERT_EQ(loaded->loadXML(kSource), VARIANT_TRUE);
    made->appendChild(made->createElement("top"));
    IXMLDOMElementPtr x = made->createElement("x");
    x->setAttribute("k", "v");
    made->GetdocumentElement()->appendChild(x);
    IXMLDOMNodePtr moved = each.intoMade ? loaded->GetdocumentElement()->selectSingleNode("p") : IXMLDOMNodePtr(x);
    IXMLDOMDocumentPtr target = each.intoMade ? made : loaded;
    target->GetdocumentElement()->appendChild(moved);
    IXMLDOMElementPtr changed = each.intoMade ? moved->selectSingleNode("o:q") : moved;
    changed->setAttribute(each.intoMade ? "c" : "k", "no");
    if (each.intoMade) changed->GetfirstChild()->Puttext("cd");
    const char* const expected = each.intoMade
                                     ? "<top><x k=\"v\"></x><p xmlns:o=\"urn:o\" a=\"1\" o:b=\"x\"><o:q c=\"no\">cd</o:q></p></top>\n"
                                     : "<r xmlns:o=\"urn:o\"><p a=\"1\" o:b=\"x\"><o:q c=\"yes\">ab</o:q></p><s></s><x k=\"no\"></x></r>\n";
    EXPECT_EQ(Text(target->Getxml()), expected) << each.what;
    if (each.removeAgain) target->GetdocumentElement()->removeChild(moved);
    moved = nullptr;
    changed = nullptr;
    x = nullptr;
    target = nullptr;
    if (each.sourceGoesFirst == each.intoMade) loaded = nullptr;
    made = nullptr;
    loaded = nullptr;
  }
}

// The whole-page selections answered by a walk find what the same
// selection written another way (which XPath answers) finds, after the page
// was changed: attributes set, nodes made, copied, and moved in from
// another document.
TEST_F(DocumentTest, WalkedSelectionsFollowChangesOfThePage) {
  LoadPage(kPage);
  const auto expectSame = [&](const char* when) {
    struct Case {
      const char* walked;
      const char* general;
    } cases[] = {
        {"descendant::*/@VormQuery", "descendant::*/attribute::VormQuery"},
        {".//@VormQuery", ".//attribute::VormQuery"},
        {".//*[@VormQuery]", ".//*[attribute::VormQuery]"},
        {".//span[@VormQuery]", ".//span[attribute::VormQuery]"},
        {".//p[@class]", ".//p[attribute::class]"},
    };
    for (const Case& each : cases) {
      IXMLDOMNodeListPtr walked = Root()->selectNodes(each.walked);
      IXMLDOMNodeListPtr general = Root()->selectNodes(each.general);
      ASSERT_EQ(walked->Getlength(), general->Getlength()) << when << ": " << each.walked;
      for (long i = 0; i < walked->Getlength(); ++i)
        EXPECT_TRUE(walked->Getitem(i) == general->Getitem(i)) << when << ": " << each.walked << " at " << i;
    }
  };
  expectSame("as loaded");
  EXPECT_EQ(Root()->selectNodes("descendant::*/@VormQuery")->Getlength(), 0);
  IXMLDOMElementPtr(Element("body/div/p"))->setAttribute("VormQuery", "a");
  IXMLDOMElementPtr span = doc_->createElement("span");
  span->setAttribute("VormQuery", "b");
  Element("body/div")->appendChild(span);
  Element("body/div")->appendChild(span->cloneNode(VARIANT_TRUE));
  expectSame("set, made and copied");
  EXPECT_EQ(Root()->selectNodes("descendant::*/@VormQuery")->Getlength(), 3);
  IXMLDOMDocumentPtr other(kDOMDocumentProgId);
  other->appendChild(other->createElement("r"));
  IXMLDOMElementPtr moved = other->createElement("span");
  moved->setAttribute("VormQuery", "c");
  Element("body")->appendChild(moved);
  expectSame("moved in");
  EXPECT_EQ(Root()->selectNodes(".//span[@VormQuery]")->Getlength(), 3);
}

TEST_F(DocumentTest, NodesOutliveAReload) {
  LoadPage(kPage);
  IXMLDOMNodePtr p = Element("body/div/p");
  IXMLDOMNodeListPtr children = Root()->GetchildNodes();
  LoadPage("<other/>");
  EXPECT_EQ(Text(p->GetnodeName()), "p");
  EXPECT_EQ(Names(children), "head|body");
  EXPECT_EQ(Text(Root()->GetnodeName()), "other");
}

}  // namespace
