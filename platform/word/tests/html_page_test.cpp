// Saving as a web page: the page of fixture documents read back with
// libxml2's HTML parser, each element of the dialect checked at its place,
// and the page read as XML the way our web-page generator reads it.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/word/docx/package.h"
#include "platform/word/html/web_page.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;
using namespace vorm::word;

namespace {

// The macro has to expand to a string literal holding the fixture folder's path.
std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

// Lets unique_ptr release a tree with xmlFreeDoc. The nodes that Select returns belong to this
// tree, so the pointer must outlive them.
struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Null becomes an empty string, so an absent attribute reads the same as an empty one. Checks such
// as the one for a missing dir attribute rely on that.
std::string Str(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
std::string Attr(xmlNode* n, const char* name) {
  // xmlGetProp hands over a copy that the caller must release with xmlFree, hence the detour
  // through a std::string.
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string s = Str(v);
  xmlFree(v);
  return s;
}
std::string Content(xmlNode* n) {
  // For an element this joins the text of its descendants and leaves comments out, so field codes
  // and VML do not show up in it. For a comment node it is the comment's own text. The tests use
  // it both ways.
  xmlChar* v = xmlNodeGetContent(n);
  std::string s = Str(v);
  xmlFree(v);
  return s;
}
std::string Name(xmlNode* n) { return n ? Str(n->name) : ""; }
// The next sibling that is an element (the HTML parser keeps Word's
// downlevel markers as text between elements).
xmlNode* NextElement(xmlNode* n) {
  // A null start gives null, and so does reaching the last sibling; Name and Attr's callers see
  // that as a failed comparison or check first.
  for (n = n ? n->next : nullptr; n && n->type != XML_ELEMENT_NODE; n = n->next) {
  }
  return n;
}

// Nodes an XPath selects, in document order; v: and o: are bound for the XML reading.
std::vector<xmlNode*> Select(xmlDoc* doc, const std::string& path, xmlNode* from = nullptr) {
  // The context and the result object are freed on return, but the nodes stay valid, since the
  // document owns them.
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc), xmlXPathFreeContext);
  xmlXPathRegisterNs(ctx.get(), BAD_CAST "v", BAD_CAST "urn:schemas-microsoft-com:vml");
  xmlXPathRegisterNs(ctx.get(), BAD_CAST "o", BAD_CAST "urn:schemas-microsoft-com:office:office");
  xmlXPathRegisterNs(ctx.get(), BAD_CAST "w", BAD_CAST "urn:schemas-microsoft-com:office:word");
  // Sets the start for relative paths such as "tr/td". A path beginning with "//" would still
  // search the whole document, so searches below a node are written ".//a".
  if (from) ctx->node = from;
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> r(
      xmlXPathEvalExpression(BAD_CAST path.c_str(), ctx.get()), xmlXPathFreeObject);
  std::vector<xmlNode*> out;
  // A path that cannot be evaluated gives a null result and thus an empty vector, the same as no
  // match.
  if (r && r->nodesetval)
    for (int i = 0; i < r->nodesetval->nodeNr; ++i) out.push_back(r->nodesetval->nodeTab[i]);
  return out;
}

std::string SavePage(const Document& doc, const std::string& name = "page.htm") {
  // The page gets a folder from NewFolder, since saving also puts a "_files" folder beside it.
  const std::string path = vorm::testing::NewFolder("web") + "/" + name;
  SaveAsWebPage(doc, path);
  return path;
}

