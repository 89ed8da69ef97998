// DISPLAY values of formatted text: the domain answers the name of an HTML
// file, whose body goes into the span without what would run or load, and
// whose pictures are copied into the page's picture folder. Pictures
// outside the file's folder are not taken, a copy that fails is reported,
// and only the copied pictures of a temporary folder are removed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "domains/domain.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/browser_html.h"
#include "platform/testsupport/test_folders.h"
#include "webgen/page/tests/pagefixture.h"
#include "webgen/wordhtml/wordhtml.h"

namespace fs = std::filesystem;

namespace vorm::webgen::testing {
namespace {

// A note: one HTML file, its formatted text.
using NoteObject = vorm::testing::PathObject;

VormObject MakeNote(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments) {
  status = OkStatus();
  return VormObject(NoteObject(cls, arguments.Length() > 0 ? arguments.ItemAt(0)->toString() : VormString()));
}

VormValue FormattedTextOf(VormAbstractObject& object, VormStatus& status) {
  status = OkStatus();
  return VormValue(static_cast<NoteObject&>(object).path(), false);
}

class NotesDomain : public VormStandardDomain {
 public:
  explicit NotesDomain(VormStatus& status) : VormStandardDomain(status, "Notes") {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    arguments.Append(VormAttribute("Filename", VormValue::Filename, VormClass::undefinedClass()));
    const VormClass note = addClass("Note", arguments, KQ_TUnboundedCollection<VormClass>(), MakeNote);
    addAttribute("FormattedText", note, VormValue::String, FormattedTextOf);
  }
};

// A folder of the system's temporary folder, as a domain writes its texts
// there; named after the process too, since the tests of this program run in
// processes of their own side by side and each counts its folders from 1.
fs::path NotesInTemporaryFolder() {
  const std::string name = fs::path(::vorm::testing::NewFolder("notes")).filename().string();
  return fs::temp_directory_path() / ("vorm-" + std::to_string(::getpid()) + "-" + name);
}

using FormattedTextTest = PageTest;

TEST_F(FormattedTextTest, TheTextAndItsPicturesComeIntoThePage) {
  VormStatus status;
  new NotesDomain(status);
  const fs::path notes = NotesInTemporaryFolder();
  fs::create_directories(notes / "inner");
  ::vorm::testing::WriteFile((notes / "inner" / "pic.png").string(), "png");
  ::vorm::testing::WriteFile((notes / "outside.png").string(), "secret");
  ::vorm::testing::WriteFile((notes / "inner" / "keep.txt").string(), "keep");
  const std::string note = ::vorm::testing::WriteFile(
      (notes / "inner" / "note.htm").string(),
      "<html><body><p>Rich <b>text</b></p><img src=\"pic.png\"/><img src=\"../outside.png\"/>"
      "<img src=\"missing.png\"/></body></html>");

  LoadTemplate("{OPEN|C:n:Notes:Note:Filename=^S" + note + "}Note: {DISPLAY|F:n:Notes:Note::FormattedText:SAAA:}<n.FormattedText>");
  BuildAndGenerate();

  EXPECT_EQ(VisibleText(Body()), "Note: Rich text");
  const std::string folder = fs::path(path_).parent_path() / "page_files";
  const std::vector<NodePtr> images = Nodes("//img");
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(Attribute(images[0], "src").value_or(""), "./page_files/newpic.png");
  EXPECT_EQ(::vorm::testing::ReadFile(folder + "/newpic.png"), "png");
  // Outside its folder: not copied, nor loaded from there by the page, reported.
  EXPECT_FALSE(Attribute(images[1], "src"));
  EXPECT_FALSE(fs::exists(folder + "/newoutside.png"));
  ASSERT_EQ(report_.records.size(), 2u);
  EXPECT_NE(report_.records[0].find("../outside.png"), std::string::npos) << report_.records[0];
  // A copy that fails is reported.
  EXPECT_NE(report_.records[1].find("missing.png"), std::string::npos) << report_.records[1];
  // Of the temporary folder only the copied picture went, not the folder
  // with the other files in it (on purpose: they are not ours to drop).
  EXPECT_FALSE(fs::exists(notes / "inner" / "pic.png"));
  EXPECT_TRUE(fs::exists(notes / "inner" / "keep.txt"));
  EXPECT_TRUE(fs::exists(note));
  EXPECT_TRUE(fs::exists(notes / "outside.png"));
  fs::remove_all(notes);
}

// Pictures of one name in two texts, and in two folders of one text, are
// each copied under a name of its own: every picture shows, none takes
// another's place, also when the page is generated again where it stands;
// and a file the user put into the page's folder stays.
TEST_F(FormattedTextTest, PicturesOfOneNameEachKeepTheirOwnCopy) {
  VormStatus status;
  new NotesDomain(status);
  const std::string notes = ::vorm::testing::NewFolder("charts");
  // The pictures, as a domain writes them for each generation (the test's
  // folders are in the temporary folder, whose copied pictures go).
  const auto writeCharts = [&] {
    for (const char* folder : {"/first", "/second/a", "/second/b"})
      ::vorm::testing::WriteFile(notes + folder + "/chart.png", std::string("chart of ") + (folder + 1));
  };
  const std::string first = ::vorm::testing::WriteFile(notes + "/first/note.htm", "<html><body><img src=\"chart.png\"/></body></html>");
  const std::string second = ::vorm::testing::WriteFile(
      notes + "/second/note.htm", "<html><body><img src=\"a/chart.png\"/><img src=\"b/chart.png\"/></body></html>");
  LoadTemplate("{OPEN|C:n:Notes:Note:Filename=^S" + first + "}One: {DISPLAY|F:n:Notes:Note::FormattedText:SAAA:}<n.FormattedText> " +
               "{OPEN|C:m:Notes:Note:Filename=^S" + second + "}Two: {DISPLAY|F:m:Notes:Note::FormattedText:SAAA:}<m.FormattedText>");
  const std::string folder = fs::path(path_).parent_path() / "page_files";
  ::vorm::testing::WriteFile(folder + "/mine.txt", "the user's");
  BuildSpans();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("generation " + std::to_string(run));
    writeCharts();
    Generate();
    const std::vector<NodePtr> images = Nodes("//img");
    ASSERT_EQ(images.size(), 3u);
    std::set<std::string> sources;
    const char* const shown[] = {"chart of first", "chart of second/a", "chart of second/b"};
    for (size_t i = 0; i < images.size(); ++i) {
      const std::string src = Attribute(images[i], "src").value_or("");
      ASSERT_EQ(src.rfind("./page_files/", 0), 0u) << src;
      EXPECT_EQ(::vorm::testing::ReadFile(folder + src.substr(std::string("./page_files").size())), shown[i]) << src;
      sources.insert(src);
    }
    EXPECT_EQ(sources.size(), 3u);
    EXPECT_TRUE(report_.records.empty()) << report_.records.front();
  }
  EXPECT_EQ(::vorm::testing::ReadFile(folder + "/mine.txt"), "the user's");
}

// The formatted text comes from a data source: what would run or load in
// the page goes, by the rules the report's HTML values follow; its text,
// formatting, ordinary links and pictures stay.
TEST_F(FormattedTextTest, WhatWouldRunOrLoadStaysOutOfThePage) {
  VormStatus status;
  new NotesDomain(status);
  const fs::path notes = NotesInTemporaryFolder();
  fs::create_directories(notes);
  ::vorm::testing::WriteFile((notes / "pic.png").string(), "png");
  const std::string note = ::vorm::testing::WriteFile(
      (notes / "note.htm").string(),
      "<html><head><script>alert('head')</script></head><body onload=\"alert('body')\">"
      "<p onclick=\"alert('p')\" style=\"color:red\">Safe <b>bold</b> <a href=\"javascript:alert('link')\">bad</a> "
      "<a href=\" JaVa&#9;ScRiPt:alert('tab')\">tab</a> <a href=\"http://example.org/\">good</a></p>"
      "<script>alert('script')</script><iframe src=\"http://evil.example/\"/>"
      "<div style=\"background:url(http://evil.example/x.png)\">styled</div>"
      "<img src=\"pic.png\" onerror=\"alert('img')\"/><img src=\"//evil.example/pixel.gif\"/>"
      "<object data=\"http://evil.example/x.swf\"/><form action=\"http://evil.example/\"><input value=\"x\"/></form>"
      "<?evil alert('pi')?><svg onload=\"alert('svg')\"/></body></html>");

  LoadTemplate("{OPEN|C:n:Notes:Note:Filename=^S" + note + "}Note: {DISPLAY|F:n:Notes:Note::FormattedText:SAAA:}<n.FormattedText>");
  BuildAndGenerate();

  EXPECT_EQ(VisibleText(Body()), "Note: Safe boldbadtabgoodstyled");
  const std::string page = ::vorm::testing::ReadFile(path_);
  for (const char* gone : {"alert", "evil", "script", "iframe", "object", "form", "input", "svg", "onerror"})
    EXPECT_EQ(page.find(gone), std::string::npos) << gone << " in " << page;
  EXPECT_EQ(Texts("//a/@href"), "http://example.org/");
  EXPECT_EQ(Texts("//p[b]/@style"), "color:red");
  const std::vector<NodePtr> images = Nodes("//img");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(Attribute(images[0], "src").value_or(""), "./page_files/newpic.png");
  EXPECT_FALSE(Attribute(images[1], "src"));
  fs::remove_all(notes);
}

// The page is judged as a browser reads it, not as it was read to be made
// safe: a hostile text (raw-text elements, comments and CDATA sections a
// browser ends elsewhere, name-space confusion, schemes written with
// entities) adds nothing to the page that runs, loads or hides markup.
// What the template's page holds of its own is found in a page with a
// plain text too, and only what a hostile text adds counts.
class HostileTextTest : public FormattedTextTest {
 protected:
  void SetUp() override {
    FormattedTextTest::SetUp();
    VormStatus status;
    new NotesDomain(status);
    notes_ = NotesInTemporaryFolder();
    fs::create_directories(notes_);
    note_ = (notes_ / "note.htm").string();
    plain_ = Findings("<html><body><p>plain</p></body></html>");
    ASSERT_TRUE(generation_.isOk());
  }
  void TearDown() override {
    fs::remove_all(notes_);
    FormattedTextTest::TearDown();
  }

