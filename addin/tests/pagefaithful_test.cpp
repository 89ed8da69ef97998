// The web page shows what the document shows, end to end: templates built
// through the document model, saved by the word processor program and made
// a page by the add-in (Save as Web Page, Generate Web Page) over the
// file-system domain, the page read back as a browser reads it (through the
// build's MSXML, and where the browser's own numbering counts, by headless
// Chromium): the pictures that float over the text, the cells' widths,
// the table's shading and a paragraph's direction; the labels of a list
// of two levels; a reader's comment next to a DISPLAY; and a DISPLAY whose
// value is a link in a link of the template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/tests/browser_view.h"
#include "addin/tests/shape_markup.h"
#include "addin/tests/shape_structure.h"
#include "addin/tests/shell_support.h"
#include "platform/com/runtime.h"
#include "platform/msxml/msxml.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

namespace shelltest {
namespace {

using vorm::word::Document;
using vorm::word::Story;

const std::vector<Record> kThree = {
    {"K-1", "Anvil", "iron", "3"}, {"K-2", "Bell", "bronze", "7"}, {"K-3", "Chisel", "steel", "11"}};

// The menu's two roads to a page.
const char* const kSaveAsWebPage = "Save as Web Pa&ge";
const char* const kGenerateWebPage = "Generate &Web Page";

// The elements below `node` named `name`, in page order.
void ElementsNamed(const MSXML::IXMLDOMNodePtr& node, const std::string& name, std::vector<MSXML::IXMLDOMNodePtr>& out) {
  const MSXML::IXMLDOMNodeListPtr children = node->GetchildNodes();
  for (long i = 0; i < children->Getlength(); ++i) {
    const MSXML::IXMLDOMNodePtr child = children->Getitem(i);
    if (child->GetnodeType() != MSXML::NODE_ELEMENT) continue;
    if (TextOf(child->GetnodeName()) == name) out.push_back(child);
    ElementsNamed(child, name, out);
  }
}

std::string AttributeOf(const MSXML::IXMLDOMNodePtr& node, const char* name) {
  const MSXML::IXMLDOMNodePtr attribute = node->Getattributes()->getNamedItem(_bstr_t(name));
  return attribute ? TextOf(attribute->Gettext()) : "";
}

// The page at `path` read as XML; null when it does not load.
MSXML::IXMLDOMDocumentPtr LoadPage(const std::string& path) {
  MSXML::IXMLDOMDocumentPtr page;
  if (FAILED(page.CreateInstance(MSXML::kDOMDocumentProgId))) return nullptr;
  if (!page->load(_variant_t(path.c_str()))) return nullptr;
  return page;
}

class PageFaithful : public ServedHomeTest<::testing::Test> {
 protected:
  PageFaithful() : ServedHomeTest("faithful", ServedHome::WebPage::kWith) {}