XmlDocPtr ReadHtml(const std::string& path) {
  const std::string page = vorm::testing::ReadFile(path);
  // The encoding is given as UTF-8 rather than left to the parser to detect. Its complaints are
  // silenced, because Word's markers and prefixed attributes are not plain HTML.
  XmlDocPtr doc(htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                               HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_TRUE(doc) << path;
  return doc;
}

// Our web-page generator reads a saved page as XML after rewriting the word
// processor's HTML; this is the part of that rewrite our pages call for:
// downlevel markers dropped, the VML comment opened, &nbsp; dropped, bare
// attribute values quoted, empty elements closed, an XML declaration.
std::string AsXml(const std::string& html) {
  // A single pass over the page in which each branch moves p past what it has handled. The order
  // of the branches matters, since the special forms all begin with '<' and must be tried before
  // the general tag.
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  for (size_t p = 0; p < html.size();) {
    if (html.compare(p, 3, "<![") == 0) {
      // Drops a marker up to its first '>'. For "<![endif]-->" that is the one closing "-->", so
      // the end of an opened VML comment goes in the same step.
      p = html.find('>', p) + 1;
    } else if (html.compare(p, 19, "<!--[if gte vml 1]>") == 0) {
      // Skips just the 19 characters of the opener, so the shapes inside become elements. The test
      // has to come before the one for ordinary comments, which would copy the shapes as comment
      // text.
      p += 19;
    } else if (html.compare(p, 4, "<!--") == 0) {
      // Other comments are copied whole; otherwise the tags within field codes would be rewritten
      // too.
      const size_t e = html.find("-->", p) + 3;
      out.append(html, p, e - p);
      p = e;
    } else if (html.compare(p, 6, "&nbsp;") == 0) {
      // XML predefines no nbsp entity, so leaving it in would stop the parser.
      p += 6;
    } else if (html[p] == '<') {
      // The tag is collected without its '>', which is added at the end, once it is known whether
      // "/>" is needed.
      std::string tag = "<";
      size_t q = p + 1;
      while (q < html.size() && html[q] != '>') {
        if (html[q] == '=') {
          tag += html[q++];
          if (html[q] == '"' || html[q] == '\'') {
            // A quoted value is copied up to its matching quote, so a '>' or '=' inside it neither
            // ends the tag nor starts another value.
            const size_t e = html.find(html[q], q + 1);
            tag.append(html, q, e - q + 1);
            q = e + 1;
          } else {
            // A bare value ends at a blank, a line end or '>': class=MsoNormal becomes
            // class="MsoNormal".
            tag += '"';
            while (q < html.size() && html[q] != ' ' && html[q] != '\n' && html[q] != '\r' && html[q] != '>')
              tag += html[q++];
            tag += '"';
          }
        } else {
          tag += html[q++];
        }
      }
      // For a tag without attributes, such as "<br", the search finds nothing, and the huge count
      // makes substr take the rest, "br". An end tag yields "/p" and the like, which matches none
      // of the names below.
      const std::string name = tag.substr(1, tag.find_first_of(" \n>", 1) - 1);
      // A tag that already ends in '/' is left alone, so it is not closed twice.
      const bool empty = tag.back() != '/' && (name == "br" || name == "img" || name == "meta" || name == "link" ||
                                               name == "hr");
      out += tag + (empty ? "/>" : ">");
      p = q + 1;
    } else {
      out += html[p++];
    }
  }
  return out;
}

XmlDocPtr ReadAsXml(const std::string& path) {
  const std::string xml = AsXml(vorm::testing::ReadFile(path));
  XmlDocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  // The XML parser is strict and gives null for a page that is not well formed. The rewritten text
  // goes into the message because positions in it differ from those in the saved page.
  EXPECT_TRUE(doc) << "the page of " << path << " does not read as XML:\n" << xml;
  return doc;
}

// A document with numbering definitions: 1 decimal ("%1.", level 2 lower
// letters), 2 bullets, 3 like 1 but starting at 5.
std::unique_ptr<Document> DocumentWithLists() {
  // A blank document is saved, its package gets the numbering part, and the result is opened
  // again, so the model reads the definitions as it would from a file.
  const std::string dir = vorm::testing::NewFolder("lists");
  auto blank = Document::New();
  blank->saveAs(dir + "/blank.docx");
  docx::Package pkg = docx::Package::Read(dir + "/blank.docx");
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  // Levels count from 0 in the XML but from 1 in ParagraphFormat: listLevel 2 is w:ilvl 1, the one
  // with lower letters.
  auto lvl = [](int i, const char* fmt, const char* text) {
    return "<w:lvl w:ilvl=\"" + std::to_string(i) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + fmt +
           "\"/><w:lvlText w:val=\"" + text + "\"/></w:lvl>";
  };
  // Lists 1 and 3 share one abstract definition; list 3 differs just in its override, which starts
  // the first level at 5.
  pkg.set("word/numbering.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:numbering " + w + ">" +
              "<w:abstractNum w:abstractNumId=\"0\">" + lvl(0, "decimal", "%1.") + lvl(1, "lowerLetter", "%2)") +
              "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">" + lvl(0, "bullet", "\xE2\x80\xA2") +
              "</w:abstractNum>"
              "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
              "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
              "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride "
              "w:val=\"5\"/></w:lvlOverride></w:num></w:numbering>",
          "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  // The existing relationships are read first and written back with the new one. The numbering
  // part is found through its relationship, so adding the part alone would not be enough.
  auto rels = pkg.relationships("word/document.xml");
  rels.push_back({"rIdNumbering", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering",
                  "numbering.xml", false});
  pkg.setRelationships("word/document.xml", rels);
  pkg.Write(dir + "/lists.docx");
  return Document::Open(dir + "/lists.docx");
}

// Paragraph start positions of the main story.
std::vector<int32_t> ParagraphStarts(const Document& d) {
  std::vector<int32_t> out;
  // The end of a paragraph's range lies after its mark and so is the next paragraph's start:
  // "ab\rcd" gives 0 and 3.
  for (int32_t p = 0; p < d.length(Story::Main); p = d.paragraphRange(Story::Main, p).second) out.push_back(p);
  return out;
}

}  // namespace

// Follows a comment through the page in both directions: the anchor in the text points at
// "#_msocom_N", and the comment list holds an anchor of that name.
TEST(WordWebPage, CommentsBecomeAnchorsInTheTextAndParagraphsInTheCommentList) {
  auto doc = Document::Open(Data("commands.docx"));
  const std::string path = SavePage(*doc);
  XmlDocPtr page = ReadHtml(path);

  // The body's first div holds the text; the anchors stand where the marks do.
  auto anchors = Select(page.get(), "/html/body/div[1]//a[@class='msocomanchor']");
  // ASSERT, because the code below indexes the nodes. With fewer of them the test must stop here.
  ASSERT_EQ(anchors.size(), 3u);
  // A mark is the comment's initials and its number in the document, counted from 1.
  const char* marks[] = {"[OPEN1]", "[REPEAT2]", "[ENDREP3]"};
  const char* before[] = {"Opened ", "Rows ", "end"};
  for (size_t i = 0; i < anchors.size(); ++i) {
    SCOPED_TRACE(marks[i]);
    xmlNode* a = anchors[i];
    EXPECT_EQ(Content(a), marks[i]);
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(Attr(a, "id"), "_anchor_" + n);
    EXPECT_EQ(Attr(a, "href"), "#_msocom_" + n);
    // a in span in an element of class MsoCommentReference, one element on each side of it.
    xmlNode* span = a->parent;
    EXPECT_EQ(Name(span), "span");
    EXPECT_EQ(Attr(span->parent, "class"), "MsoCommentReference");
    // Word's form has exactly these neighbours around the anchor: before it an a with the
    // comment-reference style, after it an element for the special character.
    ASSERT_TRUE(a->prev && a->next);
    EXPECT_EQ(Name(a->prev), "a");
    EXPECT_NE(Attr(a->prev, "style").find("mso-comment-reference:"), std::string::npos);
    EXPECT_EQ(Attr(a->next, "style"), "mso-special-character:comment");
    // The text before the reference is the text before the mark.
    xmlNode* ref = span->parent;
    ASSERT_TRUE(ref->prev);
    EXPECT_EQ(Content(ref->prev), before[i]);
  }
  EXPECT_EQ(Content(anchors[0]->parent->parent->next), "here.");

  // The comment list: a div of divs after the text, one MsoCommentText paragraph each, mark then text.
  auto list = Select(page.get(), "/html/body/div[2]");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(Attr(list[0], "style"), "mso-element:comment-list");
  auto texts = Select(page.get(), "/html/body/div[2]/div//div/p[@class='MsoCommentText']");
  ASSERT_EQ(texts.size(), 3u);
  const char* commands[] = {"C:src:Domain:Class:", "R:row:Domain:Class:", "R:row:Domain:Class:"};
  for (size_t i = 0; i < texts.size(); ++i) {
    // A non-breaking space, C2 A0 in UTF-8, stands before the mark in the HTML reading. The XML
    // reading further down has none, because AsXml drops it.
    EXPECT_EQ(Content(texts[i]), std::string("\xC2\xA0") + marks[i] + commands[i]);
    EXPECT_EQ(Attr(texts[i]->parent, "id"), "_com_" + std::to_string(i + 1));
  }
  EXPECT_EQ(Select(page.get(), "//a[@name='_msocom_2']").size(), 1u);
}

// Two comments ending at the same place must share one reference span, with the numbers following
// the order of the marks in the text and not the order in which the comments were added.
TEST(WordWebPage, MarksSideBySideShareOneReference) {
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "rows end");
  doc->addComment(0, 8, "M:x", "A", "ENDMAST");
  doc->addComment(0, 8, "R:x", "A", "ENDREP");  // goes before the mark already there
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  auto anchors = Select(page.get(), "/html/body/div[1]//a[@class='msocomanchor']");
  ASSERT_EQ(anchors.size(), 2u);
  EXPECT_EQ(Content(anchors[0]), "[ENDREP1]");
  EXPECT_EQ(Content(anchors[1]), "[ENDMAST2]");
  ASSERT_EQ(anchors[0]->parent, anchors[1]->parent);
  // Three nodes for each of the two anchors: the anchor and one on either side. Text nodes are
  // counted too, so stray blanks between them would show.
  int nodes = 0;
  for (xmlNode* c = anchors[0]->parent->children; c; c = c->next) ++nodes;
  EXPECT_EQ(nodes, 6);
}

