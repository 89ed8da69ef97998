// Comments whose marks stand where the model keeps the markup as read: in a
// text box (written twice, for both kinds of reader), a header, a footer, a
// foot- or an endnote. Saving writes each of them with the markup that
// refers to it, under an id no other comment has, however often the
// document is saved or the text box is copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"

using namespace vorm::word;

namespace {

std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

const char* const kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"";

std::string Text(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }

// A commented word: its scope, the word and the mark.
std::string Commented(const std::string& id, const std::string& word) {
  return "<w:commentRangeStart w:id=\"" + id + "\"/>" + Text(word) + "<w:commentRangeEnd w:id=\"" + id +
         "\"/><w:r><w:commentReference w:id=\"" + id + "\"/></w:r>";
}

// A text box as a word processor writes it: its content once as a drawing
// and again as the older shape, both referring to the same comments.
std::string TextBox(const std::string& content, const std::string& drawingId = "1") {
  return "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:extent cx=\"2743200\" "
         "cy=\"914400\"/><wp:docPr id=\"" + drawingId + "\" name=\"Text Box 1\"/><a:graphic><a:graphicData uri=\"http://schemas."
         "microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:txbx>"
         "<w:txbxContent>" + content + "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>"
         "</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape id=\"Text Box 1\" "
         "o:spid=\"_x0000_s1026\" style=\"width:216pt;height:72pt\"><v:textbox><w:txbxContent>" + content + "</w:txbxContent></v:textbox>"
         "</v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

std::string Comment(const std::string& id, const std::string& initials, const std::string& text) {
  return "<w:comment w:id=\"" + id + "\" w:author=\"Ann Brook\" w:initials=\"" + initials + "\"><w:p><w:r>"
         "<w:annotationRef/></w:r>" + Text(text) + "</w:p></w:comment>";
}

// The parts that may refer to comments.
const char* const kParts[] = {"word/document.xml", "word/header2.xml", "word/footer2.xml", "word/footnotes.xml",
                              "word/endnotes.xml"};

// The values of `attribute` (`w:id="`) of the elements named `element` in `xml`.
std::vector<std::string> Ids(const std::string& xml, const std::string& element) {
  std::vector<std::string> ids;
  for (size_t at = xml.find("<w:" + element + " "); at != std::string::npos; at = xml.find("<w:" + element + " ", at + 1)) {
    const size_t value = xml.find("w:id=\"", at) + 6;
    ids.push_back(xml.substr(value, xml.find('"', value) - value));
  }
  return ids;
}

// What the saved file says of its comments: each mark's comment by the part
// it stands in ("word/header2.xml: in the header"), and the faults of its
// ids (a mark whose comment the comments part lacks, an id given to two
// comments, a comment no mark refers to).
struct Saved {
  std::multiset<std::string> marks;
  std::string faults;
};

Saved ReadSaved(const std::string& path) {
  const docx::Package p = docx::Package::Read(path);
  const std::string comments = p.data("word/comments.xml");
  std::map<std::string, std::string> texts;
  Saved saved;
  for (const std::string& id : Ids(comments, "comment")) {
    const size_t at = comments.find("<w:comment w:id=\"" + id + "\"");
    const size_t t = comments.find("<w:t xml:space=\"preserve\">", at) + 26;
    if (!texts.emplace(id, comments.substr(t, comments.find('<', t) - t)).second) saved.faults += "two comments " + id + "; ";
  }
  std::set<std::string> referred;
  for (const char* part : kParts) {
    if (!p.has(part)) continue;
    for (const std::string& id : Ids(p.data(part), "commentReference")) {
      referred.insert(id);
      const auto it = texts.find(id);
      if (it == texts.end()) saved.faults += std::string(part) + " refers to no comment " + id + "; ";
      else saved.marks.insert(std::string(part) + ": " + it->second);
    }
  }
  for (const auto& [id, text] : texts)
    if (!referred.count(id)) saved.faults += "comment " + id + " without a mark; ";
  return saved;
}

// The header-and-footer document of another word processor, its body and
// parts replaced: a commented word in the text, and a comment in the text
// box, the header, the footer, a footnote and an endnote.
std::string WriteDocument(const std::string& folder) {
  docx::Package p = docx::Package::Read(Data("hdr-header-footer.docx"));
  const std::string sect = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId7\"/><w:footerReference "
                           "w:type=\"default\" r:id=\"rId9\"/></w:sectPr>";
  const std::string body =
      "<w:p>" + Commented("1", "Text") + "</w:p>" + "<w:p>" + Text("Box:") +
      TextBox("<w:p>" + Text("Boxed ") + Commented("5", "note") + "</w:p>") + "</w:p>" + "<w:p>" + Text("Noted") +
      "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>";
  p.set("word/document.xml", std::string("<?xml version=\"1.0\"?><w:document") + kNamespaces + "><w:body>" + body +
                                 sect + "</w:body></w:document>");
  const auto story = [&](const char* part, const char* root, const std::string& inner) {
    p.set(part, std::string("<?xml version=\"1.0\"?><w:") + root + kNamespaces + ">" + inner + "</w:" + root + ">");
  };
  story("word/header2.xml", "hdr", "<w:p>" + Commented("0", "Head") + "</w:p>");
  story("word/footer2.xml", "ftr", "<w:p>" + Commented("8", "Foot") + "</w:p>");
  story("word/footnotes.xml", "footnotes", "<w:footnote w:id=\"1\"><w:p>" + Commented("9", "Fn") + "</w:p></w:footnote>");
  story("word/endnotes.xml", "endnotes", "<w:endnote w:id=\"1\"><w:p>" + Commented("4", "En") + "</w:p></w:endnote>");
  story("word/comments.xml", "comments",
        Comment("0", "HB", "in the header") + Comment("1", "TB", "in the text") + Comment("5", "AB", "in the box") +
            Comment("8", "FB", "in the footer") +
            Comment("9", "NB", "in the footnote") + Comment("4", "EB", "in the endnote"));
  std::vector<docx::Relationship> rels = p.relationships("word/document.xml");
  rels.push_back({"rIdC", docx::reltype::kComments, "comments.xml", false});
  p.setRelationships("word/document.xml", rels);
  p.set("word/comments.xml", p.data("word/comments.xml"),
        "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml");
  const std::string path = folder + "/kept.docx";
  p.Write(path);
  return path;
}

}  // namespace

// Each comment stays with its mark, saved once and again, and the model
// tells where each stands. The header keeps the id it refers to its
// comment by (0, the first a saved comment of the text would take).
TEST(WordKeptComments, EveryCommentStaysWithItsMarkWhereverItStands) {
  const std::string folder = vorm::testing::NewFolder("kept-comments");
  const std::string first = WriteDocument(folder);
  const std::multiset<std::string> everyMark = {
      "word/document.xml: in the text",    "word/document.xml: in the box",     "word/document.xml: in the box",
      "word/header2.xml: in the header",   "word/footer2.xml: in the footer",
      "word/footnotes.xml: in the footnote", "word/endnotes.xml: in the endnote"};
  std::string path = first;
  for (const char* save : {"once.docx", "twice.docx"}) {
    SCOPED_TRACE(save);
    auto d = Document::Open(path);
    EXPECT_EQ(ModelFaults(*d), "");
    EXPECT_EQ(d->commentCount(), 1);
    std::string kept;
    for (const KeptCommentInfo& c : d->keptComments())
      kept += std::to_string(c.storyType) + " " + c.initials + " " + c.author + ": " + c.text + "; ";
    EXPECT_EQ(kept,
              "5 AB Ann Brook: in the box; 2 NB Ann Brook: in the footnote; 3 EB Ann Brook: in the endnote; "
              "7 HB Ann Brook: in the header; 9 FB Ann Brook: in the footer; ");
    path = folder + "/" + save;
    d->saveAs(path);
    const Saved saved = ReadSaved(path);
    EXPECT_EQ(saved.faults, "");
    EXPECT_EQ(saved.marks, everyMark);
  }
}

// A text box copied into the document (as a block is, once for each
// record) takes its comments along, and each copy has comments of its own;
// a copy deleted takes its comments with it.
TEST(WordKeptComments, ACopiedTextBoxHasCommentsOfItsOwn) {
  const std::string folder = vorm::testing::NewFolder("kept-copies");
  auto d = Document::Open(WriteDocument(folder));
  // "Box:" and the box, with its paragraph mark.
  const auto [start, end] = d->paragraphRange(Story::Main, 6);
  ASSERT_EQ(d->textBoxText(Story::Main, end - 2), "Boxed note");
  const FragmentPtr box = d->copy(Story::Main, start, end);
  for (int i = 0; i < 3; ++i) d->insertFragment(Story::Main, end, box);
  d->deleteRange(Story::Main, end, end + (end - start));
  EXPECT_EQ(ModelFaults(*d), "");
  d->saveAs(folder + "/copies.docx");
  const Saved saved = ReadSaved(folder + "/copies.docx");
  EXPECT_EQ(saved.faults, "");
  EXPECT_EQ(saved.marks.count("word/document.xml: in the box"), 6u) << "three boxes, each written twice";
  const std::string main = docx::Package::Read(folder + "/copies.docx").data("word/document.xml");
  const std::vector<std::string> ids = Ids(main, "commentReference");
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 4u) << "the text's comment and one a box";