  // A folder of its own holding the records of "data/parts.dat" and the
  // template "shape.docx" (built by `build`, then changed in its file by
  // `written`); the word processor saves it and clicks `click`. The page:
  // "shape.htm" in that folder.
  std::string MakePage(const std::string& name, const char* click, const std::function<void(Document&)>& build,
                       const std::function<void(const std::string&)>& written = {}) {
    const std::string folder = root + "/" + name;
    vorm::testing::WriteFile(folder + "/data/parts.dat", DataFile(kThree));
    MakeDocument(folder + "/shape.docx", build, root + "/home/vorm.dot");
    vorm::testing::AddListNumbering(folder + "/shape.docx");
    if (written) written(folder + "/shape.docx");
    const std::string script = "addin ../home/vormmacros.dot\nopen shape.docx\nsave\nclick \"&Vorm\" \"" +
                               std::string(click) + "\"\nquit nosave\n";
    vorm::testing::WriteFile(folder + "/run.script", script);
    vorm::testing::WriteFile(folder + "/run.answers", "");
    const vorm::testing::ProgramRun run =
        vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script", folder);
    EXPECT_EQ(run.status, 0) << run.output << LogText();
    const std::string errors = folder + "/shapeERR.htm";
    EXPECT_FALSE(std::filesystem::exists(errors)) << vorm::testing::ReadFile(errors);
    return folder + "/shape.htm";
  }

};

// Changes the text of the document part of the file at `path`.
void EditDocumentXml(const std::string& path, const std::function<void(std::string&)>& edit) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string xml = package.data("word/document.xml");
  edit(xml);
  package.set("word/document.xml", xml);
  package.Write(path);
}

// Makes the first inline picture of the document a drawing anchored to its
// paragraph, floating over the text (as a word processor writes a picture
// "in front of text").
void FloatFirstPicture(std::string& xml) {
  const size_t start = xml.find("<wp:inline");
  ASSERT_NE(start, std::string::npos) << xml;
  const size_t end = xml.find('>', start);
  xml.replace(start, end - start + 1,
              "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
              "relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
              "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>1270000"
              "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
              "</wp:posOffset></wp:positionV>");
  const size_t docPr = xml.find("<wp:docPr", start);
  xml.insert(docPr, "<wp:wrapNone/>");
  const size_t close = xml.find("</wp:inline>", start);
  xml.replace(close, std::string("</wp:inline>").size(), "</wp:anchor>");
}

// The paragraph that holds `text` reads right to left; the table is shaded.
void RightToLeftAndShaded(std::string& xml, const std::string& text) {
  const size_t at = xml.find(text);
  size_t paragraph = xml.rfind("<w:p>", at);
  const size_t withAttributes = xml.rfind("<w:p ", at);
  if (paragraph == std::string::npos || (withAttributes != std::string::npos && withAttributes > paragraph))
    paragraph = withAttributes;
  const size_t open = xml.find('>', paragraph) + 1;
  if (xml.compare(open, 7, "<w:pPr>") == 0)
    xml.insert(open + 7, "<w:bidi/>");
  else
    xml.insert(open, "<w:pPr><w:bidi/></w:pPr>");
  const size_t table = xml.find("</w:tblPr>");
  xml.insert(table, "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFF2CC\"/>");
}

// What a browser shows of a page's pictures, tables and paragraphs: the
// pictures it loaded, the cells 144 points wide, the tables whose
// background is shaded (FFF2CC) and the paragraphs it shows right to left.
const char* const kLook =
    "(() => {"
    " const pictures = Array.from(document.images).filter(i => i.complete && i.naturalWidth > 0).length;"
    " const wide = Array.from(document.querySelectorAll('td')).filter(c => c.style.width === '144pt').length;"
    " const shaded = Array.from(document.querySelectorAll('table'))"
    "   .filter(t => getComputedStyle(t).backgroundColor === 'rgb(255, 242, 204)').length;"
    " const rtl = Array.from(document.querySelectorAll('p'))"
    "   .filter(p => getComputedStyle(p).direction === 'rtl').map(p => p.textContent.trim()).join('/');"
    " return pictures + ' pictures, ' + wide + ' cells of 144pt, ' + shaded + ' shaded, right to left: ' + rtl;"
    "})()";

// A template with a picture in its text and the same picture floating, a
// paragraph that reads right to left and a shaded table section whose
// cells are two inches wide: both pages show all of it.
TEST_F(PageFaithful, PagesShowFloatingPicturesCellWidthsShadingAndDirection) {
  const std::string logo = SourceFolder("examples/files/pictures/logo.png");
  const auto build = [&](Document& doc) {
    BuildShape(doc, "Parts<O>\nInline ~ and floating ~ logo\nReads right to left\nTable<M1>\n[Key|Name/<R>{K}|{N}<r>]<m>End",
               "data");
    for (int i = 0; i < 2; ++i) {
      const std::string text = doc.text(Story::Main, 0, doc.length(Story::Main));
      const int32_t at = static_cast<int32_t>(text.find('~'));
      doc.deleteRange(Story::Main, at, at + 1);
      doc.addPicture(Story::Main, at, logo, false, true);
    }
    const vorm::word::ObjectId table = doc.tablesIn(Story::Main, 0, doc.length(Story::Main)).front();
    for (int32_t row = 1; row <= 2; ++row)
      for (int32_t column = 1; column <= 2; ++column)
        doc.setCellValue(table, row, column, Document::CellValue::Width, 2880);
  };
  // The second picture floats.
  const auto written = [](const std::string& path) {
    EditDocumentXml(path, [](std::string& xml) {
      const size_t second = xml.find("<wp:inline", xml.find("<wp:inline") + 1);
      std::string tail = xml.substr(second);
      FloatFirstPicture(tail);
      xml = xml.substr(0, second) + tail;
      RightToLeftAndShaded(xml, "Reads right to left");
    });
  };
  // The table's cells: the heading row's, each block's and the template
  // row's (hidden) on the generated page.
  const struct {
    const char* click;
    const char* look;
  } roads[] = {
      {kSaveAsWebPage, "2 pictures, 4 cells of 144pt, 1 shaded, right to left: Reads right to left"},
      {kGenerateWebPage, "2 pictures, 8 cells of 144pt, 1 shaded, right to left: Reads right to left"},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.click);
    const std::string page = MakePage(road.click[0] == 'S' ? "saved" : "generated", road.click, build, written);
    if (!BrowserInstalled()) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps --test installs it)";
    BrowserPage shown(page, root + "/browser " + road.click);
    EXPECT_EQ(shown.evaluate(kLook), road.look);
  }
}