TEST(WordWebPage, FieldCodesStandInCommentsAroundTheirResults) {
  auto doc = Document::Open(Data("commands.docx"));
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  auto comments = Select(page.get(), "/html/body/div[1]//comment()[contains(., 'DATE')]");
  ASSERT_EQ(comments.size(), 1u);
  // Entities are not decoded inside a comment, so the quote marks of the field code still read
  // "&quot;" here.
  const std::string code = Content(comments[0]);
  const size_t date = code.find("DATE");
  EXPECT_GT(date, 0u);
  // The date picture reads between the quote marks after the keyword.
  const size_t semi = code.find(';', date);
  ASSERT_NE(semi, std::string::npos);
  EXPECT_EQ(code.substr(semi + 1, code.find("&quot", semi) - semi - 1), "M/d/yy");
  EXPECT_NE(code.find("mso-element:field-begin"), std::string::npos);
  // The last result follows the code, then the end of the field.
  xmlNode* result = comments[0]->next;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->type, XML_TEXT_NODE);
  EXPECT_EQ(Content(result), "12/13/26");
  ASSERT_TRUE(result->next);
  EXPECT_EQ(result->next->type, XML_COMMENT_NODE);
  EXPECT_NE(Content(result->next).find("mso-element:field-end"), std::string::npos);

  // Other fields keep their codes the same way; a hyperlink is a link.
  EXPECT_EQ(Select(page.get(), "//comment()[contains(., 'SEQ Table')]").size(), 1u);
  auto links = Select(page.get(), "/html/body/div[1]//a[@href='http://example.com/report']");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(Content(links[0]), "example");
}

TEST(WordWebPage, BookmarksAreAnchorsAndStylesOverTheirText) {
  auto doc = Document::Open(Data("commands.docx"));
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  auto anchor = Select(page.get(), "/html/body/div[1]//a[@name='Section1']");
  ASSERT_EQ(anchor.size(), 1u);
  xmlNode* span = NextElement(anchor[0]);
  EXPECT_EQ(Attr(span, "style"), "mso-bookmark:Section1");
  EXPECT_EQ(Content(span), " and ");

  // A bookmark over two paragraphs wraps its text in each of them.
  auto d = Document::New();
  d->insertText(Story::Main, 0, "ab\rcd");
  // Positions 1 to 4 of "ab\rcd" cover "b", the paragraph mark and "c". A span cannot cross
  // paragraphs, so the bookmark needs one in each.
  d->addBookmark("Span", Story::Main, 1, 4);
  XmlDocPtr p2 = ReadHtml(SavePage(*d));
  auto spans = Select(p2.get(), "//span[@style='mso-bookmark:Span']");
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(Content(spans[0]), "b");
  EXPECT_EQ(Content(spans[1]), "c");
  EXPECT_NE(spans[0]->parent, spans[1]->parent);

  // One that ends at a row mark, where no paragraph text stands, ends there all the same.
  auto t = Document::New();
  const ObjectId table = t->addTable(Story::Main, 0, 1, 1);
  t->insertText(Story::Main, t->cell(table, 1, 1).start, "in");
  t->insertText(Story::Main, t->length(Story::Main) - 1, "after");
  // Read after both insertions, because the text put into the cell moved its end and the row's
  // end.
  const CellInfo cell = t->cell(table, 1, 1);
  // One before the row's end is the place of the row mark, behind the cell's own mark.
  t->addBookmark("Row", Story::Main, cell.start, cell.rowEnd - 1);
  XmlDocPtr p3 = ReadHtml(SavePage(*t));
  auto rowSpans = Select(p3.get(), "//span[@style='mso-bookmark:Row']");
  ASSERT_EQ(rowSpans.size(), 1u);
  EXPECT_EQ(Content(rowSpans[0]), "in");
}

