// Documents written by other word processors: what the model reads from
// them, and that reading, saving and reading again gives the same model.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"

using namespace vorm::word;
using vorm::testing::ShowText;

namespace {

std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

// Everything the model exposes, as text, for comparing two readings.
std::string Summary(const Document& d) {
  std::ostringstream s;
  TextOptions codes;
  codes.showFieldCodes = true;
  s << "main:" << d.text(Story::Main, 0, d.length(Story::Main), codes) << "\n";
  s << "comments:" << d.text(Story::Comments, 0, d.length(Story::Comments)) << "\n";
  for (int i = 1; i <= d.commentCount(); ++i) {
    CommentInfo c = d.comment(d.commentAt(i));
    s << "comment " << c.markText << " " << c.author << " " << c.date << " @" << c.reference << " scope "
      << c.scopeStart << "\n";
  }
  for (Story story : {Story::Main, Story::Comments}) {
    for (int i = 1; i <= d.fieldCount(story); ++i) {
      FieldInfo f = d.field(d.fieldAt(story, i));
      s << "field " << f.type << " [" << f.code << "] [" << f.result << "] @" << f.start << "\n";
    }
    for (ObjectId id : d.picturesIn(story, 0, d.length(story))) {
      PictureInfo p = d.picture(id);
      s << "picture @" << p.position << " " << p.width << "x" << p.height << " crop " << p.cropLeft << " "
        << p.cropTop << " linked " << p.linked << " border " << p.border << "\n";
    }
    for (ObjectId id : d.tablesIn(story, 0, d.length(story))) {
      TableInfo t = d.table(id);
      s << "table @" << t.start << " " << t.rows << "x" << t.columns << " borders";
      for (int b = -1; b >= -6; --b) s << " " << d.tableBorder(id, b).lineStyle << "/" << d.tableBorder(id, b).lineWidth;
      s << "\n";
    }
  }
  for (const auto& b : d.bookmarks()) s << "bookmark " << b.name << " " << b.start << "-" << b.end << "\n";
  for (int32_t p = 0; p < d.length(Story::Main); p += 7) {
    CharacterFormat f = d.characterFormat(Story::Main, p, p + 1);
    ParagraphFormat pf = d.paragraphFormat(Story::Main, p, p + 1);
    s << "fmt@" << p << " " << f.bold.value_or(false) << f.italic.value_or(false) << f.hidden.value_or(false) << " "
      << f.name.value_or("?") << " " << f.size.value_or(0) << " " << f.color.value_or(0) << " "
      << f.underline.value_or(0) << " " << f.languageId.value_or(0) << " " << pf.style.value_or("?") << " "
      << pf.listLevel.value_or(0) << "\n";
  }
  for (const char* name : {"Title", "Subject", "Author", "Keywords", "Comments", "Company"})
    s << name << "=" << d.builtInProperty(name).value_or("<none>") << "\n";
  for (const auto& p : d.customProperties()) s << "custom " << p.name << "=" << p.value << "\n";
  s << "template=" << d.attachedTemplate() << " track=" << d.trackRevisions() << "\n";
  return s.str();
}

}  // namespace

TEST(WordRoundTrip, SavedDocumentsReadBackAsTheSameModel) {
  for (const char* name : {"comments-rich-para.docx", "doc-word-default-blank.docx", "having-images.docx",
                           "hdr-header-footer.docx", "par-hyperlinks.docx", "par-known-styles.docx",
                           "shp-inline-shape-access.docx", "tbl-cell-props.docx", "tbl-having-tables.docx",
                           "commands.docx"}) {
    auto first = Document::Open(Data(name));
    EXPECT_EQ(ModelFaults(*first), "") << name;
    const std::string before = Summary(*first);
    const std::string out = vorm::testing::NewFolder("rt") + "/" + name;
    first->saveAs(out);
    auto second = Document::Open(out);
    EXPECT_EQ(Summary(*second), before) << name;
    // A second save changes nothing either.
    second->save();
    EXPECT_EQ(Summary(*Document::Open(out)), before) << name;
  }
}