// Gives the second level of the document's first list the label the
// document shows of it: the first level's number, ".", its own and ".".
void TwoLevelLabels(const std::string& path) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string xml = package.data("word/numbering.xml");
  const std::string own = "<w:lvlText w:val=\"%2.\"/>";
  xml.replace(xml.find(own), own.size(), "<w:lvlText w:val=\"%1.%2.\"/>");
  package.set("word/numbering.xml", xml);
  package.Write(path);
}

// A list of two levels, "1.1." the second level's label: a browser shows
// the generated page's items labelled as the document labels them, the
// blocks' items going on from one block to the next.
TEST_F(PageFaithful, ABrowserShowsTheLabelsOfAListOfTwoLevels) {
  if (!BrowserInstalled()) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps --test installs it)";
  struct Case {
    const char* what;
    const char* markup;
    const char* shown;
  } cases[] = {
      {"blocks that are items of the second level", "Parts<O>\n#Intro\n<M><R>##{K} {N}\n<r><m>#After\nEnd",
       "1. Intro 1.1. K-1 Anvil 1.2. K-2 Bell 1.3. K-3 Chisel 2. After End"},
      {"blocks of an item of each level", "Parts<O>\n#Intro\n<M><R>#{K}\n##{N}\n<r><m>#After\nEnd",
       "1. Intro 2. K-1 2.1. Anvil 3. K-2 3.1. Bell 4. K-3 4.1. Chisel 5. After End"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string page = MakePage("list" + std::to_string(i), kGenerateWebPage,
                                      [&](Document& doc) { BuildShape(doc, cases[i].markup, "data"); }, TwoLevelLabels);
    const std::string shown = BrowserPage(page, root + "/browser" + std::to_string(i)).shownText();
    EXPECT_NE(shown.find(cases[i].shown), std::string::npos) << shown;
  }
}

// A reader's comment right before a DISPLAY: its mark stays in the text
// beside the value, linked to its comment in the list, which links back.
TEST_F(PageFaithful, AReadersCommentBeforeADisplayKeepsItsMark) {
  const std::string page = MakePage("reader", kGenerateWebPage, [](Document& doc) {
    BuildShape(doc, "Parts<O>\nFile ~{F} read\nEnd", "data");
    const std::string text = doc.text(Story::Main, 0, doc.length(Story::Main));
    const int32_t at = static_cast<int32_t>(text.find('~'));
    doc.deleteRange(Story::Main, at, at + 1);
    doc.addComment(at, at, "Is this the right file?", "A Reader", "AR");
  });
  const MSXML::IXMLDOMDocumentPtr loaded = LoadPage(page);
  ASSERT_TRUE(loaded) << vorm::testing::ReadFile(page);
  std::vector<MSXML::IXMLDOMNodePtr> anchors;
  ElementsNamed(loaded->GetdocumentElement(), "a", anchors);
  std::string mark, target, back;
  for (const auto& anchor : anchors)
    if (AttributeOf(anchor, "class") == "msocomanchor") {
      mark = TextOf(anchor->Gettext());
      target = AttributeOf(anchor, "href");
      back = AttributeOf(anchor, "name");
    }
  EXPECT_EQ(mark, "[AR2]");
  ASSERT_EQ(target.rfind('#', 0), 0u) << target;
  bool linked = false;
  for (const auto& anchor : anchors) linked = linked || AttributeOf(anchor, "name") == target.substr(1);
  EXPECT_TRUE(linked) << target << " names no place of the page";
  EXPECT_EQ(back, "_msoanchor_2");
  EXPECT_NE(vorm::testing::PageStructure(page).find("File [AR2] parts.dat read"), std::string::npos)
      << vorm::testing::PageStructure(page);
}

// Whether an anchor stands inside another below `node`.
bool NestsAnchors(const MSXML::IXMLDOMNodePtr& node, bool inAnchor) {
  const MSXML::IXMLDOMNodeListPtr children = node->GetchildNodes();
  for (long i = 0; i < children->Getlength(); ++i) {
    const MSXML::IXMLDOMNodePtr child = children->Getitem(i);
    if (child->GetnodeType() != MSXML::NODE_ELEMENT) continue;
    const bool anchor = TextOf(child->GetnodeName()) == "a";
    if ((anchor && inAnchor) || NestsAnchors(child, inAnchor || anchor)) return true;
  }
  return false;
}