TEST(WordWebPage, PicturesAreVmlShapesWithAnImageFallbackBesideThePage) {
  auto doc = Document::Open(Data("having-images.docx"));
  auto ids = doc->picturesIn(Story::Main, 0, doc->length(Story::Main));
  ASSERT_FALSE(ids.empty());
  // The first picture gets a frame and the second a crop, so the checks at the end can tell that
  // each setting stays with its own shape.
  doc->setPictureBorder(ids[0], true);
  const PictureInfo first = doc->picture(ids[0]);
  doc->setPictureCrop(ids[1], 0, 0, first.naturalWidth > 0 ? 1 : 0, 2);
  std::vector<std::string> media;
  const docx::Package pkg = docx::Package::Read(Data("having-images.docx"));
  // Collects the bytes of the fixture's media parts. rfind with position 0 tests for the prefix
  // without searching further.
  for (const std::string& part : pkg.partNames())
    if (part.rfind("word/media/", 0) == 0) media.push_back(pkg.data(part));
  const std::string path = SavePage(*doc, "with pictures.htm");
  // The folder takes the page's name without its extension, plus "_files".
  const std::string folder = (fs::path(path).parent_path() / "with pictures_files").string();
  XmlDocPtr page = ReadHtml(path);

  // The head names the file list in the folder, blanks written as %20.
  auto link = Select(page.get(), "/html/head/link[@href]");
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(Attr(link[0], "href"), "with%20pictures_files/filelist.xml");
  EXPECT_TRUE(fs::exists(folder + "/filelist.xml"));

  // The blank after "v:shape" keeps the search from being satisfied by "v:shapetype" alone.
  auto vml = Select(page.get(), "/html/body/div[1]//comment()[contains(., 'v:shape ')]");
  ASSERT_EQ(vml.size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    const PictureInfo info = doc->picture(ids[i]);
    const std::string shape = Content(vml[i]);
    EXPECT_EQ(shape.rfind("[if gte vml 1]>", 0), 0u);
    char size[64];
    // Sizes are rounded to two decimals and printed with %g, which drops trailing zeros: 72.004 is
    // written as 72 and 12.5 as 12.5. The page must match to the character.
    std::snprintf(size, sizeof size, "style='width:%gpt;height:%gpt'", std::round(info.width * 100) / 100,
                  std::round(info.height * 100) / 100);
    EXPECT_NE(shape.find(size), std::string::npos) << shape;
    char file[32];
    // Files are numbered from 1 with three digits: image001.png, image002.png.
    std::snprintf(file, sizeof file, "image%03zu.png", i + 1);
    const std::string src = std::string("with%20pictures_files/") + file;
    EXPECT_NE(shape.find("<v:imagedata src=\"" + src + "\""), std::string::npos) << shape;
    // The fallback image follows the shape in the same span.
    xmlNode* img = NextElement(vml[i]);
    ASSERT_EQ(Name(img), "img");
    EXPECT_EQ(Attr(img, "src"), src);
    // The fallback's v:shapes attribute has to name the id of the shape it stands in for.
    EXPECT_NE(shape.find("id=\"" + Attr(img, "v:shapes") + "\""), std::string::npos);
    EXPECT_EQ(Attr(vml[i]->parent, "style"), "mso-no-proof:yes");
    // The picture's bytes (one of the package's media parts) sit in the folder under that name.
    const std::string bytes = vorm::testing::ReadFile(folder + "/" + file);
    // The saved file must equal one of the media parts byte for byte; which one is left open.
    EXPECT_TRUE(std::count(media.begin(), media.end(), bytes)) << file;
    EXPECT_NE(vorm::testing::ReadFile(folder + "/filelist.xml").find(std::string("HRef=\"") + file + "\""),
              std::string::npos);
  }
  // The shape type goes before the first shape only; the frame and the crop go with their shapes.
  EXPECT_NE(Content(vml[0]).find("<v:shapetype id=\"_x0000_t75\""), std::string::npos);
  EXPECT_EQ(Content(vml[1]).find("v:shapetype"), std::string::npos);
  EXPECT_NE(Content(vml[0]).find("<w:bordertop type=\"single\""), std::string::npos);
  EXPECT_EQ(Attr(NextElement(vml[0]), "border"), "1");
  EXPECT_NE(Content(vml[1]).find("cropbottom=\""), std::string::npos);
}

// A linked picture is kept by path and not in the document, yet the page must carry a copy. The
// link survives as o:href, while the INCLUDEPICTURE code behind it must not appear as a field.
TEST(WordWebPage, LinkedPictureIsCopiedBesideThePageWithoutItsFieldCode) {
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "[]");
  const ObjectId id = doc->addPicture(Story::Main, 1, Data("red-96x48.png"), true, false);
  // Makes sure the picture really is stored as a link; otherwise the rest would test the ordinary
  // case.
  ASSERT_FALSE(doc->picture(id).savedWithDocument);
  const std::string path = SavePage(*doc);
  XmlDocPtr page = ReadHtml(path);
  EXPECT_TRUE(Select(page.get(), "//comment()[contains(., 'INCLUDEPICTURE')]").empty());
  auto vml = Select(page.get(), "//comment()[contains(., 'v:imagedata')]");
  ASSERT_EQ(vml.size(), 1u);
  EXPECT_NE(Content(vml[0]).find("src=\"page_files/image001.png\""), std::string::npos);
  EXPECT_NE(Content(vml[0]).find("o:href=\"file://" + Data("red-96x48.png") + "\""), std::string::npos);
  EXPECT_EQ(Attr(NextElement(vml[0]), "width"), "96");
  // The copy holds the linked file's bytes unchanged, without being encoded anew.
  EXPECT_EQ(vorm::testing::ReadFile((fs::path(path).parent_path() / "page_files/image001.png").string()),
            vorm::testing::ReadFile(Data("red-96x48.png")));
}

