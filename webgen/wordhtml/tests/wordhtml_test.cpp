// The conversion of Word's HTML into XML: each rule on a small page, the
// file handling, and the pages our word-processor layer saves, which must
// load into the XML document after conversion with their comments in place.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <sys/stat.h>

#include <string>

#include "base/messageids.h"
#include "platform/msxml/msxml.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/html/web_page.h"
#include "platform/word/model/document.h"
#include "webgen/wordhtml/wordhtml.h"

namespace {

using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::testing::WriteFile;
using vorm::webgen::ConvertWordHtml;
using vorm::webgen::ConvertWordHtmlText;
using vorm::webgen::LoadTemplateDocument;

const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The converted text of a page without a charset, its declaration taken off.
std::string Converted(const std::string& page, bool keepVml = true) {
  std::string text = ConvertWordHtmlText(page, keepVml);
  EXPECT_EQ(text.rfind(kUtf8Declaration, 0), 0u) << text;
  return text.substr(kUtf8Declaration.size());
}

// The rows that differ from a plain rewrite (a non-breaking space kept,
// entities as references, a value-less attribute given its name, only the
// blanks after the page cut) do so on purpose: wordhtml.h says why.
TEST(WordHtmlTest, ConvertsEachConstruct) {
  struct Case {
    const char* what;
    const char* page;
    const char* xml;
  } cases[] = {
      {"non-breaking space kept", "a&nbsp;b", "a&#160;b"},
      {"space before o:p marked", "x&nbsp;</o:p>", "x<!--nbsp;--></o:p>"},
      {"empty paragraph", "<p class=MsoNormal><![if !supportEmptyParas]>&nbsp;<![endif]><o:p></o:p></p>",
       "<p class=\"MsoNormal\"><!-- nbsp=\"True\"--><o:p></o:p></p>"},
      {"paragraph closed by a cell", "<td><p class=MsoNormal>x</td>", "<td><p class=\"MsoNormal\"/>x</td>"},
      {"paragraph with its end tag", "<p class=MsoNormal>x</p>", "<p class=\"MsoNormal\">x</p>"},
      {"break before a start tag", "a<br>b<span>c</span>", "a<br/>b<span>c</span>"},
      {"break with its end tag", "<br></br>", "<br></br>"},
      {"last break", "x<br clear=all>", "x<br clear=\"all\"/>"},
      {"image", "<img width=96 src=\"a.gif\">", "<img width=\"96\" src=\"a.gif\"/>"},
      {"closed image", "<img src='a.gif'/>", "<img src='a.gif'/>"},
      {"meta, link and hr", "<meta name=x><link rel=File-List href=\"f.xml\"><hr size=2>",
       "<meta name=\"x\"/><link rel=\"File-List\" href=\"f.xml\"/><hr size=\"2\"/>"},
      {"quoted value with >", "<a title=\"a>b\">x</a>", "<a title=\"a>b\">x</a>"},
      {"list paragraph", "<p class=MsoNormal><![if !supportLists]>1.<![endif]>Item</p>",
       "<p class=\"MsoNormal\"><!--list=true-->1.Item</p>"},
      {"placeholder marks", "&laquo;Name&raquo;", "&lt;&lt;Name&gt;&gt;"},
      {"other entities", "&middot; &copy; &amp; &lt; &gt; &quot; &#65; &bogus; a & b",
       "&#183; &#169; &amp; &lt; &gt; &quot; &#65; &bogus; a & b"},
      {"comment copied", "<!-- a > b <br> -->", "<!-- a > b <br> -->"},
      {"math properties", "<!--[if gte mso 9]><xml><m:mathPr>--x--</m:mathPr></xml><![endif]-->",
       "<!--[if gte mso 9]><xml><></xml><![endif]-->"},
      {"picture with VML",
       "<span><!--[if gte vml 1]><v:shape style='width:1pt'><v:imagedata src=\"i.gif\"/></v:shape><![endif]-->"
       "<![if !vml]><img src=\"i.gif\"><![endif]></span>",
       "<span><v:shape style='width:1pt'><v:imagedata src=\"i.gif\"/></v:shape><img src=\"i.gif\"/></span>"},
      {"script", "<head><script>x</script>",
       "<head><style id=\"dynCom\" type=\"text/css\"><!-- --></style><script>x</script>"},
      {"script after its style",
       "<head><style id=\"dynCom\" type=\"text/css\"><!-- --></style><script>x</script>",
       "<head><style id=\"dynCom\" type=\"text/css\"><!-- --></style><script>x</script>"},
      {"OPEN span", "<div><span VormQuery=\"C:src:D:C:\">x</span></div>",
       "<div><span VormQuery=\"C:src:D:C:\"/>x</div>"},
      {"attribute without a value", "<td nowrap valign=top>x</td>", "<td nowrap=\"nowrap\" valign=\"top\">x</td>"},
      {"value-less attribute last", "<td class=x nowrap><p class=y>a</p>",
       "<td class=\"x\" nowrap=\"nowrap\"><p class=\"y\">a</p>"},
      {"closed tag with one", "<input type=checkbox checked/>", "<input type=\"checkbox\" checked=\"checked\"/>"},
      {"declaration copied", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">"},
      {"file ends inside a tag", "<p class=abc", "<p class=\"abc"},
      {"blank lines after the page", "<html></html>\r\n\r\n", "<html></html>"},
      {"text after the page", "<html></html>\n<!-- tail -->\n", "<html></html>\n<!-- tail -->\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.page), c.xml) << c.what;
  EXPECT_EQ(Converted("<!--[if gte vml 1]><v:shape></v:shape><![endif]--><![if !vml]><img src=\"i.gif\"><![endif]>",
                      false),
            "<img src=\"i.gif\"/>");
}

// Blanks between two tags of a paragraph's text are text the reader sees:
// the paragraph is marked so that the XML document keeps them. Blanks
// between blocks, and those a paragraph starts or ends with, which no
// browser shows, are not kept.
TEST(WordHtmlTest, KeepsTheBlanksBetweenThePiecesOfAParagraph) {
  struct Case {
    const char* what;
    const char* page;
    const char* xml;
  } cases[] = {
      {"blank between two values", "<p class=x><b>a</b> <i>b</i></p>",
       "<p xml:space=\"preserve\" class=\"x\"><b>a</b> <i>b</i></p>"},
      {"blank formatted apart", "<p>in<span style='font-weight:bold'> </span>reading</p>",
       "<p xml:space=\"preserve\">in<span style='font-weight:bold'> </span>reading</p>"},
      {"tab and a line break of the writer", "<h2><b>a</b>\t<b>b</b>\r\n<b>c</b></h2>",
       "<h2 xml:space=\"preserve\"><b>a</b>\t<b>b</b>\r\n<b>c</b></h2>"},
      {"list item", "<ol><li class=x><b>a</b> <b>b</b></li></ol>",
       "<ol><li xml:space=\"preserve\" class=\"x\"><b>a</b> <b>b</b></li></ol>"},
      {"blanks at a paragraph's ends", "<p class=x> <b>a</b> </p>", "<p class=\"x\"><b>a</b></p>"},
      {"ends of a paragraph that keeps its blanks", "<p> <b>a</b> <b>b</b> </p>",
       "<p xml:space=\"preserve\"><b>a</b> <b>b</b></p>"},
      {"blanks between blocks", "<div> <p>a</p>\r\n<p>b</p> </div>", "<div> <p>a</p>\r\n<p>b</p> </div>"},
      {"blanks after a paragraph a cell closes", "<tr><td><p class=x>a</td> <td><p/><b>b</b> </td></tr>",
       "<tr><td><p class=\"x\"/>a</td> <td><p/><b>b</b> </td></tr>"},
      {"marked once", "<p xml:space=preserve><b>a</b> <b>b</b> <b>c</b></p>",
       "<p xml:space=\"preserve\"><b>a</b> <b>b</b> <b>c</b></p>"},
      {"blank before a comment", "<p><b>a</b> <!-- c --></p>",
       "<p xml:space=\"preserve\"><b>a</b> <!-- c --></p>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Converted(c.page), c.xml) << c.what;
    EXPECT_EQ(Converted(Converted(c.page)), c.xml) << c.what << " converted again";
  }
}

// A leading byte-order mark is dropped on purpose: the declaration must open
// the file for the XML reader.
TEST(WordHtmlTest, DeclaresTheEncodingOnce) {
  struct Case {
    std::string page;
    std::string start;
  } cases[] = {
      {"<meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"><p>caf\xE9</p>",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><meta"},
      {"<meta content='text/html; charset=utf-8'>", "<?xml version=\"1.0\" encoding=\"utf-8\"?><meta"},
      // A charset in quotes, as HTML5 pages write it.
      {"<meta charset=\"utf-8\"><p>caf\xC3\xA9</p>", "<?xml version=\"1.0\" encoding=\"utf-8\"?><meta"},
      {"<meta charset='windows-1252'><p>caf\xE9</p>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><meta"},
      {"<p>caf\xE9</p>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><p>"},
      {"\xEF\xBB\xBF<p>caf\xC3\xA9</p>", "<?xml version=\"1.0\" encoding=\"utf-8\"?><p>"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><p/>", "<?xml version=\"1.0\" encoding=\"utf-8\"?><p/>"},
  };
  for (const Case& c : cases) {
    std::string text = ConvertWordHtmlText(c.page, true);
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    EXPECT_EQ(text.find("<?xml", 1), std::string::npos) << text;
  }
}

// A failure names the file on purpose, and leaves the page as it was: a
// half-written page would load as neither.
TEST(WordHtmlTest, RewritesTheFileWholeOrNotAtAll) {
  std::string folder = NewFolder("convert");
  std::string page = WriteFile(folder + "/page.htm", "<html><body><p class=x>a&nbsp;b<br></p></body></html>\n\n");
  chmod(page.c_str(), 0640);
  VormStatus status(kStatusError, "earlier");
  EXPECT_TRUE(ConvertWordHtml(page, status));
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(ReadFile(page), kUtf8Declaration + "<html><body><p class=\"x\">a&#160;b<br/></p></body></html>");
  struct stat info;
  ASSERT_EQ(stat(page.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  EXPECT_FALSE(ConvertWordHtml(folder + "/missing.htm", status));
  EXPECT_EQ(status.getCode(), kStatusDocumentNotOpened);
  EXPECT_EQ(status.getText().str(), "");

  std::string locked = WriteFile(folder + "/locked.htm", "<p class=x>");
  chmod(locked.c_str(), 0444);
  EXPECT_FALSE(ConvertWordHtml(locked, status));
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_NE(status.getText().str().find("locked.htm"), std::string::npos);
  EXPECT_EQ(ReadFile(locked), "<p class=x>");
}

// A page read mapped converts as one read into memory: the same file, the
// same status, on pages whose ends and first bytes matter to the
// conversion, an empty file, a missing one and a folder.
TEST(WordHtmlTest, APageReadMappedConvertsAsOneReadIntoMemory) {
  using vorm::webgen::PageReading;
  const std::string folder = NewFolder("mapped");
  std::string large;
  for (int i = 0; i < 20000; ++i) large += "<p class=MsoNormal>item&nbsp;" + std::to_string(i) + " &laquo;x&raquo;</p>\n";
  const std::string pages[] = {
      "<html><body><p class=x>a&nbsp;b<br></p></body></html>\n\n",
      "\xEF\xBB\xBF<html><head><meta charset=windows-1252></head><body><p>\xE9</p></body></html>",
      "<html><body><p>cut at the end &am",
      "<html><body><!--[if gte vml 1]><v:shape><![endif]--><p>x",
      "<html><body>" + large + "</body></html>  \r\n",
      "",
  };
  for (const std::string& text : pages) {
    std::string converted[2];
    const PageReading readings[] = {PageReading::kIntoMemory, PageReading::kMappedPrivate};
    for (int i = 0; i < 2; ++i) {
      const std::string page = WriteFile(folder + "/page.htm", text);
      VormStatus status(kStatusError, "earlier");
      EXPECT_TRUE(ConvertWordHtml(page, status, true, readings[i])) << text.substr(0, 80);
      EXPECT_TRUE(status.isOk());
      converted[i] = ReadFile(page);
    }
    EXPECT_EQ(converted[1], converted[0]) << text.substr(0, 80);
  }
  for (const std::string& missing : {folder + "/missing.htm", folder}) {
    VormStatus inMemory, mapped;
    EXPECT_FALSE(ConvertWordHtml(missing, inMemory, true, PageReading::kIntoMemory));
    EXPECT_FALSE(ConvertWordHtml(missing, mapped, true, PageReading::kMappedPrivate));
    EXPECT_EQ(mapped.getCode(), inMemory.getCode()) << missing;
    EXPECT_EQ(mapped.getText().str(), inMemory.getText().str()) << missing;
  }
}

// A file is converted a stretch at a time; its text is the whole
// conversion's, whatever the stretch: on pages where a later step changes
// text already made (the blanks of a paragraph that starts long before,
// the blanks after "</html>", the end of an OPEN span), where the
// declaration depends on what comes after the first stretch (a charset, a
// declaration or a byte that is no UTF-8 found late, a charset written so
// that the text's differs from the page's), and where a mark or a
// character is cut by a stretch's end.
TEST(WordHtmlTest, AFileConvertedAStretchAtATimeHoldsTheWholeConversion) {
  const std::string folder = NewFolder("stretches");
  std::string longParagraph = "<p class=MsoNormal>";
  for (int i = 0; i < 200; ++i) longParagraph += "<span>w" + std::to_string(i) + "</span>";
  longParagraph += "<b>x</b> <i>y</i></p>";
  const std::string pages[] = {
      "<html><body><p class=x>a&nbsp;b<br></p></body></html>\n\n",
      "\xEF\xBB\xBF<html><body><p>caf\xC3\xA9</p></body></html>  \r\n",
      "\xEF\xBB\xBF",
      "",
      "  \n ",
      "<html><body>" + longParagraph + "</body></html>\n",
      "<html><body><li>one <b>a</b> <i>b</i><li>two  </body></html>",
      "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"></head><body>" +
          longParagraph + "</body></html>",
      "<html><body>" + longParagraph + "<!-- charset=iso-8859-2 --></body></html>",
      "<html><body>" + longParagraph + "<p>caf\xE9</p></body></html>",
      "<html><body>" + longParagraph + "<p>cut \xC3",
      "<html><body>" + longParagraph + "<!-- <?xml version=\"1.0\" encoding=\"utf-8\"?> --></body></html>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><html><body>" + longParagraph + "</body></html>",
      "<html><head><meta charset=utf-8></head><body><p>x</p></body></html>",
      "<html><head><meta charset=\"utf-8\"></head><body><p>x</p></body></html>",
      "<html><body><div><span VormQuery=\"C:OPEN x\">" + longParagraph + "</span></div></body></html>",
      "<html><body><div>charset=<b>x</b></div>" + longParagraph + "</body></html>",
      "<html><body>" + longParagraph + "<div>charset=iso-8859-2</div></body></html>",
      "<html><body><p>a</p></html></body></html>\t\n",
      "<html><body><p>a</p></html>x  ",
  };
  for (const std::string& text : pages) {
    const std::string whole = ConvertWordHtmlText(text, true);
    for (const std::size_t stretch : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                                      std::size_t{1} << 18}) {
      const std::string page = WriteFile(folder + "/page.htm", text);
      VormStatus status;
      ASSERT_TRUE(ConvertWordHtml(page, status, true, vorm::webgen::PageReading::kMappedPrivate, stretch));
      EXPECT_EQ(ReadFile(page), whole) << "stretch " << stretch << ": " << text.substr(0, 80);
    }
  }
}

// The same on pages joined from pieces that touch each other's rules.
TEST(WordHtmlTest, PagesOfMixedPiecesConvertAStretchAtATimeAsWhole) {
  const std::string pieces[] = {
      "<p class=MsoNormal>a <b>b</b> ",  "</p>",          "<p>\xC3\xA9 <i>c</i>  </p>", "&nbsp;</o:p>",
      "<![if !supportLists]>1.<![endif]>", "<br>",         "  \r\n",                      "<!-- charset=x -->",
      "</html>",                          "<td nowrap>",   "&laquo;v&raquo;&amp;",        "<li>l <u>u</u> ",
  };
  const std::string folder = NewFolder("mixed");
  for (const std::string& first : pieces)
    for (const std::string& second : pieces) {
      const std::string text = "<html><body>" + first + second + first + "</body></html> \n";
      const std::string whole = ConvertWordHtmlText(text, true);
      for (const std::size_t stretch : {std::size_t{1}, std::size_t{5}}) {
        const std::string page = WriteFile(folder + "/page.htm", text);
        VormStatus status;
        ASSERT_TRUE(ConvertWordHtml(page, status, true, vorm::webgen::PageReading::kIntoMemory, stretch));
        EXPECT_EQ(ReadFile(page), whole) << "stretch " << stretch << ": " << text;
      }
    }
}

class WordPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMSXML.so")); }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(doc_.CreateInstance(MSXML::kDOMDocumentProgId), S_OK);
  }
  void TearDown() override {
    doc_ = nullptr;
    CoUninitialize();
  }
  MSXML::IXMLDOMDocumentPtr doc_;
};

// A page that names its charset in quotes loads after conversion, and
// again once saved, its text as it was.
TEST_F(WordPageTest, APageWithAQuotedCharsetLoads) {
  const std::string page = WriteFile(NewFolder("quoted") + "/page.htm",
                                     "<html><head><meta charset=\"utf-8\"><title>t</title></head>"
                                     "<body><div class=Section1><p class=MsoNormal>caf\xC3\xA9</p></div></body></html>");
  std::string error;
  VormStatus status;
  ASSERT_TRUE(ConvertWordHtml(page, status));
  ASSERT_TRUE(LoadTemplateDocument(doc_, page, error)) << error << "\n" << ReadFile(page);
  doc_->save(_variant_t(page.c_str()));
  ASSERT_TRUE(LoadTemplateDocument(doc_, page, error)) << error << "\n" << ReadFile(page);
  EXPECT_EQ(vorm::testing::TextOf(doc_->GetdocumentElement()->selectSingleNode("body/div/p")->Gettext()),
            "caf\xC3\xA9");
}

TEST_F(WordPageTest, ABrokenPageSaysWhereItBreaks) {
  std::string page = WriteFile(NewFolder("broken") + "/page.htm", "<html>\n<p class=x>a</p></html>");
  std::string error;
  EXPECT_FALSE(LoadTemplateDocument(doc_, page, error));
  EXPECT_NE(error.find("\nError on line 2, position "), std::string::npos) << error;
  EXPECT_NE(error.find(" in \"" + page + "\".\nSource text: <p class=x>a</p></html>"), std::string::npos) << error;
}

// A page of a word processor that writes HTML's attributes without a value
// loads after conversion, and the page saved from the document loads again
// (as a generated page does when it is generated again) and still reads in
// a browser's parser with the attribute set.
TEST_F(WordPageTest, AttributesWithoutAValueSurviveASecondLoad) {
  const std::string page = WriteFile(NewFolder("nowrap") + "/page.htm",
                                     "<html><body><table><tr><td nowrap valign=top><p class=MsoNormal>a</td>"
                                     "<td>b</td></tr></table></body></html>");
  std::string error;
  VormStatus status;
  ASSERT_TRUE(ConvertWordHtml(page, status));
  ASSERT_TRUE(LoadTemplateDocument(doc_, page, error)) << error;
  doc_->save(_variant_t(page.c_str()));
  ASSERT_TRUE(LoadTemplateDocument(doc_, page, error)) << error << "\n" << ReadFile(page);
  EXPECT_TRUE(doc_->GetdocumentElement()->selectSingleNode("//td[@nowrap='nowrap']")) << ReadFile(page);

  htmlDocPtr html = htmlReadFile(page.c_str(), nullptr, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  ASSERT_NE(html, nullptr);
  xmlXPathContextPtr context = xmlXPathNewContext(html);
  xmlXPathObjectPtr cells = xmlXPathEvalExpression(BAD_CAST "//td[@nowrap]", context);
  EXPECT_EQ(cells && cells->nodesetval ? cells->nodesetval->nodeNr : 0, 1);
  xmlXPathFreeObject(cells);
  xmlXPathFreeContext(context);
  xmlFreeDoc(html);
}

// A page our word processor saves of a paragraph with blank-only runs
// (between two command marks, formatted apart from their neighbours)
// loads after conversion with those blanks, and keeps them when the page
// is saved and loaded again, as a page generated again is.
TEST_F(WordPageTest, BlankRunsOfAParagraphSurviveTheLoadAndASecondOne) {
  using vorm::word::Story;
  auto document = vorm::word::Document::New();
  int32_t at = document->insertText(Story::Main, 0, "( a");
  document->addComment(at, at, "F:x:D:C::A:SAAA:", "Vorm", "ENDDISP");
  at += 1 + document->insertText(Story::Main, at + 1, " ");
  document->addComment(at, at, "F:x:D:C::B:SAAA:", "Vorm", "DISPLAY");
  at += 1 + document->insertText(Story::Main, at + 1, "b; ) in");
  vorm::word::CharacterFormat bold, plain;
  bold.bold = true;
  plain.bold = false;
  at += document->insertText(Story::Main, at, " ", &bold);
  document->insertText(Story::Main, at, "reading", &plain);
  const std::string page = NewFolder("blanks") + "/page.htm";
  vorm::word::SaveAsWebPage(*document, page);
  VormStatus status;
  ASSERT_TRUE(ConvertWordHtml(page, status));
  std::string error;
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_TRUE(LoadTemplateDocument(doc_, page, error)) << error;
    MSXML::IXMLDOMNodePtr paragraph = doc_->GetdocumentElement()->selectSingleNode("body/div/p");
    ASSERT_TRUE(paragraph) << ReadFile(page);
    // The paragraph's text without the marks and their non-breaking spaces.
    std::string shown;
    bool inMark = false;
    for (const char c : vorm::testing::TextOf(paragraph->Gettext())) {
      inMark = (inMark || c == '[') && c != ']';
      if (!inMark && c != ']' && static_cast<unsigned char>(c) < 0x80) shown += c;
    }
    EXPECT_EQ(shown, "( a b; ) in reading") << ReadFile(page);
    doc_->save(_variant_t(page.c_str()));
  }
}

TEST_F(WordPageTest, PagesOurWordProcessorSavesLoadAfterConversion) {
  for (const char* name : {"commands.docx", "having-images.docx", "comments-rich-para.docx", "tbl-having-tables.docx",
                           "tbl-cell-props.docx", "par-hyperlinks.docx", "hdr-header-footer.docx"}) {
    SCOPED_TRACE(name);
    auto document = vorm::word::Document::Open(std::string(VORM_WORD_TEST_DATA) + "/" + name);
    std::string page = NewFolder("web") + "/page.htm";
    vorm::word::SaveAsWebPage(*document, page);
    std::string error;
    EXPECT_FALSE(LoadTemplateDocument(doc_, page, error));  // Word's HTML is no XML
    VormStatus status;
    ASSERT_TRUE(ConvertWordHtml(page, status));
    ASSERT_TRUE(LoadTemplateDocument(doc_, page, error)) << error;
    MSXML::IXMLDOMElementPtr root = doc_->GetdocumentElement();
    EXPECT_TRUE(root->selectSingleNode("head/link[@href]"));
    MSXML::IXMLDOMNodeListPtr anchors = root->selectNodes("body/div//a[@class='msocomanchor']");
    MSXML::IXMLDOMNodeListPtr comments = root->selectNodes("body/div/div//div/p[@class='MsoCommentText']");
    EXPECT_EQ(anchors->Getlength(), document->commentCount());
    EXPECT_EQ(comments->Getlength(), anchors->Getlength());
    for (long i = 0; i < anchors->Getlength(); ++i) {
      MSXML::IXMLDOMNodePtr anchor = anchors->Getitem(i);
      // The anchor stands between one node on each side, in its comment reference.
      EXPECT_EQ(anchor->GetparentNode()->GetchildNodes()->Getlength(), 3);
      MSXML::IXMLDOMElementPtr reference = anchor->GetparentNode()->GetparentNode();
      EXPECT_EQ(vorm::testing::TextOf(_bstr_t(reference->getAttribute("class"))), "MsoCommentReference");
    }
    MSXML::IXMLDOMNodeListPtr shapes = root->selectNodes("//v:shape");
    for (long i = 0; i < shapes->Getlength(); ++i)
      EXPECT_EQ(vorm::testing::TextOf(shapes->Getitem(i)->GetnextSibling()->GetnodeName()), "img");
    // Converting a converted page changes nothing.
    std::string once = ReadFile(page);
    EXPECT_EQ(ConvertWordHtmlText(once, true), once);
  }
}

}  // namespace