// A DISPLAY whose value is made a link, its placeholder the text of a link
// of the template, outside a section and in one: the page holds one anchor
// a value, never one inside another, and the anchor goes to the value.
TEST_F(PageFaithful, AValueMadeALinkInATemplatesLinkIsOneAnchor) {
  const std::string open = "<OPEN|C:parts:Folvan:File:File.FilePath=^S" + Escaped("data/parts.dat") + ">";
  const auto linked = [](const std::string& field) {
    return "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">";
  };
  const std::string file = "F:parts:Folvan:File::SimpleName:SAAA03:";
  const std::string name = "F:row:Folvan:FileRecord::Field02:SAAA03:";
  const std::string records = "row:Folvan:FileRecord:parts:Folvan:File:N=Records:";
  const std::string page = MakePage("links", kGenerateWebPage, [&](Document& doc) {
    int32_t at = InsertMarkup(doc, 0, "Parts" + open + "\rFile ");
    at += InsertMarkup(doc, at, linked(file));
    doc.addHyperlink(at - 2, at - 1, kLinkAddress, "");
    at = doc.length(Story::Main) - 1;
    at += InsertMarkup(doc, at, " read\r<MASTER|M:" + records + "><REPEAT|R:" + records + ">Item ");
    at += InsertMarkup(doc, at, linked(name));
    doc.addHyperlink(at - 2, at - 1, kLinkAddress, "");
    at = doc.length(Story::Main) - 1;
    InsertMarkup(doc, at, "\r<ENDREP|R:" + records + "><ENDMAST|M:" + records + ">End");
  });
  const MSXML::IXMLDOMDocumentPtr loaded = LoadPage(page);
  ASSERT_TRUE(loaded) << vorm::testing::ReadFile(page);
  EXPECT_FALSE(NestsAnchors(loaded->GetdocumentElement(), false)) << vorm::testing::ReadFile(page);
  // The shown anchors with an address: one a value.
  std::vector<MSXML::IXMLDOMNodePtr> anchors;
  ElementsNamed(loaded->selectSingleNode(_bstr_t("//body")), "a", anchors);
  std::string links;
  for (const auto& anchor : anchors) {
    const std::string href = AttributeOf(anchor, "href");
    if (href.empty() || href.rfind("#_msocom", 0) == 0) continue;
    bool hidden = false;
    for (MSXML::IXMLDOMNodePtr up = anchor; up && up->GetnodeType() == MSXML::NODE_ELEMENT; up = up->GetparentNode())
      hidden = hidden || AttributeOf(up, "style").find("display:none") != std::string::npos;
    if (!hidden) links += TextOf(anchor->Gettext()) + " -> " + href + "\n";
  }
  EXPECT_EQ(links,
            "parts.dat -> file://parts.dat\nAnvil -> file://Anvil\nBell -> file://Bell\nChisel -> file://Chisel\n");
}

// Tables in a table section's row that hold a section of their own, text
// after that section in the same cell: the page shows what the report
// shows, that text in every block.
TEST_F(PageFaithful, ASectionInATableInATableSectionsRowKeepsTheTextAfterIt) {
  const char* const shapes[] = {
      "Parts<O>\nTable<M1>\n[Key|Items/<R>{K}|Sub<S0>\n[<T>{N}|{M}<t>]<s>after sub<r>]<m>End",
      "Parts<O>\nTable<M1>\n[Key|Items/<R>{K}|<S><T>\n[{N}|{M}]<t><s>after sub<r>]<m>End",
  };
  for (size_t i = 0; i < std::size(shapes); ++i) {
    SCOPED_TRACE(shapes[i]);
    const auto build = [&](Document& doc) { BuildShape(doc, shapes[i], "data"); };
    const std::string report = MakePage("nested report " + std::to_string(i), "&Generate Report", build);
    const std::string page = MakePage("nested page " + std::to_string(i), kGenerateWebPage, build);
    const std::string shown = vorm::testing::DocumentStructure(report.substr(0, report.size() - 4) + "Rpt.docx");
    // (the report: the text after the nested section in the first block too)
    EXPECT_NE(shown.find("after sub / K-2"), std::string::npos) << shown;
    EXPECT_EQ(vorm::testing::PageStructure(page), shown);
  }
}

}  // namespace
}  // namespace shelltest