TEST(WordWebPage, TableCellsCarryTheirBorders) {
  auto doc = Document::New();
  const ObjectId t = doc->addTable(Story::Main, 0, 2, 3);
  doc->insertText(Story::Main, doc->cell(t, 2, 3).start, "last");
  // A line's width is in eighths of a point: 8 gives 1.0pt and 12 gives 1.5pt. Style 1 shows as
  // solid, 7 as double, and the colour "auto" as windowtext.
  BorderLine thick{1, 8, "auto"}, red{7, 12, "FF0000"};
  // Sides -1 to -4 are the table's outer edges, -5 the lines between rows and -6 those between
  // columns.
  for (int side : {-1, -2, -3, -4}) doc->setTableBorder(t, side, thick);
  doc->setTableBorder(t, -5, red);
  doc->setTableBorder(t, -6, BorderLine{0, 0, "auto"});
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  auto rows = Select(page.get(), "/html/body/div[1]/table/tr");
  ASSERT_EQ(rows.size(), 2u);
  auto cells = Select(page.get(), "/html/body/div[1]/table/tr/td");
  ASSERT_EQ(cells.size(), 6u);
  const std::string solid = "solid windowtext 1.0pt", dbl = "double #FF0000 1.5pt";
  // Each style begins with a shorthand and then corrects single sides, so the order counts. A line
  // between two rows is drawn once, as the bottom of the upper cell; that is why the second row
  // has no top border.
  const std::string expected[6] = {
      "border:" + solid + ";border-bottom:" + dbl + ";border-right:none",
      "border:none;border-top:" + solid + ";border-bottom:" + dbl,
      "border:" + solid + ";border-left:none;border-bottom:" + dbl,
      "border:" + solid + ";border-top:none;border-right:none",
      "border:none;border-bottom:" + solid,
      "border:" + solid + ";border-top:none;border-left:none",
  };
  // Each cell keeps its width (a third of the table's 9000 twips), in
  // pixels and in points.
  for (size_t i = 0; i < cells.size(); ++i) {
    // A third of 9000 twips is 3000; at 20 twips to the point that is 150pt, and at 96 pixels to
    // the inch 200 pixels.
    EXPECT_EQ(Attr(cells[i], "style"), "width:150pt;" + expected[i] + ";padding:0in 5.4pt 0in 5.4pt") << i;
    EXPECT_EQ(Attr(cells[i], "width"), "200") << i;
  }
  EXPECT_EQ(Content(cells[5]), "last");
  // An empty cell still holds a paragraph, so all six cells have one.
  EXPECT_EQ(Select(page.get(), "/html/body/div[1]/table/tr/td/p").size(), 6u);

  // A table without borders says so in every cell; nested tables stay in their cells.
  auto grid = Document::Open(Data("tbl-having-tables.docx"));
  XmlDocPtr p2 = ReadHtml(SavePage(*grid));
  auto tables = grid->tablesIn(Story::Main, 0, grid->length(Story::Main));
  // Just the tables directly in the div are selected; one inside a cell would be found deeper and
  // must not be counted.
  auto htmlTables = Select(p2.get(), "/html/body/div[1]/table");
  ASSERT_EQ(htmlTables.size(), tables.size());
  for (size_t i = 0; i < tables.size(); ++i) {
    const TableInfo info = grid->table(tables[i]);
    // "tr" counts direct children of the table, so rows of a nested table do not add to it. It
    // works without tbody because libxml2's HTML parser does not add that element.
    EXPECT_EQ(Select(p2.get(), "tr", htmlTables[i]).size(), static_cast<size_t>(info.rows));
    for (xmlNode* td : Select(p2.get(), "tr/td", htmlTables[i])) {
      // (after the cell's width, where it has one)
      const std::string style = Attr(td, "style");
      EXPECT_TRUE(style.rfind("border:none;", 0) == 0 || style.find(";border:none;") != std::string::npos) << style;
    }
  }
}

// A one-row table of `cells` cells saved and read again, with `edit` done
// to its document.xml in between (properties the model keeps as read).
std::unique_ptr<Document> TableEdited(int32_t cells, const std::function<void(std::string&)>& edit,
                                      const std::function<void(Document&, ObjectId)>& build = {}) {
  // Shading patterns and right-to-left layout are put straight into the XML. build changes the
  // document before it is saved, edit changes the saved XML, and the package is written back over
  // the same path.
  const std::string dir = vorm::testing::NewFolder("tables");
  auto doc = Document::New();
  const ObjectId t = doc->addTable(Story::Main, 0, 1, cells);
  // An empty function, the default, means there is nothing to build; calling it would throw.
  if (build) build(*doc, t);
  doc->saveAs(dir + "/table.docx");
  docx::Package pkg = docx::Package::Read(dir + "/table.docx");
  std::string xml = pkg.data("word/document.xml");
  edit(xml);
  pkg.set("word/document.xml", xml);
  pkg.Write(dir + "/table.docx");
  return Document::Open(dir + "/table.docx");
}

TEST(WordWebPage, ShadedCellsShowTheColourTheirShadingShows) {
  // One cell for each case. For pct25, black at a quarter over white leaves 255 * 0.75 = 191, hex
  // BF, in each channel. For pct50, blue over yellow gives half of 255 in each channel, rounded up
  // to 128, hex 80.
  const struct {
    const char* shd;
    const char* background;  // "" for none
  } kCases[] = {
      {"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9D9D9\"/>", "#D9D9D9"},
      {"<w:shd w:val=\"solid\" w:color=\"auto\" w:fill=\"auto\"/>", "#000000"},
      {"<w:shd w:val=\"solid\" w:color=\"FF0000\" w:fill=\"00FF00\"/>", "#FF0000"},
      // A percentage lays the pattern's colour (black when automatic) over
      // the fill (white when automatic).
      {"<w:shd w:val=\"pct25\" w:color=\"auto\" w:fill=\"auto\"/>", "#BFBFBF"},
      {"<w:shd w:val=\"pct50\" w:color=\"0000FF\" w:fill=\"FFFF00\"/>", "#808080"},
      {"<w:shd w:val=\"horzStripe\" w:color=\"auto\" w:fill=\"C6E0B4\"/>", "#C6E0B4"},
      {"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>", ""},
      {"<w:shd w:val=\"nil\"/>", ""},
      {"", ""},
  };
  const auto doc = TableEdited(static_cast<int32_t>(std::size(kCases)), [&](std::string& xml) {
    size_t at = 0;
    for (const auto& c : kCases) {
      // The shading goes in just before the cell properties' end tag. Moving past the inserted
      // text plus one character lands inside that end tag, so the next search finds the following
      // cell and not this one again.
      at = xml.find("</w:tcPr>", at);
      xml.insert(at, c.shd);
      at += std::strlen(c.shd) + 1;
    }
  });
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  const auto cells = Select(page.get(), "/html/body/div[1]/table/tr/td");
  ASSERT_EQ(cells.size(), std::size(kCases));
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string style = Attr(cells[i], "style");
    const size_t at = style.find(";background:");
    // 12 is the length of ";background:"; the value runs from there to the next semicolon.
    const std::string background = at == std::string::npos ? "" : style.substr(at + 12, style.find(';', at + 1) - at - 12);
    EXPECT_EQ(background, kCases[i].background) << kCases[i].shd;
    EXPECT_NE(style.find(";padding:"), std::string::npos) << style;
  }
}

