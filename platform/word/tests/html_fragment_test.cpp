// Reading HTML into a range: what text, marks and formatting arrive at
// which positions, and bad input refused with the document unchanged.
#include <gtest/gtest.h>

#include "platform/word/html/html_fragment.h"
#include "platform/word/model/document.h"

using namespace vorm::word;

namespace {

// Main story text with paragraph marks as "/", line breaks as "{L}", tabs as "{T}".
std::string Shown(const std::string& text) {
  std::string out;
  // Working byte by byte is enough here: the three marks are single ASCII bytes, which cannot
  // occur inside a UTF-8 multi-byte character, so a bullet or an accented letter passes through
  // whole.
  for (char c : text) {
    if (c == '\r') out += "/";
    else if (c == '\v') out += "{L}";
    else if (c == '\t') out += "{T}";
    else out += c;
  }
  return out;
}

// The range runs to the story's full length, so the closing paragraph mark shows as well: a
// document holding just "AB" reads "AB/".
std::string Main(const Document& d) { return Shown(d.text(Story::Main, 0, d.length(Story::Main))); }

}  // namespace

// Pins down where text, breaks, tabs and paragraph marks land. Blanks collapse except in pre,
// block elements end in a paragraph mark, and list numbers arrive as plain text followed by a tab.
TEST(WordHtmlFragment, TextArrivesAtItsPosition) {
  struct Case {
    const char* html;
    const char* main;  // "AB/" with the HTML read in between A and B
  } cases[] = {
      {"plain <b>bold</b> text", "Aplain bold textB/"},
      {"  lots   of\n\tspace  ", "Alots of spaceB/"},
      {"<p>one</p><p>two</p>", "Aone/two/B/"},
      {"<p>one</p>tail", "Aone/tailB/"},
      {"<div><p>nested</p></div><h2>head</h2>", "Anested/head/B/"},
      {"a<br>b<br/> c", "Aa{L}b{L}cB/"},
      {"<pre>a  b\nc</pre>", "Aa  b{L}c/B/"},
      {"<ul><li>x</li><li>y<ul><li>z</li></ul></li></ul>", "A\u2022{T}x/\u2022{T}y/{T}\u2022{T}z/B/"},
      {"<ol start=3><li>x</li><li value=9>y</li></ol><ol type=a><li>p</li><li>q</li></ol><ol type=I><li>r</li></ol>",
       "A3.{T}x/9.{T}y/a.{T}p/b.{T}q/I.{T}r/B/"},
      {"<foo>kept</foo> <bar>too</bar>", "Akept tooB/"},
      {"<script>var x;</script><style>p{}</style>y", "AyB/"},
      {"&amp;&lt;&gt;&nbsp;&eacute;", "A&<>\u00A0\u00E9B/"},
      {"<html><head><title>T</title></head><body><p>x</p></body></html>", "Ax/B/"},
      {"<html><body></body></html>", "AB/"},
      {"<!-- just a comment -->", "AB/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    // A new document for each case keeps position 1 between A and B.
    auto doc = Document::New();
    doc->insertText(Story::Main, 0, "AB");
    const int32_t n = InsertHtml(*doc, Story::Main, 1, c.html);
    EXPECT_EQ(Main(*doc), c.main);
    // The return value counts the characters added. "AB" with its closing mark makes 3, so "plain
    // bold text" leaves a length of 18 and must return 15.
    EXPECT_EQ(n, doc->length(Story::Main) - 3);
  }
}

TEST(WordHtmlFragment, FormattingComesFromTagsAndStyles) {
  auto doc = Document::New();
  // One visible letter for each way of formatting, so that a letter's index in "BSIEUFCPxnp" is
  // also its position in the document.
  const std::string html =
      "<b>B</b><strong>S</strong><i>I</i><em>E</em><u>U</u>"
      "<font face='Arial, sans-serif' size=5 color=red>F</font>"
      "<span style=\"font-family:'Courier New';font-size:14pt;color:#00ff00;font-weight:700\">C</span>"
      "<span style='font-size:16px;color:rgb(0,0,255);text-decoration:underline;font-style:italic'>P</span>"
      "<b>x<span style='font-weight:normal'>n</span></b>p";
  ASSERT_EQ(InsertHtml(*doc, Story::Main, 0, html), 11);
  EXPECT_EQ(doc->text(Story::Main, 0, 11), "BSIEUFCPxnp");
  // A range of one character keeps neighbouring formats from mixing into the answer.
  auto at = [&](int32_t p) { return doc->characterFormat(Story::Main, p, p + 1); };
  const CharacterFormat plain = at(10);
  EXPECT_EQ(at(0).bold, true);
  EXPECT_EQ(at(1).bold, true);
  EXPECT_EQ(at(2).italic, true);
  EXPECT_EQ(at(3).italic, true);
  EXPECT_EQ(at(4).underline, 1);
  // Of the list of faces only the first name is taken.
  EXPECT_EQ(at(5).name, "Arial");
  // The font tag's size 5 is a step on HTML's scale and arrives as 18 points.
  EXPECT_EQ(at(5).size, 18.0f);
  // Colours hold red in the lowest byte, so HTML's red, FF0000, arrives as 0x0000FF and blue below
  // as 0xFF0000. Green reads the same in both orders and shows nothing about it.
  EXPECT_EQ(at(5).color, 0x0000FF);
  EXPECT_EQ(at(6).name, "Courier New");
  EXPECT_EQ(at(6).size, 14.0f);
  EXPECT_EQ(at(6).color, 0x00FF00);
  EXPECT_EQ(at(6).bold, true);
  // Pixels turn into points at 96 to the inch: 16 * 72 / 96 = 12.
  EXPECT_EQ(at(7).size, 12.0f);
  EXPECT_EQ(at(7).color, 0xFF0000);
  EXPECT_EQ(at(7).underline, 1);
  EXPECT_EQ(at(7).italic, true);
  EXPECT_EQ(at(8).bold, true);
  // The inner span's normal weight must win over the b element around it, so bold is explicitly
  // false here.
  EXPECT_EQ(at(9).bold, false);
  // Text without formatting of its own takes the document's.
  EXPECT_EQ(plain.bold, false);
  EXPECT_EQ(plain.name, doc->defaultCharacterFormat().name);
  EXPECT_EQ(plain.size, doc->defaultCharacterFormat().size);
}

TEST(WordHtmlFragment, LinksBecomeHyperlinkFields) {
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "[]");
  InsertHtml(*doc, Story::Main, 1,
             "see <a href='http://example.com/a b#part'>this <b>page</b></a>, <a href='#top'>top</a>"
             " and <a href='x\" \\o \"tip'>odd</a><a name=anchor>no link</a>");
  // The text read back holds the fields' results without their codes.
  EXPECT_EQ(doc->text(Story::Main, 0, doc->length(Story::Main)), "[see this page, top and oddno link]\r");
  // Four a elements go in, but the one with just a name has no address and makes no field.
  ASSERT_EQ(doc->fieldCount(Story::Main), 3);
  const FieldInfo first = doc->field(doc->fieldAt(Story::Main, 1));
  EXPECT_EQ(first.type, Document::FieldTypeOf(" HYPERLINK "));
  // The address is cut at '#': what stands before it is the field's argument, what follows goes
  // into the \l switch. The blank in the address stays, as the argument is quoted.
  EXPECT_EQ(first.code, " HYPERLINK \"http://example.com/a b\" \\l \"part\" ");
  EXPECT_EQ(first.result, "this page");
  EXPECT_EQ(doc->characterFormat(Story::Main, first.resultStart, first.resultEnd).underline, 1);
  // The last four characters of the result are "page", the part inside the b element.
  EXPECT_EQ(doc->characterFormat(Story::Main, first.resultEnd - 4, first.resultEnd).bold, true);
  // With nothing before the '#' there is no address argument, just the \l switch.
  EXPECT_EQ(doc->field(doc->fieldAt(Story::Main, 2)).code, " HYPERLINK \\l \"top\" ");
  // A quote in the address cannot end the argument and add switches.
  EXPECT_EQ(doc->field(doc->fieldAt(Story::Main, 3)).code, " HYPERLINK \"x%22 \\o %22tip\" ");
}

