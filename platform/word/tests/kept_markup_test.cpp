// Markup the model does not interpret (content controls, custom markup,
// smart tags, direction runs, and whatever else a document holds) goes
// through opening, editing and saving: every element and attribute read is
// written back, wrappers around the text they held.
#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/docx/xml.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"

using namespace vorm::word;

namespace {

std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string Part(const std::string& path, const std::string& part) {
  docx::Package p = docx::Package::Read(path);
  return p.has(part) ? p.data(part) : std::string();
}

std::string QName(const xmlNode* n) {
  std::string q = n->ns && n->ns->prefix ? std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" : "";
  return q + reinterpret_cast<const char*>(n->name);
}

// What saving writes anew and may leave out or renumber: proofing and
// layout state the word processor works out again, revision session ids,
// the ids of comments and bookmarks, hyperlinks (written as the fields
// they are read as, their targets in the fields' codes), and the property
// elements of paragraphs and runs (their properties are counted each).
bool Normalised(const std::string& element, const std::string& attr = "") {
  static const std::set<std::string> elements = {"w:proofErr", "w:lastRenderedPageBreak", "w:hyperlink", "w:rPr", "w:pPr"};
  static const std::set<std::string> numbered = {"w:bookmarkStart",  "w:bookmarkEnd",    "w:commentRangeStart",
                                                 "w:commentRangeEnd", "w:commentReference", "w:comment"};
  if (elements.count(element)) return true;
  if (attr == "w:id" && numbered.count(element)) return true;
  if (element == "wp:docPr" && attr == "id") return true;  // a drawing's id is made unique
  return attr.rfind("w:rsid", 0) == 0 || attr == "xml:space";
}

// The distinct elements of a part, each with its attributes, and where an
// element has no children of its own, its text.
std::set<std::string> Census(const std::string& xml, const std::string& part) {
  std::set<std::string> out;
  xml::DocPtr doc = xml::Parse(xml, "census", part);
  std::vector<xmlNode*> todo = {xmlDocGetRootElement(doc.get())};
  while (!todo.empty()) {
    xmlNode* n = todo.back();
    todo.pop_back();
    for (xmlNode* c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) todo.push_back(c);
    const std::string name = QName(n);
    if (Normalised(name)) continue;
    std::string entry = name;
    std::map<std::string, std::string> attrs;
    for (xmlAttr* a = n->properties; a; a = a->next) {
      const std::string an = (a->ns && a->ns->prefix ? std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" : "") +
                             reinterpret_cast<const char*>(a->name);
      if (Normalised(name, an)) continue;
      xmlChar* v = xmlNodeListGetString(doc.get(), a->children, 1);
      attrs[an] = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
    }
    for (const auto& [an, v] : attrs) entry += " " + an + "=" + v;
    out.insert(entry);
  }
  return out;
}

// What `before` holds that `after` lacks.
std::vector<std::string> Lost(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::vector<std::string> lost;
  for (const std::string& e : before)
    if (!after.count(e)) lost.push_back(e);
  return lost;
}

// The texts (w:t and w:instrText) inside each element of that local name in w's namespace.
std::vector<std::string> TextsIn(const std::string& xml, const char* local) {
  xml::DocPtr doc = xml::Parse(xml, "texts", "part");
  std::vector<std::string> out;
  std::function<void(xmlNode*, std::string*)> walk = [&](xmlNode* n, std::string* into) {
    for (xmlNode* c = n->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const bool w = c->ns && std::string(reinterpret_cast<const char*>(c->ns->href)) == kW;
      const std::string name = reinterpret_cast<const char*>(c->name);
      if (w && name == local) {
        out.emplace_back();
        const size_t mine = out.size() - 1;
        std::string text;
        walk(c, &text);
        out[mine] = text;
        if (into) *into += text;
        continue;
      }
      if (w && name == "t" && into) {
        xmlChar* v = xmlNodeGetContent(c);
        *into += v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
      }
      walk(c, into);
    }
  };
  walk(xmlDocGetRootElement(doc.get()), nullptr);
  return out;
}

// A new document whose body is `body`, in a body element of start tag `bodyTag`.
std::string WriteBody(const std::string& path, const std::string& body, const std::string& bodyTag = "<w:body>") {
  Document::New()->saveAs(path);
  docx::Package p = docx::Package::Read(path);
  p.set("word/document.xml", std::string("<?xml version=\"1.0\"?><w:document xmlns:w=\"") + kW +
                                 "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                                 bodyTag + body + "<w:sectPr/></w:body></w:document>");
  p.Write(path);
  return path;
}

std::string P(const std::string& text) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>"; }
std::string R(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
std::string Cell(const std::string& inner) { return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + inner + "</w:tc>"; }
std::string Table(const std::string& rows) {
  return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
         "<w:gridCol w:w=\"2000\"/></w:tblGrid>" + rows + "</w:tbl>";
}
const std::string kControlProps = "<w:sdtPr><w:alias w:val=\"Owner\"/><w:tag w:val=\"owner\"/><w:id w:val=\"1234\"/></w:sdtPr>";
std::string Control(const std::string& content) {
  return "<w:sdt>" + kControlProps + "<w:sdtEndPr/><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
}

struct WrapperCase {
  const char* what;
  std::string body;
  const char* element;                 // local name of the wrapper
  std::vector<std::string> texts;      // the text inside each such element, in order
  std::string text;                    // the story's text
};

std::vector<WrapperCase> WrapperCases() {
  const std::string custom = "<w:customXml w:uri=\"urn:vorm:test\" w:element=\"owner\"><w:customXmlPr><w:attr w:name=\"kind\" w:val=\"person\"/></w:customXmlPr>";
  return {
      {"a control around a paragraph", P("Before") + Control(P("Owner: Ann Smith")) + P("After"), "sdt",
       {"Owner: Ann Smith"}, "Before\rOwner: Ann Smith\rAfter\r"},
      {"a control inside a paragraph", "<w:p>" + R("Owner: ") + Control(R("Ann Smith")) + R(".") + "</w:p>", "sdt",
       {"Ann Smith"}, "Owner: Ann Smith.\r"},
      {"a control around two paragraphs and a table",
       Control(P("One") + P("Two") + Table("<w:tr>" + Cell(P("A")) + Cell(P("B")) + "</w:tr>") + P("Three")), "sdt",
       {"OneTwoABThree"}, "One\rTwo\rA\r\aB\r\a\r\aThree\r"},
      {"custom markup around a paragraph and inside one",
       custom + P("Block") + "</w:customXml>" + "<w:p>" + R("x ") + custom + R("inline") + "</w:customXml></w:p>",
       "customXml", {"Block", "inline"}, "Block\rx inline\r"},
      {"a smart tag holding a control", "<w:p><w:smartTag w:uri=\"urn:schemas-microsoft-com:office:smarttags\" w:element=\"place\">"
       "<w:smartTagPr><w:attr w:name=\"n\" w:val=\"v\"/></w:smartTagPr>" + R("Oslo ") + Control(R("Norway")) + "</w:smartTag>" + R("!") + "</w:p>",
       "smartTag", {"Oslo Norway"}, "Oslo Norway!\r"},
      {"direction runs", "<w:p><w:dir w:val=\"rtl\">" + R("abc") + "</w:dir>" + R(" ") + "<w:bdo w:val=\"ltr\">" + R("def") + "</w:bdo></w:p>",
       "dir", {"abc"}, "abc def\r"},
      {"a control around a table row",
       Table("<w:tr>" + Cell(P("H1")) + Cell(P("H2")) + "</w:tr>" + Control("<w:tr>" + Cell(P("R1")) + Cell(P("R2")) + "</w:tr>")),
       "sdt", {"R1R2"}, "H1\r\aH2\r\a\r\aR1\r\aR2\r\a\r\a\r"},
      {"a control around a cell and one in a cell",
       Table("<w:tr>" + Control(Cell(P("C1"))) + Cell(Control(P("C2")) + P("C2b")) + "</w:tr>"), "sdt", {"C1", "C2"},
       "C1\r\aC2\rC2b\r\a\r\a\r"},
      {"a control with no content", "<w:p>" + R("a") + "</w:p><w:sdt>" + kControlProps + "</w:sdt>" + P("b"), "sdt", {""},
       "a\rb\r"},
  };
}

// Markup of another tool whose namespace is declared below the root, as
// producers that write fragments declare it: on the body, a paragraph, a
// run, properties, a table, or the wrapper that uses it.
struct DeclaredCase {
  const char* what;
  std::string bodyTag;
  std::string body;
};

std::vector<DeclaredCase> DeclaredBelowTheRoot() {
  const std::string x = " xmlns:x=\"urn:example:x\"";
  const std::string text = R("Markup of another tool.");
  return {
      {"on a paragraph", "<w:body>", "<w:p" + x + "><x:note x:v=\"1\"/>" + text + "</w:p>"},
      {"on the body", "<w:body" + x + ">", "<w:p><x:note x:v=\"1\"/>" + text + "</w:p>"},
      {"on a run", "<w:body>", "<w:p><w:r" + x + "><x:note/><w:t>Markup of another tool.</w:t></w:r></w:p>"},
      {"on paragraph properties", "<w:body>",
       "<w:p><w:pPr" + x + "><w:jc w:val=\"left\" x:v=\"1\"/><x:keep/></w:pPr>" + text + "</w:p>"},
      {"on a table, for its properties, rows and cells", "<w:body>",
       "<w:tbl" + x + "><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\" x:v=\"1\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
       "</w:tblGrid><w:tr><w:trPr><x:row/></w:trPr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\" x:v=\"2\"/></w:tcPr>"
       "<w:p><x:note/>" + text + "</w:p></w:tc></w:tr></w:tbl>" + P("After")},
      {"for an attribute of a paragraph", "<w:body>", "<w:p" + x + " x:v=\"1\">" + text + "</w:p>"},
      {"for an attribute of a control's properties", "<w:body>",
       "<w:p" + x + "><w:sdt><w:sdtPr x:v=\"1\"><w:alias w:val=\"a\"/></w:sdtPr><w:sdtContent>" + text +
       "</w:sdtContent></w:sdt></w:p>"},
      {"for an attribute of custom markup", "<w:body" + x + ">",
       "<w:p><w:customXml w:element=\"e\" x:v=\"1\">" + text + "</w:customXml></w:p>"},
      {"as the default namespace of a paragraph", "<w:body>",
       "<w:p xmlns=\"urn:example:d\"><note v=\"1\"/>" + text + "</w:p>"},
      {"twice, for two namespaces of one prefix", "<w:body" + x + ">",
       "<w:p><x:note/><w:r xmlns:x=\"urn:example:y\"><x:note/><w:t>Markup of another tool.</w:t></w:r></w:p>"},
  };
}

std::string Saved(Document& d, const std::string& folder, const std::string& name) {
  const std::string out = folder + "/" + name;
  d.saveAs(out);
  return Part(out, "word/document.xml");
}

// The body of a main part (the root's namespaces are declared in the order they were read).
std::string Body(const std::string& xml) {
  const size_t at = xml.find("<w:body");
  return at == std::string::npos ? xml : xml.substr(at);
}

}  // namespace

TEST(KeptMarkup, RealDocumentsKeepEveryElementAndAttributeThroughSaving) {
  const std::string folder = vorm::testing::NewFolder("census");
  for (const char* name : {"comments-rich-para.docx", "doc-word-default-blank.docx", "having-images.docx",
                           "hdr-header-footer.docx", "par-hyperlinks.docx", "par-known-styles.docx",
                           "shp-inline-shape-access.docx", "tbl-cell-props.docx", "tbl-having-tables.docx",
                           "commands.docx", "floating-shape.docx"}) {
    auto d = Document::Open(Data(name));
    const std::string out = folder + "/" + name;
    d->saveAs(out);
    for (const char* part : {"word/document.xml", "word/comments.xml"}) {
      const std::string before = Part(Data(name), part);
      if (before.empty()) continue;
      EXPECT_EQ(Lost(Census(before, part), Census(Part(out, part), part)), std::vector<std::string>{}) << name << " " << part;
    }
    // Saved again, the document is the same.
    const std::string once = Part(out, "word/document.xml");
    auto again = Document::Open(out);
    again->saveAs(folder + "/again-" + std::string(name));
    EXPECT_EQ(Body(Part(folder + "/again-" + std::string(name), "word/document.xml")), Body(once)) << name;
  }
}

TEST(KeptMarkup, WrappersOfEveryKindAreSavedAroundTheirText) {
  const std::string folder = vorm::testing::NewFolder("wrappers");
  int i = 0;
  for (const WrapperCase& c : WrapperCases()) {
    const std::string in = WriteBody(folder + "/in" + std::to_string(i) + ".docx", c.body);
    auto d = Document::Open(in);
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    EXPECT_EQ(d->text(Story::Main, 0, d->length(Story::Main)), c.text) << c.what;
    const std::string saved = Saved(*d, folder, "out" + std::to_string(i) + ".docx");
    EXPECT_EQ(TextsIn(saved, c.element), c.texts) << c.what << "\n" << saved;
    EXPECT_EQ(Lost(Census(Part(in, "word/document.xml"), "in"), Census(saved, "out")), std::vector<std::string>{})
        << c.what;
    auto again = Document::Open(folder + "/out" + std::to_string(i) + ".docx");
    EXPECT_EQ(Body(Saved(*again, folder, "again" + std::to_string(i) + ".docx")), Body(saved)) << c.what;
    ++i;
  }
}

// Text copied with the wrappers it holds whole takes them along; a copy of
// part of a wrapper's text takes none. Deleting a wrapper's whole text takes
// the wrapper; deleting part of it leaves it around the rest.
TEST(KeptMarkup, CopiesAndDeletionsTakeTheWrappersTheyHoldWhole) {
  const std::string folder = vorm::testing::NewFolder("wrapcopy");
  const std::string in =
      WriteBody(folder + "/in.docx", "<w:p>" + R("Owner: ") + Control(R("Ann Smith")) + R(".") + "</w:p>" + P("End"));
  struct Step {
    const char* what;
    std::function<void(Document&)> edit;
    std::vector<std::string> controls;
  };
  const std::vector<Step> steps = {
      {"the paragraph copied to the end",
       [](Document& d) { d.insertFragment(Story::Main, 18, d.copy(Story::Main, 0, 18)); },
       {"Ann Smith", "Ann Smith"}},
      {"part of the control's text copied", [](Document& d) { d.insertFragment(Story::Main, 18, d.copy(Story::Main, 7, 10)); },
       {"Ann Smith"}},
      {"part of the control's text deleted", [](Document& d) { d.deleteRange(Story::Main, 7, 11); }, {"Smith"}},
      {"the control's text and more deleted", [](Document& d) { d.deleteRange(Story::Main, 5, 17); }, {}},
      // Text put in where a control's text was all deleted goes inside it;
      // at the end of a control's text it goes after the control.
      {"the control's text deleted, then text put in",
       [](Document& d) {
         d.deleteRange(Story::Main, 7, 16);
         d.insertText(Story::Main, 7, "Bo Li");
       },
       {"Bo Li"}},
      {"the control's text replaced in one step",
       [](Document& d) { ASSERT_TRUE(d.replaceAroundInPiece(Story::Main, 7, 16, 16, U"Bo Li")); },
       {"Bo Li"}},
      {"text put in at the end of the control's text", [](Document& d) { d.insertText(Story::Main, 16, "!"); },
       {"Ann Smith"}},
  };
  for (const Step& s : steps) {
    auto d = Document::Open(in);
    s.edit(*d);
    EXPECT_EQ(ModelFaults(*d), "") << s.what;
    EXPECT_EQ(TextsIn(Saved(*d, folder, "out.docx"), "sdt"), s.controls) << s.what;
  }
}

// Edits of every kind around wrappers of every level leave a document that
// saves to well-formed markup and reads back as the same text.
TEST(KeptMarkup, EditsAroundWrappersAlwaysSaveAsAReadableDocument) {
  const std::string folder = vorm::testing::NewFolder("wrapfuzz");
  std::mt19937 rng(71);
  int file = 0;
  for (const WrapperCase& c : WrapperCases()) {
    const std::string in = WriteBody(folder + "/in" + std::to_string(file++) + ".docx", c.body);
    for (int round = 0; round < 6; ++round) {
      auto d = Document::Open(in);
      for (int step = 0; step < 5; ++step) {
        const int32_t len = d->length(Story::Main);
        const int32_t a = static_cast<int32_t>(rng() % static_cast<uint32_t>(len));
        const int32_t b = std::min(len - 1, a + static_cast<int32_t>(rng() % 6));
        try {
          switch (rng() % 3) {
            case 0: d->insertText(Story::Main, a, "xy"); break;
            case 1: d->deleteRange(Story::Main, a, b); break;
            default: d->insertFragment(Story::Main, a, d->copy(Story::Main, a, b)); break;
          }
        } catch (const WordError&) {
          // An edit the model refuses (text at a row's end) changes nothing.
        }
      }
      ASSERT_EQ(ModelFaults(*d), "") << c.what << " round " << round;
      const std::string text = d->text(Story::Main, 0, d->length(Story::Main));
      const std::string out = folder + "/fuzz.docx";
      d->saveAs(out);
      std::unique_ptr<Document> back;
      try {
        back = Document::Open(out);
      } catch (const WordError& e) {
        FAIL() << c.what << " round " << round << ": " << e.what() << "\n" << Part(out, "word/document.xml");
      }
      EXPECT_EQ(back->text(Story::Main, 0, back->length(Story::Main)), text) << c.what << " round " << round;
    }
  }
}

// Markup kept as read is written with the declarations it takes from above
// it: the saved document reads back, every element and attribute in it, and
// saves again the same.
TEST(KeptMarkup, MarkupOfAnotherToolIsSavedWithTheNamespacesDeclaredAboveIt) {
  const std::string folder = vorm::testing::NewFolder("declared");
  int i = 0;
  for (const DeclaredCase& c : DeclaredBelowTheRoot()) {
    SCOPED_TRACE(c.what);
    const std::string in = WriteBody(folder + "/in" + std::to_string(i) + ".docx", c.body, c.bodyTag);
    auto d = Document::Open(in);
    const std::string text = d->text(Story::Main, 0, d->length(Story::Main));
    const std::string saved = Saved(*d, folder, "out" + std::to_string(i) + ".docx");
    EXPECT_NO_THROW(xml::Parse(saved, "out", "word/document.xml")) << saved;
    EXPECT_EQ(docx::WhyUnreadable(folder + "/out" + std::to_string(i) + ".docx", "out"), "");
    EXPECT_EQ(Lost(Census(Part(in, "word/document.xml"), "in"), Census(saved, "out")), std::vector<std::string>{})
        << saved;
    auto again = Document::Open(folder + "/out" + std::to_string(i) + ".docx");
    EXPECT_EQ(again->text(Story::Main, 0, again->length(Story::Main)), text);
    EXPECT_EQ(Body(Saved(*again, folder, "again" + std::to_string(i) + ".docx")), Body(saved));
    ++i;
  }
}

// An element of another namespace among paragraphs (its prefix may be "w",
// bound to another namespace) is no paragraph: it is written back where it
// stood, between the blocks around it, not into the paragraph after it.
TEST(KeptMarkup, AnElementOfAnotherNamespaceStaysBetweenTheBlocksItStoodBetween) {
  const std::string folder = vorm::testing::NewFolder("foreignblock");
  const std::string foreign = "<w:p xmlns:w=\"urn:other\"><w:r><w:t>Not a paragraph</w:t></w:r></w:p>";
  const struct {
    const char* what;
    std::string body;
    const char* text;
    const char* parent;  // the local name of the element that holds it
  } cases[] = {
      {"in the body", P("Before") + foreign + P("After"), "Before\rAfter\r", "body"},
      {"first in the body", foreign + P("After"), "After\r", "body"},
      {"last in the body", P("Before") + foreign, "Before\r", "body"},
      {"in a cell", Table("<w:tr>" + Cell(P("A") + foreign + P("B")) + Cell(P("C")) + "</w:tr>"),
       "A\rB\r\aC\r\a\r\a\r", "tc"},
      {"in a control around paragraphs", Control(P("A") + foreign + P("B")), "A\rB\r", "sdtContent"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = WriteBody(folder + "/in" + std::to_string(i) + ".docx", c.body);
    auto d = Document::Open(in);
    EXPECT_EQ(ModelFaults(*d), "");
    EXPECT_EQ(d->text(Story::Main, 0, d->length(Story::Main)), c.text);
    const std::string saved = Saved(*d, folder, "out" + std::to_string(i) + ".docx");
    xml::DocPtr doc = xml::Parse(saved, "out", "word/document.xml");
    std::vector<std::string> holders;
    std::function<void(xmlNode*)> find = [&](xmlNode* n) {
      for (xmlNode* k = n->children; k; k = k->next) {
        if (k->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(k->name, BAD_CAST "p") && std::string(xml::NsOf(k)) == "urn:other")
          holders.push_back(QName(n) + (std::string(xml::NsOf(n)) == kW ? "" : " (another namespace)"));
        find(k);
      }
    };
    find(xmlDocGetRootElement(doc.get()));
    EXPECT_EQ(holders, std::vector<std::string>{std::string("w:") + c.parent}) << saved;
    auto again = Document::Open(folder + "/out" + std::to_string(i) + ".docx");
    EXPECT_EQ(again->text(Story::Main, 0, again->length(Story::Main)), c.text);
    ++i;
  }
}