// A right-to-left table says so, and its first cell, at the right, draws
// the table's right border, its last cell the left one; the text in its
// cells reads left to right.
TEST(WordWebPage, RightToLeftTableSaysSoAndTurnsItsOuterBorders) {
  // Leaves the table with its left border alone, so it shows at once which cell draws it.
  const auto leftOnly = [](Document& doc, ObjectId t) {
    for (int side : {-1, -3, -4, -5, -6}) doc.setTableBorder(t, side, BorderLine{0, 0, "auto"});
    doc.setTableBorder(t, -2, BorderLine{1, 8, "auto"});
  };
  // Two cells share 9000 twips: 4500 each, or 225pt.
  const std::string left = "width:225pt;border:none;border-left:solid windowtext 1.0pt;padding:0in 5.4pt 0in 5.4pt";
  const std::string none = "width:225pt;border:none;padding:0in 5.4pt 0in 5.4pt";
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    const auto doc = TableEdited(
        2,
        [&](std::string& xml) {
          // Both runs go through the same saving and reopening; the one difference between them is
          // this property.
          if (rtl) xml.insert(xml.find("<w:tblPr>") + std::strlen("<w:tblPr>"), "<w:bidiVisual/>");
        },
        leftOnly);
    XmlDocPtr page = ReadHtml(SavePage(*doc));
    const auto tables = Select(page.get(), "/html/body/div[1]/table");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(Attr(tables[0], "dir"), rtl ? "rtl" : "");
    const auto cells = Select(page.get(), "tr/td", tables[0]);
    ASSERT_EQ(cells.size(), 2u);
    // The cells keep their order in the page while the borders change places: right to left, the
    // last cell stands at the left and draws the left border.
    EXPECT_EQ(Attr(cells[0], "style"), rtl ? none : left);
    EXPECT_EQ(Attr(cells[1], "style"), rtl ? left : none);
    // The cells' text reads left to right all the same.
    for (xmlNode* cell : cells) EXPECT_EQ(Attr(cell, "dir"), rtl ? "ltr" : "");
  }
}

TEST(WordWebPage, ListsAreOrderedAndBulletedListsWithTheirNumbers) {
  auto doc = DocumentWithLists();
  doc->insertText(Story::Main, 0, "one\rtwo\rsub\rthree\rbreak\rfour\rdot\rfive");
  auto starts = ParagraphStarts(*doc);
  ASSERT_EQ(starts.size(), 8u);
  // Formats the whole paragraph through an empty range at its start. Formatting adds no
  // characters, so the positions in starts stay valid between calls.
  auto list = [&](size_t para, int id, int level) {
    ParagraphFormat f;
    f.listId = id;
    f.listLevel = level;
    doc->applyParagraphFormat(Story::Main, starts[para], starts[para], f);
  };
  list(0, 1, 1), list(1, 1, 1), list(2, 1, 2), list(3, 1, 1);  // "break" interrupts list 1
  list(5, 1, 1), list(6, 2, 1), list(7, 3, 1);
  ParagraphFormat undefined;  // a list the numbering does not define shows no number
  undefined.listId = 9;
  undefined.listLevel = 1;
  doc->applyParagraphFormat(Story::Main, starts[4], starts[4], undefined);
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  auto lists = Select(page.get(), "/html/body/div[1]/*[self::ol or self::ul]");
  // The interrupted paragraph cuts list 1 in two; with the bullets and the list starting at 5 that
  // makes four elements directly in the div.
  ASSERT_EQ(lists.size(), 4u);
  // one, two, (a) sub, three
  EXPECT_EQ(Name(lists[0]), "ol");
  EXPECT_EQ(Attr(lists[0], "start"), "1");
  EXPECT_EQ(Attr(lists[0], "type"), "1");
  auto items = Select(page.get(), "li", lists[0]);
  // The nested list stands directly in the outer ol and not in an li, so "sub" is not among these
  // three items.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Content(items[2]), "three");
  auto nested = Select(page.get(), "ol", lists[0]);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(Attr(nested[0], "type"), "a");
  EXPECT_EQ(Content(Select(page.get(), "li", nested[0]).at(0)), "sub");
  EXPECT_EQ(Name(NextElement(lists[0])), "p");
  // After the break the list goes on at four.
  EXPECT_EQ(Attr(lists[1], "start"), "4");
  EXPECT_EQ(Content(lists[1]), "four");
  EXPECT_EQ(Name(lists[2]), "ul");
  EXPECT_EQ(Content(lists[2]), "dot");
  // The start comes from the override of list 3, although it shares its definition with list 1.
  EXPECT_EQ(Attr(lists[3], "start"), "5");
}

TEST(WordWebPage, FormattingHiddenTextBreaksAndEmptyParagraphs) {
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "plain bold hidden red\r\rline\vnext & <more>");
  // Sets just the fields the caller names; a style listing more than those would fail the exact
  // comparisons below.
  auto fmt = [&](int32_t s, int32_t e, auto set) {
    CharacterFormat f;
    set(f);
    doc->applyCharacterFormat(Story::Main, s, e, f);
  };
  // The words stand at 6 to 10, 11 to 17 and 18 to 21, with plain blanks between them.
  fmt(6, 10, [](CharacterFormat& f) { f.bold = true; });
  fmt(11, 17, [](CharacterFormat& f) { f.hidden = true; });
  fmt(18, 21, [](CharacterFormat& f) {
    f.color = 0x0000FF;
    f.name = "Arial";
    f.size = 14;
  });
  const std::string path = SavePage(*doc);
  XmlDocPtr page = ReadHtml(path);
  auto paras = Select(page.get(), "/html/body/div[1]/p");
  ASSERT_EQ(paras.size(), 3u);
  auto spans = Select(page.get(), "span", paras[0]);
  // Three formatted words make three spans: text without formatting of its own gets none.
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(Attr(spans[0], "style"), "font-weight:bold");
  EXPECT_EQ(Content(spans[0]), "bold");
  EXPECT_EQ(Attr(spans[1], "style"), "display:none;mso-hide:all");
  EXPECT_EQ(Content(spans[1]), "hidden");
  EXPECT_EQ(Attr(spans[2], "style"), "font-family:\"Arial\";font-size:14.0pt;color:#FF0000");
  // An empty paragraph carries the word processor's empty-paragraph block.
  const std::string html = vorm::testing::ReadFile(path);
  // Checked in the raw page and not in the tree, because an HTML parser does not keep the markers
  // in this form.
  EXPECT_NE(html.find("class=MsoNormal><![if !supportEmptyParas]>&nbsp;<![endif]></p>"), std::string::npos);
  EXPECT_EQ(Select(page.get(), "br", paras[2]).size(), 1u);
  // The line break contributes no text, hence "linenext". Reading "&" and "<more>" back as text
  // shows that the page escaped them.
  EXPECT_EQ(Content(paras[2]), "linenext & <more>");
}