TEST(WordRoundTrip, TemplateMadeElsewhereReadsAsCommandsFieldsAndProperties) {
  auto d = Document::Open(Data("commands.docx"));
  ASSERT_EQ(d->commentCount(), 3);
  EXPECT_EQ(d->comment(d->commentAt(1)).markText, "[OPEN1]");
  EXPECT_EQ(d->comment(d->commentAt(2)).markText, "[REPEAT2]");
  EXPECT_EQ(d->comment(d->commentAt(3)).markText, "[ENDREP3]");
  CommentInfo repeat = d->comment(d->commentAt(2));
  EXPECT_EQ(d->text(Story::Comments, repeat.textStart, repeat.textEnd), "R:row:Domain:Class:");
  std::vector<int> types;
  for (int i = 1; i <= d->fieldCount(Story::Main); ++i) types.push_back(d->field(d->fieldAt(Story::Main, i)).type);
  EXPECT_EQ(types, (std::vector<int>{13, 31, 12, 88, 19}));
  BookmarkInfo b = d->bookmark("Section1");
  EXPECT_EQ(d->text(Story::Main, b.start, b.end), " and ");
  EXPECT_EQ(d->builtInProperty("Title").value_or(""), "Command template");
  auto rows = d->customProperty("rowcount");
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->type, PropertyType::Float);
  EXPECT_EQ(rows->value, "42");
  EXPECT_EQ(d->customProperty("VormReport")->value, "generated");
  EXPECT_EQ(d->paragraphFormat(Story::Main, d->paragraphRange(Story::Main, 0).second, d->paragraphRange(Story::Main, 0).second).style,
            "Heading1");
  EXPECT_EQ(d->styleName("Heading1"), "Heading 1");
}

TEST(WordRoundTrip, PropertiesAndSettingsSurviveSaving) {
  auto d = Document::Open(Data("comments-rich-para.docx"));
  d->setBuiltInProperty("Title", "Quarterly <report> & more");
  d->setBuiltInProperty("Company", "Vorm");
  d->setCustomProperty({"VormReport", PropertyType::String, "generated"});
  d->setCustomProperty({"Count", PropertyType::Number, "7"});
  d->setCustomProperty({"count", PropertyType::Number, "8"});  // same name, any case: replaced
  d->setTrackRevisions(true);
  d->setAttachedTemplate("/home/vorm/vorm.dot");
  const std::string out = vorm::testing::NewFolder("props") + "/p.docx";
  d->saveAs(out);
  auto r = Document::Open(out);
  EXPECT_EQ(r->builtInProperty("title").value_or(""), "Quarterly <report> & more");
  EXPECT_EQ(r->builtInProperty("Company").value_or(""), "Vorm");
  EXPECT_EQ(r->customProperties().size(), 2u);
  EXPECT_EQ(r->customProperty("COUNT")->value, "8");
  EXPECT_EQ(r->customProperty("COUNT")->type, PropertyType::Number);
  EXPECT_TRUE(r->trackRevisions());
  EXPECT_EQ(r->attachedTemplate(), "/home/vorm/vorm.dot");
  r->deleteCustomProperty("count");
  r->setTrackRevisions(false);
  r->save();
  auto again = Document::Open(out);
  EXPECT_FALSE(again->customProperty("Count").has_value());
  EXPECT_FALSE(again->trackRevisions());
  EXPECT_THROW(again->deleteCustomProperty("absent"), WordError);
}

TEST(WordRoundTrip, FormattingWeTypeIsWrittenAndOtherPropertiesKept) {
  auto d = Document::Open(Data("comments-rich-para.docx"));
  CharacterFormat f;
  f.bold = true;
  f.italic = false;
  f.size = 8;
  f.color = 0xFF00FF;
  f.shading = 0x99FFFF;
  f.underline = 0;
  f.name = "Courier New";
  f.languageId = 1031;
  d->applyCharacterFormat(Story::Main, 0, 8, f);
  ParagraphFormat p;
  p.listId = 3;
  p.listLevel = 2;
  d->applyParagraphFormat(Story::Main, 0, 1, p);
  const std::string out = vorm::testing::NewFolder("fmt") + "/f.docx";
  d->saveAs(out);
  auto r = Document::Open(out);
  CharacterFormat g = r->characterFormat(Story::Main, 0, 8);
  EXPECT_EQ(g.bold, true);
  EXPECT_EQ(g.italic, false);
  EXPECT_EQ(g.size, 8.0f);
  EXPECT_EQ(g.color, 0xFF00FF);
  EXPECT_EQ(g.shading, 0x99FFFF);
  EXPECT_EQ(g.underline, 0);
  EXPECT_EQ(g.name, "Courier New");
  EXPECT_EQ(g.languageId, 1031);
  EXPECT_FALSE(r->characterFormat(Story::Main, 0, 9).bold.has_value());
  ParagraphFormat q = r->paragraphFormat(Story::Main, 0, 1);
  EXPECT_EQ(q.listId, 3);
  EXPECT_EQ(q.listLevel, 2);
  // The comment reference keeps its character style, a property kept as read.
  CommentInfo c = r->comment(r->commentAt(1));
  EXPECT_EQ(r->characterFormat(Story::Main, c.reference, c.reference + 1).style, "CommentReference");
}