  // A document made anew takes a copied box with its comments, and gains a
  // comments part for them.
  auto fresh = Document::New();
  fresh->insertFragment(Story::Main, 0, box);
  fresh->saveAs(folder + "/fresh.docx");
  const Saved inFresh = ReadSaved(folder + "/fresh.docx");
  EXPECT_EQ(inFresh.faults, "");
  EXPECT_EQ(inFresh.marks, (std::multiset<std::string>{"word/document.xml: in the box", "word/document.xml: in the box"}));
}

namespace {

// The values of the attribute `name="` of every element of that qualified
// name in `xml`, in order.
std::vector<std::string> Values(const std::string& xml, const std::string& element, const std::string& name) {
  std::vector<std::string> values;
  for (size_t at = xml.find("<" + element + " "); at != std::string::npos; at = xml.find("<" + element + " ", at + 1)) {
    const size_t tagEnd = xml.find('>', at);
    const size_t value = xml.find(" " + name + "=\"", at);
    if (value == std::string::npos || value > tagEnd) continue;
    const size_t from = value + name.size() + 3;
    values.push_back(xml.substr(from, xml.find('"', from) - from));
  }
  return values;
}

std::string Repeated(const std::vector<std::string>& values) {
  std::map<std::string, int> seen;
  std::string repeated;
  for (const std::string& v : values)
    if (++seen[v] == 2) repeated += v + " ";
  return repeated;
}

// An object embedded in a text box: its shape, and the object naming it.
std::string Embedded() {
  return "<w:r><w:object><v:shape id=\"_x0000_i1025\" style=\"width:20pt;height:20pt\"/><o:OLEObject "
         "Type=\"Embed\" ProgID=\"Package\" ShapeID=\"_x0000_i1025\" DrawAspect=\"Icon\" ObjectID=\"_1\"/>"
         "</w:object></w:r>";
}

}  // namespace