  // What a browser finds in the page filled with a text of this file content.
  std::vector<std::string> Findings(const std::string& content) {
    ::vorm::testing::WriteFile(note_, content);
    LoadTemplate("{OPEN|C:n:Notes:Note:Filename=^S" + note_ +
                 "}Note: {DISPLAY|F:n:Notes:Note::FormattedText:SAAA:}<n.FormattedText>");
    BuildAndGenerate();
    return ::vorm::testing::JudgeAsBrowser(::vorm::testing::ReadFile(path_), {/*pictures=*/true}).findings;
  }
  // What the text added to the findings of the page with a plain text.
  std::string Added(std::vector<std::string> found) const {
    for (const std::string& own : plain_) {
      const auto at = std::find(found.begin(), found.end(), own);
      if (at != found.end()) found.erase(at);
    }
    std::string text;
    for (const std::string& each : found) text += each + "\n";
    return text;
  }

  fs::path notes_;
  std::string note_;
  std::vector<std::string> plain_;
};

TEST_F(HostileTextTest, AHostileTextAddsNothingABrowserWouldRun) {
  for (const std::string& value : ::vorm::testing::HostileXhtmlValues()) {
    const std::string found = Added(Findings("<html><body>" + value + "</body></html>"));
    // Read as XML, so made safe and put into the page.
    EXPECT_TRUE(generation_.isOk()) << value << ": " << generation_.getText().str();
    EXPECT_EQ(found, "") << value;
  }
  // A CDATA section's text stays, as text.
  EXPECT_EQ(Added(Findings("<html><body><p>x<![CDATA[ <b>a</b> & b ]]></p></body></html>")), "");
  EXPECT_EQ(VisibleText(Body()), "Note: x <b>a</b> & b ");
  // The markers a text converted from Word's HTML holds stay for the
  // page's last pass (an empty paragraph keeps its line); any other
  // comment goes.
  Findings("<html><body><p><!-- nbsp=\"True\"--></p><p>a<o:p xmlns:o=\"urn:o\"><!--nbsp;--></o:p></p>"
           "<!--nbsp; --><!--x--></body></html>");
  const std::string page = ::vorm::testing::ReadFile(path_);
  EXPECT_NE(page.find("<p><!-- nbsp=\"True\"--></p>"), std::string::npos) << page;
  EXPECT_NE(page.find("<!--nbsp;--></o:p>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<!--nbsp; -->"), std::string::npos) << page;
  EXPECT_EQ(page.find("<!--x-->"), std::string::npos) << page;
}

// A text that is no XML is read as the generator reads Word's HTML:
// converted first, then made safe.
TEST_F(HostileTextTest, AHostileTextOfWordsHtmlAddsNothingABrowserWouldRun) {
  for (const std::string& value : ::vorm::testing::HostileHtmlValues())
    EXPECT_EQ(Added(Findings(ConvertWordHtmlText("<html><body>" + value + "</body></html>", true))), "") << value;
}

// The value of a formatted text names its file: a DISPLAY whose modifier
// changes letter case or blanks still reads the file the value names.
TEST_F(FormattedTextTest, AModifierDoesNotChangeTheFileAFormattedTextIsReadFrom) {
  VormStatus status;
  new NotesDomain(status);
  const fs::path notes = NotesInTemporaryFolder();
  fs::create_directories(notes / "notes-5");
  const std::string note = ::vorm::testing::WriteFile((notes / "notes-5" / "my_note.htm").string(),
                                                      "<html><body><p>Rich <b>text</b></p></body></html>");
  for (const char* modifier : {"SUAA", "SLAA", "SANA", "SCNP"}) {
    SCOPED_TRACE(modifier);
    LoadTemplate("{OPEN|C:n:Notes:Note:Filename=^S" + note + "}Note: {DISPLAY|F:n:Notes:Note::FormattedText:" +
                 modifier + ":}<n.FormattedText>");
    BuildAndGenerate();
    EXPECT_EQ(VisibleText(Body()), "Note: Rich text");
    EXPECT_TRUE(report_.records.empty()) << report_.records.front();
  }
  fs::remove_all(notes);
}

// A formatted text may be a generated page's content, with the marks of
// paragraphs cut apart: they stay out of the page with the other attributes
// of ours, and its paragraphs show as they stand. (The page joins only the
// cut paragraphs it finds before its walk.)
TEST_F(FormattedTextTest, AFormattedTextBringsNoMarksOfCutParagraphs) {
  VormStatus status;
  new NotesDomain(status);
  const fs::path notes = NotesInTemporaryFolder();
  fs::create_directories(notes);
  const std::string note = ::vorm::testing::WriteFile(
      (notes / "note.htm").string(), "<html><body><p VormRunsOn=\"1\">Rich </p><p VormGoesOn=\"1\">text</p></body></html>");
  LoadTemplate("{OPEN|C:n:Notes:Note:Filename=^S" + note + "}Note: {DISPLAY|F:n:Notes:Note::FormattedText:SAAA:}<n.FormattedText>");
  BuildAndGenerate();
  EXPECT_TRUE(Nodes("//*[@VormRunsOn or @VormGoesOn or @VormJoined]").empty());
  EXPECT_EQ(VisibleText(Body()), "Note: Rich text");
  fs::remove_all(notes);
}

}  // namespace
}  // namespace vorm::webgen::testing
