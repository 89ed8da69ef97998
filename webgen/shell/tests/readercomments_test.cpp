// Readers' comments kept out of the page's tree: the markup kept for a block
// is what the tree's writer writes once the block is read; only readers'
// comments of the plain shape are set aside, and the first block of
// another shape ends the search; so are the paragraphs of text and
// readers' anchors that end the body, but the first; a page filled from
// its reduced copy is the page filled whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/win/webpagefiles.h"
#include "webgen/page/tests/pagefixture.h"
#include "webgen/shell/readercomments.h"
#include "webgen/wordhtml/wordhtml.h"

namespace vorm::webgen::testing {
namespace {

using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><head/><body><div class=\"Section1\"/>";
constexpr const char* kListStart = "<div\nstyle='mso-element:comment-list'><hr class=\"msocomoff\" align=\"left\"/>";
constexpr const char* kEnd = "</div></body></html>";

// A comment block as the word processor's page holds it once converted,
// with `inside` in place of the comment's text.
std::string Block(int number, const std::string& mark, const std::string& inside = "Check this line.") {
  const std::string n = std::to_string(number);
  return "<div\nstyle='mso-element:comment'><div id=\"_com_" + n +
         "\" class=\"msocomtxt\"><span style='mso-comment-author:&quot;Reader&quot;'><a name=\"_msocom_" + n +
         "\"></a></span><p\nclass=\"MsoCommentText\"><span class=\"MsoCommentReference\"><span "
         "style='font-size:8.0pt'><span style='mso-special-character:comment'>&#160;</span>" +
         mark + "</span></span>" + inside + "</p></div></div>";
}

// A paragraph of the body's text as the converted page holds it: `text`
// and the anchor of comment `number` with `mark`.
std::string Paragraph(int number, const std::string& mark, const std::string& text = "A remark") {
  const std::string n = std::to_string(number);
  return "<p\nclass=\"MsoNormal\">" + text +
         "<span class=\"MsoCommentReference\"><span style='font-size:8.0pt'><a "
         "style='mso-comment-reference:RD_" + n + "'>&#160;</a><a class=\"msocomanchor\" id=\"_anchor_" + n +
         "\" href=\"#_msocom_" + n + "\" name=\"_msoanchor_" + n + "\">" + mark +
         "</a><span style='mso-special-character:comment'>&#160;</span></span></span></p>";
}

class ReaderCommentsTest : public PageTest {
 protected:
  // What the tree's writer writes of `block` once the parser has read it.
  std::string WrittenByTheTree(const std::string& block) {
    LoadXml(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><body><div>") + block + "</div></body></html>");
    document_->save(_variant_t(path_.c_str()));
    const std::string saved = ReadFile(path_);
    const std::size_t start = saved.find("<body><div>") + 11;
    return saved.substr(start, saved.rfind("</div></body>") - start);
  }
};

TEST_F(ReaderCommentsTest, BlockMarkupIsWhatTheTreeWritesOfIt) {
  const std::vector<std::string> blocks = {
      Block(7, "[RD7]"),
      Block(8, "[RD8]", "a &amp; b &lt; c &gt; d &quot;e&quot; &apos;f&apos; &#x41;&#66; \xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80"),
      Block(9, "[RD9]", "line one\r\nline two\rline three\nline four &#13;&#10;end"),
      "<div style=\"mso-element:comment\"><span\ttitle='a\tb\nc\r\nd&#10;e&#9;f > g \" h' lang = \"x&quot;y'z\" >t</span ></div>",
      "<div style=\"mso-element:comment\"><a name=\"_msocom_3\"/><b/><i>x</i><sub>2</sub><em>e</em></div>",
  };
  for (const std::string& block : blocks) {
    SCOPED_TRACE(block);
    std::string markup;
    std::size_t at = 0;
    ASSERT_TRUE(PlainBlockMarkup(block, at, markup));
    EXPECT_EQ(at, block.size());
    EXPECT_EQ(markup, WrittenByTheTree(block));
  }
}

// The page [reader 1][block][reader 3]: where the block is a reader's of
// the plain shape, one run of all three; where it is not (a command, two
// paragraphs, no number, or markup of another shape), it stays, with a run
// on either side of it.
TEST_F(ReaderCommentsTest, OnlyReadersCommentsOfThePlainShapeAreSetAside) {
  struct Case {
    const char* what;
    std::string block;
    bool setAside;
  };
  const std::string two = Block(2, "[RD2]");
  const auto replaced = [&two](const std::string& from, const std::string& to) {
    std::string text = two;
    return text.replace(text.find(from), from.size(), to);
  };
  const Case cases[] = {
      {"a reader's comment", two, true},
      {"a reader's comment between blank lines", "\r\n\r\n" + two + "\n", true},
      {"a command", Block(2, "[DISPLAY2]"), false},
      {"a comment without a mark", Block(2, ""), false},
      {"two paragraphs", replaced("</p>", "</p><p class=\"MsoCommentText\">more</p>"), false},
      {"no number", replaced("_com_2", "com2"), false},
      {"a comment inside", replaced("Check", "<!-- x -->Check"), false},
      {"blank text between elements", replaced("</span></span>", "</span>\n</span>"), false},
      {"an entity of HTML", replaced("Check", "&nbsp;Check"), false},
      {"a line break element", replaced("Check", "<br/>Check"), false},
      {"a script attribute", replaced("<p\n", "<p onmouseover=\"x()\"\n"), false},
      {"blanks kept", replaced("<p\n", "<p xml:space=\"preserve\"\n"), false},
      {"a list paragraph", replaced("MsoCommentText", "MsoListParagraph"), false},
      {"a list style", replaced("font-size:8.0pt", "mso-list:l0 level1"), false},
      {"a hidden style", replaced("font-size:8.0pt", "display:none"), false},
      {"a generator style", replaced("font-size:8.0pt", "vorm_hidden"), false},
      {"a bookmark's style", replaced("font-size:8.0pt", "mso-bookmark:_Toc2"), false},
      {"a hidden style in capitals", replaced("font-size:8.0pt", "DISPLAY:NONE"), false},
      {"another bookmark", replaced("_msocom_2", "_Toc2"), false},
      {"bytes that are no UTF-8", replaced("Check", "\xC3("), false},
      {"a control character", replaced("Check", "\x01"), false},
      {"an attribute twice", replaced("class=\"msocomtxt\"", "class=\"msocomtxt\" class=\"msocomtxt\""), false},
      {"an end tag of another element", replaced("</p>", "</span>"), false},
  };
  const std::string one = Block(1, "[RD1]"), three = Block(3, "[RD3]");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string page = kHead + std::string(kListStart) + one + c.block + three + kEnd;
    const ReducedPage reduced = SetAsideReaderComments(page);
    const std::string text = ReducedText(reduced);
    EXPECT_EQ(text.find(one), std::string::npos);
    EXPECT_EQ(text.find(three), std::string::npos);
    EXPECT_EQ(text.find(c.block) != std::string::npos, !c.setAside);
    EXPECT_EQ(reduced.comments.runs.size(), c.setAside ? 1u : 2u);
    EXPECT_EQ(reduced.comments.numbers.size(), c.setAside ? 3u : 2u);
  }
  // Text between blocks stays between their runs.
  const std::string page = kHead + std::string(kListStart) + one + "x" + two + three + kEnd;
  const ReducedPage reduced = SetAsideReaderComments(page);  // parts of `page`
  EXPECT_EQ(ReducedText(reduced), kHead + std::string(kListStart) + "<?vorm-comments 0?>x<?vorm-comments 1?>" + kEnd);
}

// The body ends [Intro][remark 1][paragraph][remark 3]: where the paragraph
// holds only text and readers' anchors whose comments were set aside, the
// last three go with their anchors, and the first stays; where it does not,
// the search backwards stops at it, and the one paragraph after it stays.
TEST_F(ReaderCommentsTest, OnlyParagraphsOfTextAndReadersAnchorsEndingTheBodyAreSetAside) {
  struct Case {
    const char* what;
    std::string paragraph;
    std::size_t anchors;  // set aside
    std::string block2 = Block(2, "[RD2]");
  };
  const std::string two = Paragraph(2, "[RD2]");
  const auto replaced = [&two](const std::string& from, const std::string& to) {
    std::string text = two;
    return text.replace(text.find(from), from.size(), to);
  };
  const Case cases[] = {
      {"a reader's anchor", two, 3},
      {"text alone", "<p class=\"MsoNormal\">Plain <b>words</b> &amp; more</p>", 2},
      {"a mark that can mark a command", Paragraph(2, "[DISPLAY2]"), 0},
      {"an anchor whose comment stays in the page", two, 0, Block(2, "[DISPLAY2]")},
      {"a list paragraph", replaced("MsoNormal", "MsoListParagraph"), 0},
      {"a bookmark", replaced("A remark", "A <a name=\"_Toc2\"></a>remark"), 0},
      {"a link", replaced("A remark", "A <a href=\"http://x/\">remark</a>"), 0},
      {"a link on the paragraph", replaced("<p\n", "<p href=\"http://x/\"\n"), 0},
      {"a hidden style", replaced("font-size:8.0pt", "display:none"), 0},
      {"an id", replaced("<span class", "<span id=\"x\" class"), 0},
      {"an anchor of two numbers", replaced("#_msocom_2", "#_msocom_3"), 0},
      {"a comment inside", replaced("A remark", "A <!-- x -->remark"), 0},
      {"a picture", replaced("A remark", "A <img src=\"x.png\"/>remark"), 0},
      {"blanks after it", two + "\n", 0},
      {"a number twice", Paragraph(3, "[RD3]"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string intro = "<p class=\"MsoNormal\">Intro</p>", one = Paragraph(1, "[RD1]"), three = Paragraph(3, "[RD3]");
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><head/><body><div class=\"Section1\">" +
                             intro + one + c.paragraph + three + "</div>" + kListStart + Block(1, "[RD1]") + c.block2 +
                             Block(3, "[RD3]") + kEnd;
    const ReducedPage reduced = SetAsideReaderComments(page);
    const std::string text = ReducedText(reduced);
    EXPECT_EQ(reduced.comments.anchors.size(), c.anchors);
    EXPECT_NE(text.find(intro), std::string::npos);
    EXPECT_EQ(text.find(one) == std::string::npos, c.anchors > 0);
    EXPECT_EQ(text.find(three) == std::string::npos, c.anchors > 0);
    if (c.anchors > 0) EXPECT_NE(text.find(intro + "<?vorm-comments 0?></div>"), std::string::npos) << text;
  }
}

TEST_F(ReaderCommentsTest, PagesThatCannotBeReadApartAreLeftWhole) {
  const std::string blocks = Block(1, "[RD1]") + Block(2, "[RD2]");
  const std::string cases[] = {
      kHead + std::string("<div style='mso-element:comment'/>") + blocks + kEnd,  // no comment list
      kHead + std::string(kListStart) + Block(1, "[RD1]") + Block(1, "[RD1]") + kEnd,  // a number twice
      kHead + std::string(kListStart) + blocks + "<?vorm-comments 0?>" + kEnd,
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<html><body>" + std::string(kListStart) + blocks + kEnd,
      "<!DOCTYPE html [<!ATTLIST span lang CDATA \"x\">]>\n<html><body>" + std::string(kListStart) + blocks + kEnd,
  };
  for (const std::string& page : cases) {
    SCOPED_TRACE(page);
    const ReducedPage reduced = SetAsideReaderComments(page);
    EXPECT_TRUE(reduced.comments.empty());
    EXPECT_EQ(ReducedText(reduced), page);
  }
}

// The tree read from the working copy, filled and saved to it, the page
// written from it: byte for byte the page the whole tree gives, filled,
// for the word processor's page (its remarks after the last command set
// aside with their anchors, but the first) and for one with blank lines
// between its comments and a reader's comment of another shape among them.
TEST_F(ReaderCommentsTest, APageFilledFromItsCopyIsThePageFilledWhole) {
  const std::string converted =
      ReadFile(LoadTemplate(std::string("{OPEN|") + kOpenStore + "}Stock\r{RD|Check this, & that}First\r{RD|Second <one>}Second\r" +
                            RepeatedSection(std::string("{DISPLAY|") + kTitle + "}<r.Title>") +
                            "\r{RD|Last}End\r{RD|One more}More\rPlain words\r{RD|Again}Again {RD|Twice}twice"));
  std::string spaced = converted;
  const std::string between = "</div></div><div\nstyle='mso-element:comment'>";
  for (std::size_t at = spaced.find(between); at != std::string::npos; at = spaced.find(between, at + 1))
    spaced.insert(at + 12, "\r\n\r\n");
  spaced.insert(spaced.find("Second &lt;one&gt;"), "<!-- not plain -->");
  const struct {
    const std::string& page;
    std::size_t setAside;
    std::size_t anchorsSetAside;
  } pages[] = {{converted, 6, 3}, {spaced, 5, 3}};
  for (const auto& [page, setAside, anchorsSetAside] : pages) {
    const std::string folder = vorm::testing::NewFolder("readercomments");
    int error = 0;
    const std::string working = vorm::win::MakeWorkingPage(folder + "/page.htm", error);
    ASSERT_FALSE(working.empty()) << error;
    WriteFile(working, page);
    path_ = folder + "/whole.htm";
    WriteFile(path_, page);
    Reload();
    BuildAndGenerate();
    const std::string whole = ReadFile(path_);
    EXPECT_NE(whole.find("Beta"), std::string::npos);

    ReducedCopy copy;
    ASSERT_TRUE(copy.make(working));
    EXPECT_EQ(copy.numbers().size(), setAside);
    EXPECT_EQ(copy.anchors().size(), anchorsSetAside);
    path_ = copy.path();
    Reload();
    BuildAndGenerate();
    EXPECT_LT(ReadFile(copy.path()).size(), whole.size());
    ASSERT_EQ(copy.putBack(working), 0);
    EXPECT_EQ(ReadFile(working), whole);

    // A copy that lost an instruction is not put back: the page stays.
    std::string saved = ReadFile(copy.path());
    saved.erase(saved.find("<?vorm-comments 0?>"), 19);
    WriteFile(copy.path(), saved);
    WriteFile(working, "earlier");
    EXPECT_EQ(copy.putBack(working), EINVAL);
    EXPECT_EQ(ReadFile(working), "earlier");
    const std::string copyPath = copy.path();
    copy.drop();
    EXPECT_FALSE(std::filesystem::exists(copyPath));
    vorm::win::DropWorkingPage(working);
  }
}

}  // namespace
}  // namespace vorm::webgen::testing