// Every drawing of a saved document has an id of its own, the copies of a
// text box (a block's, once for each record) and a drawing in the header
// included: the word processor takes a document whose drawings share an id
// for a damaged one. So has the older shape of each box, by its id and its
// spid, an object embedded in it naming its shape by the shape's new id. A
// bookmark inside a copied box gets an id of its own too, none that a
// bookmark of the text or of the header has; its name stays with the first
// box, as a copy of text leaves out a bookmark whose name is held, and a
// name the text holds (in any letter case) stays the text's.
// A text box takes the format of its run as any character does: hidden
// with the text around it, it is still hidden once the document is saved
// and opened again, and saved again (as a block the generator keeps hidden
// in the document goes from one run to the next).
TEST(WordKeptComments, AHiddenTextBoxStaysHiddenThroughSavingAndOpening) {
  const std::string folder = vorm::testing::NewFolder("kept-hidden");
  std::string path = WriteDocument(folder);
  {
    auto d = Document::Open(path);
    const auto [start, end] = d->paragraphRange(Story::Main, 6);
    ASSERT_EQ(d->textBoxText(Story::Main, end - 2), "Boxed note");
    CharacterFormat hidden;
    hidden.hidden = true;
    d->applyCharacterFormat(Story::Main, start, end, hidden);
    path = folder + "/hidden.docx";
    d->saveAs(path);
  }
  for (const char* again : {"again.docx", "twice.docx"}) {
    auto d = Document::Open(path);
    const auto [start, end] = d->paragraphRange(Story::Main, 6);
    EXPECT_EQ(d->characterHidden(Story::Main, end - 2, end - 1), std::optional<bool>(true)) << path;
    EXPECT_EQ(d->characterHidden(Story::Main, start, end), std::optional<bool>(true)) << path;
    path = folder + "/" + again;
    d->saveAs(path);
  }
  const std::string main = docx::Package::Read(path).data("word/document.xml");
  const size_t box = main.find("<mc:AlternateContent>");
  ASSERT_NE(box, std::string::npos);
  const size_t run = main.rfind("<w:r>", box);
  EXPECT_NE(main.substr(run, box - run).find("<w:vanish/>"), std::string::npos) << main.substr(run, box - run);
}