// A document at `path` whose main part holds `body` (the children of
// w:body), after `beforeBody` (children of w:document before the body),
// and no comments. The path.
std::string WriteBody(const std::string& path, const std::string& body, const std::string& beforeBody = "") {
  docx::Package p = docx::Package::Read(Data("comments-rich-para.docx"));
  p.remove("word/comments.xml");
  p.set("word/document.xml",
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
            beforeBody + "<w:body>" + body + "</w:body></w:document>");
  std::vector<docx::Relationship> rels;
  for (const auto& r : p.relationships("word/document.xml"))
    if (r.type != docx::reltype::kComments) rels.push_back(r);
  p.setRelationships("word/document.xml", rels);
  p.Write(path);
  return path;
}

// Fields whose characters do not pair up are mended as they are read, the
// way the word processor mends them: a field left open closes at the end of
// the paragraph it began in (a separator after that goes), fields begun in
// a table cell close in it, and a separator or end whose field began outside
// the cell (or the hyperlink) is dropped. A table that would follow another
// directly gets an empty paragraph between them.
TEST(WordRoundTrip, DamagedFieldsAndAdjacentTablesAreMendedAsTheyAreRead) {
  const std::string b = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>";
  const std::string sep = "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
  const std::string end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  auto code = [](const char* c) { return std::string("<w:r><w:instrText>") + c + "</w:instrText></w:r>"; };
  auto text = [](const char* t) { return std::string("<w:r><w:t>") + t + "</w:t></w:r>"; };
  auto para = [](const std::string& inner) { return "<w:p>" + inner + "</w:p>"; };
  auto cell = [](const std::string& inner) { return "<w:tbl><w:tr><w:tc>" + inner + "</w:tc></w:tr></w:tbl>"; };
  struct Case {
    const char* what;
    std::string body;
    const char* codes;    // the main story with field codes shown (results hidden)
    const char* results;  // and with their results
  } cases[] = {
      {"an unclosed field", para(text("A") + b + code("PAGE")) + para(text("after")), "A{PAGE}/after/", "A/after/"},
      {"an unclosed field with its result", para(b + code("PAGE") + sep + text("1")) + para(text("after")),
       "{PAGE}/after/", "1/after/"},
      {"its separator in a later paragraph", para(b + code("PAGE")) + para(text("B") + sep + text("1")),
       "{PAGE}/B1/", "/B1/"},
      {"one left open around a closed one", para(b + code("IF ") + b + code("PAGE") + sep + text("1") + end) + para(text("x")),
       "{IF {PAGE}}/x/", "/x/"},
      {"begun in a cell", cell(para(b + code("PAGE"))) + para(text("after")), "{PAGE}##after/", "##after/"},
      {"a separator and end in a cell for a field begun before", para(b + code("REF x")) + cell(para(sep + text("c") + end)) + para(text("d")),
       "{REF x}/c##d/", "/c##d/"},
      {"an end in a hyperlink for a field begun before",
       para(b + code("PAGE") + "<w:hyperlink w:anchor=\"a\">" + text("link") + end + "</w:hyperlink>" + end),
       "{PAGE{ HYPERLINK \\l \"a\" }}/", "/"},
      {"tables one after the other", cell(para(text("1"))) + cell(para(text("2"))) + para(""), "1##/2##/", "1##/2##/"},
  };
  const std::string folder = vorm::testing::NewFolder("mend");
  for (const Case& c : cases) {
    auto d = Document::Open(WriteBody(folder + "/mend.docx", c.body));
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    TextOptions codes;
    codes.showFieldCodes = true;
    EXPECT_EQ(ShowText(d->text(Story::Main, 0, d->length(Story::Main), codes)), c.codes) << c.what;
    EXPECT_EQ(ShowText(d->text(Story::Main, 0, d->length(Story::Main))), c.results) << c.what;
  }
}