TEST(WordHtmlFragment, TablesBecomeTablesWithTheirCells) {
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "before after");
  // Position 7 lies between the blank and "after", in the middle of a paragraph, so the table has
  // to split that paragraph.
  const int32_t n = InsertHtml(*doc, Story::Main, 7,
                               "<table><caption>cap</caption><thead><tr><th>h1</th><th>h2</th></tr></thead>"
                               "<tbody><tr><td>a</td><td>b<p>c</p></td></tr><tr><td>only</td></tr></tbody></table>");
  EXPECT_GT(n, 0);
  auto tables = doc->tablesIn(Story::Main, 0, doc->length(Story::Main));
  ASSERT_EQ(tables.size(), 1u);
  const TableInfo t = doc->table(tables[0]);
  EXPECT_EQ(t.rows, 3);
  // The widest row sets the column count. The last row brings one cell and is filled up with an
  // empty one, checked below as cell (3, 2).
  EXPECT_EQ(t.columns, 2);
  auto cell = [&](int r, int c) {
    const CellInfo ci = doc->cell(t.id, r, c);
    return Shown(doc->text(Story::Main, ci.start, ci.end));
  };
  EXPECT_EQ(cell(1, 1), "h1");
  EXPECT_EQ(cell(1, 2), "h2");
  EXPECT_EQ(cell(2, 1), "a");
  // The p starts a paragraph of its own after "b", but its end adds no mark, because the cell's
  // end closes it.
  EXPECT_EQ(cell(2, 2), "b/c");
  EXPECT_EQ(cell(3, 1), "only");
  EXPECT_EQ(cell(3, 2), "");
  const CellInfo head = doc->cell(t.id, 1, 1);
  EXPECT_EQ(doc->characterFormat(Story::Main, head.start, head.end).bold, true);
  // The table stands in paragraphs of its own: caption before it, the rest of the line after it.
  EXPECT_EQ(Shown(doc->text(Story::Main, 0, t.start)), "before cap/");
  EXPECT_EQ(Shown(doc->text(Story::Main, t.end, doc->length(Story::Main))), "after/");
}