TEST(WordKeptComments, ACopiedTextBoxGivesEachDrawingShapeAndBookmarkAnIdAndANameOfItsOwn) {
  const std::string folder = vorm::testing::NewFolder("kept-ids");
  const std::string written = WriteDocument(folder);
  {
    docx::Package p = docx::Package::Read(written);
    const std::string bookmarked = "<w:bookmarkStart w:id=\"0\" w:name=\"InBox\"/>" + Text("marked") +
                                   "<w:bookmarkEnd w:id=\"0\"/><w:bookmarkStart w:id=\"1\" w:name=\"TOP\"/>"
                                   "<w:bookmarkEnd w:id=\"1\"/>";
    std::string main = p.data("word/document.xml");
    const size_t box = main.find("<w:r><mc:AlternateContent>");
    const size_t boxEnd = main.find("</mc:AlternateContent></w:r>") + 28;
    main.replace(box, boxEnd - box,
                 TextBox("<w:p>" + Text("Boxed ") + Commented("5", "note") + bookmarked + Embedded() + "</w:p>"));
    main.replace(main.find("<w:p>"), 5, "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Top\"/><w:bookmarkEnd w:id=\"0\"/>");
    p.set("word/document.xml", main);
    // The header, kept as read, holds a drawing and a bookmark whose ids
    // saving would otherwise give the text's first picture and bookmark,
    // and the box's shape ids as read.
    std::string header = p.data("word/header2.xml");
    header.replace(header.find("</w:p>"), 0,
                   TextBox("<w:p>" + Text("Head box") + "</w:p>", "4001") +
                       "<w:bookmarkStart w:id=\"1\" w:name=\"Head\"/><w:bookmarkEnd w:id=\"1\"/>");
    p.set("word/header2.xml", header);
    p.Write(written);
  }
  auto d = Document::Open(written);
  const auto [start, end] = d->paragraphRange(Story::Main, 6);
  ASSERT_EQ(d->textBoxText(Story::Main, end - 2), "Boxed notemarked");
  const FragmentPtr box = d->copy(Story::Main, start, end);
  for (int i = 0; i < 3; ++i) d->insertFragment(Story::Main, end, box);
  EXPECT_EQ(ModelFaults(*d), "");
  const std::string saved = folder + "/ids.docx";
  d->saveAs(saved);

  const docx::Package p = docx::Package::Read(saved);
  const std::string main = p.data("word/document.xml"), header = p.data("word/header2.xml");
  std::vector<std::string> drawings = Values(main, "wp:docPr", "id");
  EXPECT_EQ(drawings.size(), 4u) << "the box and its three copies";
  const std::vector<std::string> headerDrawings = Values(header, "wp:docPr", "id");
  EXPECT_EQ(headerDrawings, std::vector<std::string>{"4001"}) << "a part kept whole keeps its ids";
  drawings.insert(drawings.end(), headerDrawings.begin(), headerDrawings.end());
  EXPECT_EQ(Repeated(drawings), "");

  // The older shape of each box, by its id and its spid; the header's
  // box holds the ids the text's box was read with.
  std::vector<std::string> boxShapes, embedded;
  for (const std::string& id : Values(main, "v:shape", "id")) (id.rfind("_x0000_i", 0) == 0 ? embedded : boxShapes).push_back(id);
  std::vector<std::string> spids = Values(main, "v:shape", "o:spid");
  EXPECT_EQ(boxShapes.size(), 4u);
  EXPECT_EQ(spids.size(), 4u);
  EXPECT_EQ(Values(header, "v:shape", "id"), std::vector<std::string>{"Text Box 1"}) << "a part kept whole keeps its ids";
  EXPECT_EQ(Values(header, "v:shape", "o:spid"), std::vector<std::string>{"_x0000_s1026"});
  boxShapes.push_back("Text Box 1");
  spids.push_back("_x0000_s1026");
  EXPECT_EQ(Repeated(boxShapes), "");
  EXPECT_EQ(Repeated(spids), "");
  // The object embedded in a box stands in both its shapes, under one id
  // a box, and names the shape beside it.
  ASSERT_EQ(embedded.size(), 8u);
  for (size_t i = 0; i < embedded.size(); i += 2) EXPECT_EQ(embedded[i], embedded[i + 1]);
  EXPECT_EQ(std::set<std::string>(embedded.begin(), embedded.end()).size(), 4u);
  EXPECT_EQ(Values(main, "o:OLEObject", "ShapeID"), embedded);

  // A box holds its content twice, as a drawing and as the older shape, and
  // its bookmark under one id in both: each reader reads one of them.
  const std::vector<std::string> starts = Values(main, "w:bookmarkStart", "w:id");
  const std::vector<std::string> names = Values(main, "w:bookmarkStart", "w:name");
  const std::vector<std::string> ends = Values(main, "w:bookmarkEnd", "w:id");
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "InBox", "InBox"}))
      << "the first box keeps its bookmark in both shapes; TOP is the text's name";
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1], starts[2]);
  EXPECT_NE(starts[0], starts[1]);
  EXPECT_EQ(std::multiset<std::string>(starts.begin(), starts.end()),
            std::multiset<std::string>(ends.begin(), ends.end()))
      << "each bookmark ends under the id it starts with, and no copy's end is left";
  const std::vector<std::string> headerStarts = Values(header, "w:bookmarkStart", "w:id");
  EXPECT_EQ(headerStarts, std::vector<std::string>{"1"});
  EXPECT_EQ(std::count(starts.begin(), starts.end(), "1"), 0);
}