TEST(WordWebPage, PageReadsAsXmlTheWayTheGeneratorReadsIt) {
  for (const char* name : {"commands.docx", "having-images.docx", "comments-rich-para.docx", "tbl-having-tables.docx",
                           "tbl-cell-props.docx", "par-hyperlinks.docx", "hdr-header-footer.docx"}) {
    SCOPED_TRACE(name);
    auto doc = Document::Open(Data(name));
    XmlDocPtr page = ReadAsXml(SavePage(*doc));
    // ReadAsXml only records a failure and may return null, so the test stops here before it uses
    // the tree.
    ASSERT_TRUE(page);
    EXPECT_FALSE(Select(page.get(), "/html/head/link[@href]").empty());
    auto anchors = Select(page.get(), "/html/body/div//a[@class='msocomanchor']");
    auto texts = Select(page.get(), "/html/body/div/div//div/p[@class='MsoCommentText']");
    ASSERT_EQ(anchors.size(), static_cast<size_t>(doc->commentCount()));
    ASSERT_EQ(texts.size(), anchors.size());
    for (size_t i = 0; i < anchors.size(); ++i) {
      // The model counts comments from 1, the vector from 0.
      const CommentInfo c = doc->comment(doc->commentAt(static_cast<int32_t>(i + 1)));
      EXPECT_EQ(Content(anchors[i]), c.markText);
      // Its span holds the anchor between one node on each side.
      EXPECT_EQ(xmlChildElementCount(anchors[i]->parent), 3u);
      EXPECT_EQ(Attr(anchors[i]->parent->parent, "class"), "MsoCommentReference");
      // The comment paragraph: the mark first, then the text (pictures and breaks are markup).
      std::string text;
      for (char ch : doc->text(Story::Comments, c.textStart, c.textEnd))
        if (ch != '\x01' && ch != '\r' && ch != '\v') text += ch;
      EXPECT_EQ(Content(texts[i]), c.markText + text);
    }
    // Each VML shape is followed directly by its image.
    auto shapes = Select(page.get(), "//v:shape");
    EXPECT_EQ(shapes.size(), static_cast<size_t>(doc->pictureCount(Story::Main) + doc->pictureCount(Story::Comments)));
    // s->next is the very next node, text included. It is the image only if nothing, not even a
    // blank, stands between the two.
    for (xmlNode* s : shapes) EXPECT_EQ(Name(s->next), "img");
  }
  // A command in a comment of plain text is the text of the paragraph's last child.
  auto doc = Document::Open(Data("commands.docx"));
  XmlDocPtr page = ReadAsXml(SavePage(*doc));
  auto texts = Select(page.get(), "/html/body/div/div//div/p[@class='MsoCommentText']");
  ASSERT_EQ(texts.size(), 3u);
  // The generator takes the command from the last child, so the text must come as one node with
  // nothing after it.
  EXPECT_EQ(Content(texts[0]->last), "C:src:Domain:Class:");
}