// The main part is read as a stream, a table of the body row by row: rows
// wrapped in content controls or custom markup, tables without rows, tables
// in cells, markup between blocks, content before the body and the section
// properties read as a whole document would be.
TEST(WordRoundTrip, TheBodyReadAsAStreamGivesTheWholeDocument) {
  auto text = [](const char* t) { return std::string("<w:p><w:r><w:t>") + t + "</w:t></w:r></w:p>"; };
  auto row = [](const std::string& inner) { return "<w:tr><w:tc>" + inner + "</w:tc></w:tr>"; };
  const std::string props = "<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol/></w:tblGrid>";
  struct Case {
    const char* what;
    std::string body;
    const char* text;
    std::vector<int> rows;  // of each table
  };
  const std::vector<Case> cases = {
      {"rows in a content control and in custom markup",
       "<w:tbl>" + props + row(text("a")) + "<w:sdt><w:sdtPr/><w:sdtContent>" + row(text("b")) +
           "</w:sdtContent></w:sdt><w:customXml w:element=\"x\">" + row(text("c")) + "</w:customXml></w:tbl>" +
           text("after"),
       "a##b##c##after/", {3}},
      {"a table without rows, and an empty one", "<w:tbl>" + props + "</w:tbl><w:tbl/>" + text("x"), "x/", {}},
      {"a table in a cell",
       "<w:tbl>" + props + row("<w:tbl>" + row(text("in")) + "</w:tbl>" + text("out")) + "</w:tbl>" + text("z"),
       "in##out##z/", {1}},
      {"comments, instructions and spaces between blocks",
       text("1") + "\n  <!-- note -->\n<?pi x?>" + "<w:tbl>\n" + props + "\n" + row(text("2")) + "\n</w:tbl>\n" +
           text("3"),
       "1/2##3/", {1}},
      {"a section break that is not the last element is no block",
       text("1") + "<w:sectPr><w:pgSz w:w=\"100\"/></w:sectPr>" + text("2"), "1/2/", {}},
  };
  const std::string folder = vorm::testing::NewFolder("stream");
  for (const Case& c : cases) {
    auto d = Document::Open(WriteBody(folder + "/stream.docx", c.body));
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    EXPECT_EQ(ShowText(d->text(Story::Main, 0, d->length(Story::Main))), c.text) << c.what;
    std::vector<int> rows;
    for (ObjectId id : d->tablesIn(Story::Main, 0, d->length(Story::Main))) rows.push_back(d->table(id).rows);
    EXPECT_EQ(rows, c.rows) << c.what;
  }

  // What stands before the body and the body's own section properties are
  // written back; the stories are written anew although their read bytes
  // were let go.
  const std::string before = "<w:background w:color=\"FF0000\"/>";
  const std::string last = "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
  auto d = Document::Open(WriteBody(folder + "/whole.docx", text("one") + text("two") + last, before));
  d->saveAs(folder + "/again.docx");
  const std::string xml = docx::Package::Read(folder + "/again.docx").data("word/document.xml");
  EXPECT_NE(xml.find(before), std::string::npos) << xml;
  EXPECT_NE(xml.find(last + "</w:body>"), std::string::npos) << xml;
  EXPECT_EQ(ShowText(Document::Open(folder + "/again.docx")->text(Story::Main, 0, 8)), "one/two/");
}

namespace {

// A document of the body's markup `body` and the comments part's `comments`.
std::unique_ptr<Document> OpenWithComments(const std::string& folder, const std::string& body,
                                           const std::string& comments) {
  const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  docx::Package p = docx::Package::Read(Data("comments-rich-para.docx"));
  p.set("word/document.xml", "<?xml version=\"1.0\"?><w:document " + ns + "><w:body>" + body + "</w:body></w:document>");
  p.set("word/comments.xml", "<?xml version=\"1.0\"?><w:comments " + ns + ">" + comments + "</w:comments>");
  p.Write(folder + "/c.docx");
  return Document::Open(folder + "/c.docx");
}

}  // namespace