TEST(WordHtmlFragment, HtmlGoesIntoCellsAndComments) {
  auto doc = Document::New();
  const ObjectId t = doc->addTable(Story::Main, 0, 1, 2);
  InsertHtml(*doc, Story::Main, doc->cell(t, 1, 2).start, "<p>x</p><p><i>y</i></p>");
  // The cell is looked up again because the insertion moved its end. The paragraph the cell had
  // before stays behind "y", which explains the closing mark in "x/y/".
  const CellInfo c = doc->cell(t, 1, 2);
  EXPECT_EQ(Shown(doc->text(Story::Main, c.start, c.end)), "x/y/");
  doc->insertText(Story::Main, doc->length(Story::Main) - 1, "text");
  const ObjectId id = doc->addComment(0, 0, "note", "A", "N");
  const CommentInfo before = doc->comment(id);
  // "-bold" is 5 characters. Inserting at the comment's textEnd must extend the comment, so its
  // range is read again afterwards.
  EXPECT_EQ(InsertHtml(*doc, Story::Comments, before.textEnd, "-<b>bold</b>"), 5);
  const CommentInfo after = doc->comment(id);
  EXPECT_EQ(doc->text(Story::Comments, after.textStart, after.textEnd), "note-bold");
  EXPECT_EQ(doc->characterFormat(Story::Comments, after.textEnd - 4, after.textEnd).bold, true);
}

TEST(WordHtmlFragment, CharsetTheHtmlDeclaresIsRead) {
  auto doc = Document::New();
  InsertHtml(*doc, Story::Main, 0,
             "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1252\"></head>"
             "<body>caf\xE9 \x80</body></html>");
  // Byte E9 is é and byte 80 the euro sign in windows-1252; they come back as the UTF-8 sequences
  // C3 A9 and E2 82 AC. Without the declaration such bytes are refused, as the next test shows.
  EXPECT_EQ(doc->text(Story::Main, 0, doc->length(Story::Main)), "caf\xC3\xA9 \xE2\x82\xAC\r");
}

TEST(WordHtmlFragment, BadHtmlIsRefusedAndTheDocumentStaysAsItWas) {
  struct Case {
    const char* what;
    std::string html;
  } cases[] = {
      {"empty", ""},
      {"blank", " \r\n\t "},
      {"bytes that are not UTF-8", "<p>ok</p>\xFF\xFE<p>after</p>"},
      {"control character", "<p>a\x01" "b</p>"},
      {"unterminated comment", "<p>x</p><!-- never closed <p>y</p>"},
      {"unterminated attribute", "<p title=\"x>y</p><p>z</p>"},
  };
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "kept");
  // Taken after the setup, so the comparison at the end covers the refusals alone.
  const uint64_t changes = doc->changeCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      InsertHtml(*doc, Story::Main, 2, c.html);
      // ADD_FAILURE rather than FAIL, so that the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::BadFile);
      EXPECT_NE(std::string(e.what()).find("HTML"), std::string::npos) << e.what();
    }
  }
  // "kept" and its mark make 5 characters, so position 99 lies outside the story and is refused
  // even with good HTML.
  EXPECT_THROW(InsertHtml(*doc, Story::Main, 99, "<p>x</p>"), WordError);
  EXPECT_EQ(doc->changeCount(), changes);
  EXPECT_EQ(doc->text(Story::Main, 0, doc->length(Story::Main)), "kept\r");
  // Sloppy but readable HTML is taken as a browser would take it.
  EXPECT_EQ(InsertHtml(*doc, Story::Main, 4, "<p>a & b <b><i>x</b></i></span>"), 8);
  // Two marks at the end: one from the inserted p, counted in the 8 above ("a & b x" is 7), and
  // the document's own.
  EXPECT_EQ(Main(*doc), "kepta & b x//");
}