TEST(WordWebPage, PathThatCannotBeWrittenGivesAnErrorAndWritesNothing) {
  auto doc = Document::Open(Data("having-images.docx"));
  const std::string dir = vorm::testing::NewFolder("unwritable");
  try {
    // The parent folder does not exist. Saving must report that, naming the path, and must not
    // create the folder.
    SaveAsWebPage(*doc, dir + "/missing/page.htm");
    FAIL() << "saved into a missing folder";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::Io);
    EXPECT_NE(std::string(e.what()).find("missing/page.htm"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_empty(dir));

  // A file standing where the folder goes: nothing written, the old page kept.
  vorm::testing::WriteFile(dir + "/page.htm", "old page");
  vorm::testing::WriteFile(dir + "/page_files", "not a folder");
  EXPECT_THROW(SaveAsWebPage(*doc, dir + "/page.htm"), WordError);
  EXPECT_EQ(vorm::testing::ReadFile(dir + "/page.htm"), "old page");
  // The two entries are the old page and the file in the folder's place; a leftover temporary file
  // would make three.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  // Here the path itself is an existing folder.
  EXPECT_THROW(SaveAsWebPage(*doc, dir), WordError);
}

TEST(WordWebPage, SavingAgainReplacesThePageAndItsFolder) {
  const std::string dir = vorm::testing::NewFolder("again");
  auto pictures = Document::Open(Data("having-images.docx"));
  SaveAsWebPage(*pictures, dir + "/page.htm");
  EXPECT_TRUE(fs::exists(dir + "/page_files/image005.png"));
  auto text = Document::New();
  text->insertText(Story::Main, 0, "only text");
  SaveAsWebPage(*text, dir + "/page.htm");
  // The folder is replaced and not added to: the second document has no pictures, so those of the
  // first must be gone, while the file list is still written.
  EXPECT_FALSE(fs::exists(dir + "/page_files/image001.png"));
  EXPECT_TRUE(fs::exists(dir + "/page_files/filelist.xml"));
  EXPECT_NE(vorm::testing::ReadFile(dir + "/page.htm").find("only text"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

namespace {

// Three paragraphs: a text box holding two paragraphs in the middle of a line, a reference to the
// footnote with id 2, and a tracked deletion between two pieces of kept text.
constexpr const char* kNotesBody =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><w:body>"
    "<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData "
    "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:txbx><w:txbxContent>"
    "<w:p><w:r><w:t>Boxed &amp; kept</w:t></w:r></w:p><w:p><w:r><w:t>second line</w:t></w:r></w:p>"
    "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
    "<w:r><w:t xml:space=\"preserve\"> after box.</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r>"
    "<w:r><w:t xml:space=\"preserve\"> here.</w:t></w:r></w:p>"
    "<w:p><w:r><w:t xml:space=\"preserve\">Kept </w:t></w:r><w:del w:id=\"9\" w:author=\"A\" "
    "w:date=\"2026-01-01T00:00:00Z\"><w:r><w:delText xml:space=\"preserve\">gone </w:delText></w:r></w:del>"
    "<w:r><w:t>text.</w:t></w:r></w:p><w:sectPr/></w:body></w:document>";

// The entries with ids -1 and 0 are the separator lines and not notes. The one real note has id 2
// but must show as number 1 in the page.
constexpr const char* kFootnotes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:footnotes xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
    "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p>"
    "</w:footnote><w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r>"
    "<w:r><w:t xml:space=\"preserve\"> The note&apos;s text.</w:t></w:r></w:p></w:footnote></w:footnotes>";

// A document with a text box, a footnote and a tracked deletion, as the
// word processor writes them.
std::unique_ptr<Document> DocumentWithNotes() {
  const std::string path = vorm::testing::NewFolder("notes") + "/notes.docx";
  // Saving a blank document first supplies a complete package in which just the body is replaced
  // and the footnotes are added.
  Document::New()->saveAs(path);
  docx::Package package = docx::Package::Read(path);
  package.set("word/document.xml", kNotesBody);
  package.set("word/footnotes.xml", kFootnotes,
              "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml");
  std::vector<docx::Relationship> relationships = package.relationships("word/document.xml");
  relationships.push_back(
      {"rIdNotes", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes", "footnotes.xml", false});
  package.setRelationships("word/document.xml", relationships);
  package.Write(path);
  return Document::Open(path);
}

}  // namespace

TEST(WordWebPage, TextBoxesAndFootnotesShowAndTrackedDeletionsDoNot) {
  auto doc = DocumentWithNotes();
  XmlDocPtr page = ReadHtml(SavePage(*doc));
  const std::string text = Content(Select(page.get(), "/html/body/div[1]").at(0));
  EXPECT_NE(text.find("Before"), std::string::npos) << text;
  auto boxes = Select(page.get(), "//span[@class='MsoTextBox']");
  ASSERT_EQ(boxes.size(), 1u);
  // The box's two paragraphs are parted by a br, which gives no text, so the words run together
  // here; the next check looks for the br itself.
  EXPECT_EQ(Content(boxes[0]), "Boxed & keptsecond line");
  EXPECT_EQ(Name(Select(page.get(), "br", boxes[0]).at(0)), "br");
  // The reference is the note's number, linked to the note at the end of
  // the page, which links back.
  auto references = Select(page.get(), "/html/body/div[1]//a[@href='#_ftn1']");
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(Content(references[0]), "[1]");
  EXPECT_EQ(Attr(references[0], "name"), "_ftnref1");
  auto notes = Select(page.get(), "/html/body/div[@style='mso-element:footnote-list']/div[@id='ftn1']");
  ASSERT_EQ(notes.size(), 1u);
  // One of the two blanks belongs to the note's text, which begins with a preserved space; the
  // other stands between the number and the text.
  EXPECT_EQ(Content(notes[0]), "[1]  The note's text.");
  EXPECT_EQ(Attr(Select(page.get(), ".//a", notes[0]).at(0), "href"), "#_ftnref1");
  // The deleted words are gone; the text around them stays.
  EXPECT_EQ(text.find("gone"), std::string::npos) << text;
  // The two pieces around the deletion must join with one blank: the deleted run takes its own
  // trailing blank with it.
  EXPECT_NE(text.find("Kept text."), std::string::npos) << text;
}

namespace {

// A page of several megabytes is written in stretches: each paragraph and
// each comment of the document stands in it once, in order, and the page ends whole.
TEST(WordWebPage, ALongPageComesWholeAndInOrder) {
  auto doc = Document::Open(Data("commands.docx"));
  constexpr int kLines = 6000;
  for (int i = 1; i <= kLines; ++i) {
    // The position just before the story's closing mark, which must stay last. The inserted text
    // begins with a paragraph mark, so each remark starts a new paragraph.
    const int32_t at = doc->length(Story::Main) - 1;
    const int32_t end = at + doc->insertText(Story::Main, at, "\rA remark on line " + std::to_string(i) + std::string(200, '.'));
    // The comment covers the last four characters of the line, which are dots.
    doc->addComment(end - 4, end, "Check line " + std::to_string(i) + ".", "Reader", "RD");
  }
  const std::string path = SavePage(*doc);
  const std::string page = vorm::testing::ReadFile(path);
  ASSERT_GT(page.size(), 3u << 20);
  // The ending is 17 characters long, so its last occurrence must start exactly 17 before the end
  // of the page.
  EXPECT_EQ(page.rfind("</body>\n\n</html>\n"), page.size() - 17);
  size_t at = 0;
  for (int i = 1; i <= kLines; ++i) {
    at = page.find("A remark on line " + std::to_string(i) + ".", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
  for (int i = 1; i <= kLines; ++i) {
    // at goes on from the last remark, so the comments have to follow the whole text, again in
    // order.
    at = page.find("Check line " + std::to_string(i) + ".", at);
    ASSERT_NE(at, std::string::npos) << i;
  }
  XmlDocPtr read = ReadHtml(path);
  // The 6000 comments added here, and the 3 that the fixture brings.
  EXPECT_EQ(Select(read.get(), "//p[@class='MsoCommentText']").size(), kLines + 3u);
}

// A page whose writing fails part way (here past the file-size limit, as
// on a full disk) says so naming the page, and leaves the earlier page as
// it was with nothing beside it.
TEST(WordWebPage, APageThatCannotBeWrittenWholeKeepsTheEarlierOne) {
  auto doc = Document::Open(Data("commands.docx"));
  // 3000 lines of 500 dots make about 1.5 million bytes before any markup, well over the limit of
  // 1048576 set below, so writing fails part way and not at the start.
  for (int i = 1; i <= 3000; ++i) {
    const int32_t at = doc->length(Story::Main) - 1;
    const int32_t end = at + doc->insertText(Story::Main, at, "\rA remark on line " + std::to_string(i) + std::string(500, '.'));
    doc->addComment(end - 4, end, "Check line " + std::to_string(i) + ".", "Reader", "RD");
  }
  const std::string dir = vorm::testing::NewFolder("toolong");
  vorm::testing::WriteFile(dir + "/page.htm", "old page");
  try {
    // The limit is tied to the try block, so it is not in force while the folder is checked
    // afterwards.
    const vorm::testing::FileSizeLimit limit(1u << 20);
    SaveAsWebPage(*doc, dir + "/page.htm");
    FAIL() << "a page over the limit was written";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::Io);
    EXPECT_NE(std::string(e.what()).find("page.htm: cannot write the web page"), std::string::npos) << e.what();
  }
  EXPECT_EQ(vorm::testing::ReadFile(dir + "/page.htm"), "old page");
  // Just the old page remains: neither a partly written file nor a "_files" folder may be left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