// The comments part is read as a stream too, each comment's text in the
// order of the marks: comments standing in another order, a comment given
// twice (the last counts, and what was read of the first goes), a reference
// to no comment, a second reference to one, and a comment no mark refers to
// read as a whole part would be.
TEST(WordRoundTrip, CommentsReadAsAStreamFollowTheirMarks) {
  auto ref = [](const char* id) {
    return std::string("<w:r><w:t>x</w:t></w:r><w:r><w:commentReference w:id=\"") + id + "\"/></w:r>";
  };
  auto comment = [](const char* id, const char* author, const std::string& inner) {
    return std::string("<w:comment w:id=\"") + id + "\" w:author=\"" + author + "\" w:initials=\"" + author +
           "\">" + inner + "</w:comment>";
  };
  auto para = [](const char* t) { return std::string("<w:p><w:r><w:t>") + t + "</w:t></w:r></w:p>"; };
  auto marked = [](const char* t) {
    return std::string("<w:p><w:bookmarkStart w:id=\"7\" w:name=\"mark\"/><w:r><w:t>") + t +
           "</w:t></w:r><w:bookmarkEnd w:id=\"7\"/></w:p>";
  };
  const std::string field = "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText>"
                            "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
  const std::string table = "<w:tbl><w:tr><w:tc>" + para("cell") + "</w:tc></w:tr></w:tbl>" + para("after");
  struct Case {
    const char* what;
    std::string body, comments;
    const char* text;     // the comments story
    const char* authors;  // of the comments in order
  };
  const std::vector<Case> cases = {
      {"in the order of the marks, with a field and a table",
       "<w:p>" + ref("1") + ref("2") + "</w:p>", comment("1", "A", field) + comment("2", "B", table),
       "\x05{PAGE}/\x05/cell##after/", "AB"},
      {"in the other order", "<w:p>" + ref("2") + ref("1") + ref("3") + "</w:p>",
       comment("1", "A", para("one")) + comment("3", "C", para("three")) + comment("2", "B", para("two")),
       "\x05two/\x05one/\x05three/", "BAC"},
      {"given twice, the last counts", "<w:p>" + ref("1") + ref("2") + "</w:p>",
       comment("1", "A", para("first")) + comment("2", "B", para("two")) + comment("1", "Z", para("last")),
       "\x05last/\x05two/", "ZB"},
      {"a reference to no comment, a second reference and a comment without one",
       "<w:p>" + ref("1") + ref("9") + ref("1") + ref("2") + "</w:p>",
       comment("1", "A", para("one")) + comment("5", "E", para("five")) + comment("2", "B", para("two")),
       "\x05one/\x05two/", "AB"},
      {"references after the last comment", "<w:p>" + ref("1") + ref("2") + ref("3") + "</w:p>",
       comment("1", "A", para("one")), "\x05one/", "A"},
      {"given twice with the same bookmark in each", "<w:p>" + ref("1") + ref("2") + "</w:p>",
       comment("1", "A", marked("first")) + comment("2", "B", para("two")) + comment("1", "Z", marked("last")),
       "\x05last/\x05two/", "ZB"},
  };
  const std::string folder = vorm::testing::NewFolder("comments");
  for (const Case& c : cases) {
    auto d = OpenWithComments(folder, c.body, c.comments);
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    TextOptions codes;
    codes.showFieldCodes = true;
    EXPECT_EQ(ShowText(d->text(Story::Comments, 0, d->length(Story::Comments), codes)), ShowText(std::string(c.text)))
        << c.what;
    std::string authors;
    for (int i = 1; i <= d->commentCount(); ++i) authors += d->comment(d->commentAt(i)).author;
    EXPECT_EQ(authors, c.authors) << c.what;
    for (const BookmarkInfo& b : d->bookmarks())
      EXPECT_EQ(d->text(b.story, b.start, b.end), "last") << c.what;
    // Saved and read again, the comments stand in the order of their marks.
    d->saveAs(folder + "/again.docx");
    EXPECT_EQ(Summary(*Document::Open(folder + "/again.docx")), Summary(*d)) << c.what;
  }
}

// Saving numbers the comments from 0 in the order their scopes or marks
// come in the main text, whatever ids they were read with, and gives a
// comment's scope, mark and text the same number.
TEST(WordRoundTrip, SavedCommentsAreNumberedInTheOrderTheyAreMet) {
  auto ref = [](const std::string& id) {
    return "<w:r><w:t>x</w:t></w:r><w:r><w:commentReference w:id=\"" + id + "\"/></w:r>";
  };
  auto start = [](const std::string& id) { return "<w:commentRangeStart w:id=\"" + id + "\"/>"; };
  auto comment = [](const std::string& id, const std::string& author) {
    return "<w:comment w:id=\"" + id + "\" w:author=\"" + author + "\"><w:p><w:r><w:t>" + author +
           "</w:t></w:r></w:p></w:comment>";
  };
  // A's scope holds B's mark; C comes last, D has gone.
  const std::string folder = vorm::testing::NewFolder("comment-numbers");
  auto d = OpenWithComments(folder, "<w:p>" + start("a") + ref("b") + ref("d") + ref("a") + ref("7") + "</w:p>",
                            comment("7", "C") + comment("a", "A") + comment("b", "B") + comment("d", "D"));
  d->deleteComment(d->commentAt(2));
  d->saveAs(folder + "/again.docx");
  const docx::Package p = docx::Package::Read(folder + "/again.docx");
  std::string ids;
  const std::string main = p.data("word/document.xml");
  for (size_t at = main.find("<w:comment"); at != std::string::npos; at = main.find("<w:comment", at + 1))
    ids += main.substr(at + 10, main.find(' ', at) - at - 10) + main.substr(main.find("w:id=\"", at) + 6, 1) + " ";
  EXPECT_EQ(ids, "RangeStart0 Reference1 RangeEnd0 Reference0 Reference2 ") << main;
  std::string texts;
  const std::string comments = p.data("word/comments.xml");
  for (size_t at = comments.find("<w:comment "); at != std::string::npos; at = comments.find("<w:comment ", at + 1))
    texts += comments.substr(comments.find("w:id=\"", at) + 6, 1) + comments.substr(comments.find("w:author=\"", at) + 10, 1);
  EXPECT_EQ(texts, "1B0A2C") << comments;
}

// A paragraph whose markup runs long (a section repeated inside one
// paragraph) is written as it comes rather than gathered whole: the saved
// parts are those of a short paragraph with its runs repeated, wherever the
// paragraph stands (the body, a table's cell, a comment), with its start tag
// and properties once, before its runs.
TEST(WordRoundTrip, ALongParagraphIsSavedAsItsRunsRepeated) {
  const std::string unit =
      "<w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t></w:r><w:r><w:t xml:space=\"preserve\"> a&amp;b\t</w:t></w:r>";
  const std::string ref = "<w:r><w:commentReference w:id=\"1\"/></w:r>";
  const std::string para = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>";
  const struct {
    const char* where;
    std::string body, comments;  // "@" stands for the long paragraph's runs
  } cases[] = {
      {"body", para + "@" + ref + "</w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>", ""},
      {"cell", "<w:tbl><w:tr><w:tc>" + para + "@</w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>", ""},
      {"comment", "<w:p>" + ref + "</w:p>", "<w:comment w:id=\"1\" w:author=\"A\">" + para + "@</w:p></w:comment>"},
  };
  const std::string folder = vorm::testing::NewFolder("long-paragraph");
  for (const auto& c : cases) {
    // The saved document and comments parts with the runs `n` times.
    auto saved = [&](int n) {
      std::string runs;
      for (int i = 0; i < n; ++i) runs += unit;
      auto with = [&](std::string xml) {
        const auto at = xml.find('@');
        return at == std::string::npos ? xml : xml.replace(at, 1, runs);
      };
      const std::string comments = c.comments.empty() ? "<w:comment w:id=\"1\" w:author=\"A\"><w:p/></w:comment>" : c.comments;
      OpenWithComments(folder, with(c.body), with(comments))->saveAs(folder + "/again.docx");
      const docx::Package p = docx::Package::Read(folder + "/again.docx");
      return p.data("word/document.xml") + p.data("word/comments.xml");
    };
    const std::string once = saved(1), twice = saved(2);
    // Where the second copy of the runs' markup goes in, and that markup.
    size_t at = 0;
    while (at < once.size() && once[at] == twice[at]) ++at;
    const std::string written = twice.substr(at, twice.size() - once.size());
    constexpr int kMany = 3000;  // a few hundred kilobytes of markup
    std::string expected = once.substr(0, at);
    for (int i = 1; i < kMany; ++i) expected += written;
    expected += once.substr(at);
    const std::string many = saved(kMany);
    EXPECT_EQ(many.size(), expected.size()) << c.where;
    EXPECT_TRUE(many == expected) << c.where;
  }
}

// Comment ids are text: numbers far apart or out of order, ids that are no
// numbers, numbers written with leading zeros (another id than without),
// ids longer than any number kept, an id whose scope starts twice (the later
// start counts) and marks or scopes whose comments are missing.
TEST(WordRoundTrip, CommentIdsMatchMarksScopesAndCommentsAsText) {
  auto ref = [](const std::string& id) {
    return "<w:r><w:t>x</w:t></w:r><w:r><w:commentReference w:id=\"" + id + "\"/></w:r>";
  };
  auto start = [](const std::string& id) { return "<w:commentRangeStart w:id=\"" + id + "\"/>"; };
  auto text = [](const std::string& t) { return "<w:r><w:t>" + t + "</w:t></w:r>"; };
  auto comment = [](const std::string& id, const std::string& author) {
    return "<w:comment w:id=\"" + id + "\" w:author=\"" + author + "\"><w:p><w:r><w:t>" + author +
           "</w:t></w:r></w:p></w:comment>";
  };
  struct Case {
    const char* what;
    std::string body, comments;
    const char* authors;  // of the comments in the order of their marks
    const char* scopes;   // the commented text of each (none without a scope), "|" after each
  };
  const std::vector<Case> cases = {
      {"numbers far apart and out of order",
       start("100000") + text("a") + ref("7") + ref("100000") + start("3") + text("b") + ref("3"),
       comment("3", "C") + comment("100000", "B") + comment("7", "A"), "ABC", "|ax\x05x|bx|"},
      {"ids that are no numbers beside numbers",
       ref("a") + start("-1") + text("m") + ref("-1") + ref("1") + ref("+2") + ref("b1"),
       comment("a", "A") + comment("-1", "B") + comment("1", "C") + comment("+2", "D") + comment("b1", "E"), "ABCDE", "|mx||||"},
      {"leading zeros make other ids", start("01") + text("z") + ref("1") + ref("01") + ref("001") + ref("0"),
       comment("001", "C") + comment("0", "D") + comment("1", "A") + comment("01", "B"), "ABCD", "|zx\x05x|||"},
      {"ids longer than any number kept, one given twice",
       ref("12345678901") + ref("1234567890") + ref("12345678901"),
       comment("1234567890", "B") + comment("12345678901", "A"), "AB", "||"},
      {"a scope that starts twice",
       start("5") + text("ab") + start("5") + text("cd") + "<w:commentRangeEnd w:id=\"5\"/>" + ref("5"),
       comment("5", "A"), "A", "cdx|"},
      {"marks and scopes without comments", start("2") + text("q") + ref("2") + ref("4") + start("x") + ref("x"),
       comment("4", "A"), "A", "|"},
  };
  const std::string folder = vorm::testing::NewFolder("comment-ids");
  for (const Case& c : cases) {
    auto d = OpenWithComments(folder, "<w:p>" + c.body + "</w:p>", c.comments);
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    std::string authors, scopes;
    for (int i = 1; i <= d->commentCount(); ++i) {
      const CommentInfo info = d->comment(d->commentAt(i));
      authors += info.author;
      scopes += d->text(Story::Main, info.scopeStart, info.reference) + "|";
    }
    EXPECT_EQ(authors, c.authors) << c.what;
    EXPECT_EQ(scopes, c.scopes) << c.what;
    d->saveAs(folder + "/again.docx");
    EXPECT_EQ(Summary(*Document::Open(folder + "/again.docx")), Summary(*d)) << c.what;
  }
}

// Comments made one after another share equal authors, initials and dates;
// each keeps its own values however they alternate, in copies pasted
// elsewhere and in the document saved and read again.
TEST(WordRoundTrip, CommentsKeepTheirOwnAuthorsAndDatesWhileSharingThem) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "x");
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string author = "Author of the report number " + std::to_string(i % 7);
    const std::string initials = "A" + std::to_string(i % 5);
    const std::string date = "2026-12-14T10:00:0" + std::to_string(i % 3) + "Z";
    const int32_t at = d->length(Story::Main) - 1;
    d->addComment(at, at, "text", author, initials, date);
    expected.push_back(author + "|" + initials + "|" + date);
  }
  // The first ten marks (after the "x") copied to the end.
  d->insertFragment(Story::Main, d->length(Story::Main) - 1, d->copy(Story::Main, 1, 11));
  expected.insert(expected.end(), expected.begin(), expected.begin() + 10);
  auto values = [](const Document& doc) {
    std::vector<std::string> out;
    for (int i = 1; i <= doc.commentCount(); ++i) {
      const CommentInfo c = doc.comment(doc.commentAt(i));
      out.push_back(c.author + "|" + c.initials + "|" + c.date);
    }
    return out;
  };
  EXPECT_EQ(values(*d), expected);
  const std::string path = vorm::testing::NewFolder("shared") + "/comments.docx";
  d->saveAs(path);
  EXPECT_EQ(values(*Document::Open(path)), expected);
}

// A row whose text and end mark are hidden is a hidden row: the file says
// so in the row's properties (w:trPr/w:hidden), which read back as the
// hidden row mark; shown again, the row loses that property.
TEST(WordRoundTrip, AHiddenRowStaysHiddenWhenSavedAndShownWhenShownAgain) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "Before\r");
  const ObjectId table = d->addTable(Story::Main, 7, 3, 2);
  for (int row = 3; row >= 1; --row)
    for (int column = 2; column >= 1; --column)
      d->insertText(Story::Main, d->cell(table, row, column).start,
                    "r" + std::to_string(row) + "c" + std::to_string(column));
  CharacterFormat hidden;
  hidden.hidden = true;
  d->applyCharacterFormat(Story::Main, d->cell(table, 2, 1).rowStart, d->cell(table, 2, 1).rowEnd, hidden);
  TextOptions shown;
  shown.includeHidden = false;
  const std::string visible = "Before/r1c1#r1c2##r3c1#r3c2##/";
  EXPECT_EQ(ShowText(d->text(Story::Main, 0, d->length(Story::Main), shown)), visible);
  const std::string path = vorm::testing::NewFolder("hidden-row") + "/h.docx";
  d->saveAs(path);
  const std::string part = docx::Package::Read(path).data("word/document.xml");
  EXPECT_EQ(part.find("<w:hidden/>"), part.rfind("<w:hidden/>"));
  ASSERT_NE(part.find("<w:hidden/>"), std::string::npos);
  EXPECT_LT(part.find("r1c2"), part.find("<w:hidden/>"));
  EXPECT_LT(part.find("<w:hidden/>"), part.find("r2c1"));

  auto read = Document::Open(path);
  EXPECT_EQ(ShowText(read->text(Story::Main, 0, read->length(Story::Main), shown)), visible);
  const ObjectId again = read->tablesIn(Story::Main, 0, read->length(Story::Main)).at(0);
  hidden.hidden = false;
  read->applyCharacterFormat(Story::Main, read->cell(again, 2, 1).rowStart, read->cell(again, 2, 1).rowEnd, hidden);
  read->saveAs(path);
  EXPECT_EQ(docx::Package::Read(path).data("word/document.xml").find("<w:hidden"), std::string::npos);
  EXPECT_EQ(ShowText(Document::Open(path)->text(Story::Main, 0, read->length(Story::Main), shown)),
            "Before/r1c1#r1c2##r2c1#r2c2##r3c1#r3c2##/");
}

// Text saved and read again is the same text: the markup's own characters
// are escaped, tabs and breaks become their elements, and one-byte, Latin-1
// and wider characters go over as they are, alone or among the others.
TEST(WordRoundTrip, TextOfEveryKindReadsBackAsItWasWritten) {
  const std::vector<std::string> texts = {
      "plain words and digits 0123456789 ~!@#$%^*()_+{}|:\"?`-=[]\\;',./",
      "a<b>&c &amp; <w:t>",
      "tab\there, line\vbreak",
      "caf\xC3\xA9 \xC2\xA0 na\xC3\xAFve",
      "\xE6\x97\xA5\xE6\x9C\xAC and <\xE2\x82\xAC>",
      "\x7F at the end of ASCII",
  };
  const std::string folder = vorm::testing::NewFolder("text-kinds");
  for (const std::string& text : texts) {
    auto d = Document::New();
    d->insertText(Story::Main, 0, text);
    const std::string written = d->text(Story::Main, 0, d->length(Story::Main));
    d->saveAs(folder + "/text.docx");
    auto read = Document::Open(folder + "/text.docx");
    EXPECT_EQ(read->text(Story::Main, 0, read->length(Story::Main)), written) << ShowText(text);
  }
}
