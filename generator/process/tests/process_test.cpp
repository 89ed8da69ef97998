// The document process over documents in generated form on the Shop test
// domain: what it lists as changed, added and deleted, where it refuses to
// start, LIMIT regions, errors of single commands, cancelling, and what it
// gives back when a step fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/wordoperation.h"
#include "domains/object.h"
#include "generator/core/tests/generatortest.h"
#include "generator/process/documentprocess.h"
#include "generator/process/tests/processsupport.h"
#include "platform/com/comdef.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"

namespace gentest {
namespace {

using namespace vorm::generator;

constexpr const char* kOpen = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>";
constexpr const char* kRepeat = "R:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
constexpr const char* kTitle = "F:r:Shop:Thing::Title:SUAA:";

// A LINK section over the object with the title text shown.
std::string Section(const std::string& image, const std::string& shown) {
  return "<LINK|" + image + ">Item <DISPLAY|" + kTitle + ">" + shown + "<ENDDISP|" + kTitle + ">\r<ENDLINK|" + image +
         ">";
}

// The generated form of a MASTER section over the store's stock.
std::string Generated(const std::string& sections, const std::string& after = "End\r") {
  return std::string("Stock") + kOpen + "\r<MASTER|" + kMaster + ">" + sections + "<REPEAT|" + kRepeat +
         ">Item <DISPLAY|" + kTitle + ">title<ENDDISP|" + kTitle + ">\r<ENDREP|" + kRepeat + "><ENDMAST|" +
         kMaster + ">" + after;
}

class RecordingUpdates : public VormUpgradeReport {
 public:
  explicit RecordingUpdates(std::vector<std::string>& lines) : lines_(lines) {}
  VormStatus changed(VormFieldElement& element, const VormString& newText, const VormObject&) override {
    lines_.push_back("changed " + element.valueText().str() + " -> " + newText.str());
    return OkStatus();
  }
  VormStatus added(const VormObject& object) override {
    VormStatus status;
    lines_.push_back("added " + object.writeImage(status).str());
    return OkStatus();
  }
  VormStatus deleted(VormAbstractVormElement& element) override {
    VormStatus status;
    lines_.push_back("deleted " + static_cast<VormNodeElement&>(element).getCommandText(status).str());
    return OkStatus();
  }

 private:
  std::vector<std::string>& lines_;
};

// Error lines as "<message> <status code>", notes as "note <message>".
class RecordingErrors : public VormMessageReport {
 public:
  explicit RecordingErrors(std::vector<std::string>& lines) : lines_(lines) {}
  void writeStatus(const VormStatus& status, const VormString& name) override { add(status, name); }
  void writeNodeStatus(const VormStatus& status, const VormString& name, VormAbstractVormElement&) override {
    add(status, name);
  }
  void writeElementStatus(const VormStatus& status, const VormString& name, VormElement&) override {
    add(status, name);
  }
  void writeNodeMessage(const VormString& name, VormAbstractVormElement&) override {
    lines_.push_back("note " + name.str());
  }
  void markError(const VormStatus& status, const VormString& name, int, bool) override { add(status, name); }

 private:
  void add(const VormStatus& status, const VormString& name) {
    lines_.push_back(name.str() + " " + std::to_string(status.getCode()));
  }
  std::vector<std::string>& lines_;
};

class ProcessTest : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    LoadGeneratorMessageTexts();
  }
  // Builds the document, saved, and runs a process over the element: the
  // whole document, or the command whose mark has these initials.
  template <typename Process = VormDocumentProcess>
  VormStatus Run(const std::string& layout, const std::string& initials = "", ProgressWindow* window = nullptr) {
    Build(layout);
    return RunBuilt<Process>(initials.empty() ? -1 : PositionIn(layout, "<" + initials + "|"), window);
  }
  // The same over the document as it stands: the whole document, or the
  // command whose mark stands at `at`.
  template <typename Process = VormDocumentProcess>
  VormStatus RunBuilt(int at = -1, ProgressWindow* window = nullptr) {
    const std::string folder = vorm::testing::NewFolder("process");
    _variant_t name((folder + "/Stock.docx").c_str());
    app->GetActiveDocument()->SaveAs(&name);
    ResetDocumentMap();
    before = MainText();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    EXPECT_TRUE(status.isOk());
    Select(at < 0 ? 0 : at, at < 0 ? 0 : at + 1);
    // As the add-in does: the bracket opens on the user's selection.
    WordOperation operation;
    VormElement element;
    if (at < 0) {
      element = document.getHighestLevelElement(status);
    } else {
      int mode = 0;
      GetElementAtCursor(element, status, 0, false, true, mode);
    }
    EXPECT_TRUE(status.isOk()) << status.getText().str();
    Process process(document, std::make_unique<RecordingUpdates>(updates), std::make_unique<RecordingErrors>(errors));
    const VormStatus result = process.run(element, window);
    stopped = process.wasStopped();
    return result;
  }
  std::vector<std::string> updates;
  std::vector<std::string> errors;
  std::string before;
  bool stopped = false;
};

TEST_F(ProcessTest, SectionsAndValuesThatDifferAreListedAndTheDocumentStaysAsItWas) {
  // LAMP is shown as the object gives it, alpha is not; T2 is no longer in
  // stock; N1 and B2 have no section. The whole document is checked with
  // the commands open at its end bound, on purpose: bound from before its
  // start it would bind none and list every value.
  const std::string layout = Generated(Section("Shop:Thing:Code=T1", "LAMP") + Section("Shop:Book:Code=B1", "alpha") +
                                       Section("Shop:Thing:Code=T2", "ODD"));
  const VormStatus result = Run(layout);
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  // The section of T2 is still walked, with its own object bound.
  EXPECT_EQ(updates, (std::vector<std::string>{"deleted Shop:Thing:Code=T2", "added Shop:Novel:Code=N1",
                                               "added Shop:Book:Code=B2", "changed ODD -> ODD, NAME: 50% OFF",
                                               "changed alpha -> ALPHA"}));
  // This kind of process makes no sections: their LINK text cannot be written.
  EXPECT_EQ(errors, (std::vector<std::string>{"M40069 12", "M40069 12"}));
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(app->GetActiveDocument()->GetBookmarks()->GetCount(), 0);
  EXPECT_EQ(GetCurrentDocumentPath(), "");
}

TEST_F(ProcessTest, ARegionIsCheckedWithTheCommandsAroundItBound) {
  const std::string layout = Generated(Section("Shop:Book:Code=B1", "Alpha"));
  EXPECT_TRUE(Run(layout, "LINK").isOk());
  EXPECT_EQ(updates, (std::vector<std::string>{"changed Alpha -> ALPHA"}));
}

TEST_F(ProcessTest, ItDoesNotStartOnARepeatOrAnOpen) {
  for (const char* initials : {"REPEAT", "OPEN"}) {
    updates.clear();
    const VormStatus result = Run(Generated(Section("Shop:Book:Code=B1", "alpha")), initials);
    EXPECT_EQ(result.getCode(), kStatusNoContext) << initials;
    EXPECT_EQ(result.getText(), "M40317") << initials;
    EXPECT_TRUE(updates.empty()) << initials;
  }
}

// A command in a text box would be passed over: the process does not start.
TEST_F(ProcessTest, ACommandInATextBoxStopsItBeforeItStarts) {
  Build(Generated(Section("Shop:Book:Code=B1", "alpha")));
  const std::string path = vorm::testing::NewFolder("process-box") + "/Boxed.docx";
  _variant_t name(path.c_str());
  app->GetActiveDocument()->SaveAs(&name);
  app->GetActiveDocument()->Close();
  // A paragraph with a text box that shows the title, before the last one.
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  std::string main = package.data("word/document.xml");
  const std::string box =
      "<w:p><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
      "wordprocessingShape\"><wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>Title: </w:t></w:r><w:r>"
      "<w:commentReference w:id=\"900\"/></w:r><w:r><w:t>x</w:t></w:r><w:r><w:commentReference w:id=\"901\"/>"
      "</w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
  main.insert(main.rfind("<w:p>"), box);
  package.set("word/document.xml", main);
  std::string comments = package.data("word/comments.xml");
  comments.insert(comments.rfind("</w:comments>"),
                  std::string("<w:comment w:id=\"900\" w:initials=\"DISPLAY\"><w:p><w:r><w:t>") + kTitle +
                      "</w:t></w:r></w:p></w:comment><w:comment w:id=\"901\" w:initials=\"ENDDISP\"><w:p><w:r><w:t>" +
                      kTitle + "</w:t></w:r></w:p></w:comment>");
  package.set("word/comments.xml", comments);
  package.Write(path);
  app->GetDocuments()->Open(&name);
  const VormStatus result = RunBuilt();
  EXPECT_EQ(result.getCode(), kStatusCommandFailed);
  EXPECT_TRUE(updates.empty());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(MainText(), before);
}

TEST_F(ProcessTest, CancelBeforeTheStartChangesNothing) {
  RecordingWindow window(1);
  const VormStatus result = Run(Generated(Section("Shop:Book:Code=B1", "alpha")), "", &window);
  EXPECT_TRUE(result.isOk());
  EXPECT_TRUE(stopped);
  EXPECT_EQ(window.lines, (std::vector<std::string>{"M40096", "M40063"}));
  EXPECT_TRUE(updates.empty());
}

TEST_F(ProcessTest, LimitRegions) {
  struct Case {
    const char* what;
    std::string limit;
    std::vector<std::string> updates;
    std::vector<std::string> errors;
  } cases[] = {
      {"a LIMIT that selects its object", "S:l:Shop:Store:shop:Shop:Store::", {"changed x -> MAIN"}, {}},
      {"a LIMIT that selects nothing", "S:l:Shop:Store:shop:Shop:Store::==A:Shop:Store::StoreName:SOther", {}, {}},
      {"an OMIT whose REPEAT is not inside", "S:nowhere:Shop:Thing:x:Shop:Thing:..OMIT", {}, {"M40135 42"}},
  };
  for (const Case& c : cases) {
    updates.clear();
    errors.clear();
    const std::string display = "F:l:Shop:Store::StoreName:SUAA:";
    const std::string layout = std::string("Stock") + kOpen + "\r<LIMIT|" + c.limit + "><DISPLAY|" + display + ">x<ENDDISP|" +
                               display + ">\r<ENDLIM|" + c.limit + ">End\r";
    EXPECT_TRUE(Run(layout).isOk()) << c.what;
    EXPECT_EQ(updates, c.updates) << c.what;
    EXPECT_EQ(errors, c.errors) << c.what;
  }
}

TEST_F(ProcessTest, OmitAndOtherwiseAreDecidedByTheRepeatTheirSourceNames) {
  const std::string store = "F:shop:Shop:Store::StoreName:SUAA:";
  const std::string shown = "<DISPLAY|" + store + ">x<ENDDISP|" + store + ">";
  for (const OmitOrOtherwise& c : OmitAndOtherwiseCases()) {
    SCOPED_TRACE(c.name());
    updates.clear();
    errors.clear();
    const std::string repeat = c.repeat();
    const std::string section = "<MASTER|M:" + repeat + ">" + Section("Shop:Book:Code=B1", "alpha") + "<REPEAT|R:" +
                                repeat + ">Item\r<ENDREP|R:" + repeat + "><ENDMAST|M:" + repeat + ">";
    // The OMIT encloses the section, the OTHERWISE follows it; the store's
    // name shown in either region tells whether it was entered.
    const std::string layout =
        std::string("Stock") + kOpen + "\r" +
        (c.omit ? c.limited("(" + shown + section + ")") : section + c.limited("Nothing " + shown + ".")) + "\rEnd\r";
    ASSERT_NO_FATAL_FAILURE(BuildWithOmitOrOtherwise(c, layout, c.omit ? "(" : "Nothing", c.omit ? ")" : "."));
    EXPECT_TRUE(RunBuilt().isOk());
    // The things without a section cannot get one from this kind of process;
    // no other error, the REPEAT that decides is found.
    const std::vector<std::string> sectionless(c.things ? 3 : 0, "M40069 12");
    EXPECT_EQ(errors, sectionless);
    EXPECT_EQ(std::count(updates.begin(), updates.end(), "changed x -> MAIN"), c.kept ? 1 : 0);
  }
}

// A table REPEAT (the sample template's shape) has its format captured after
// the walk, which turns the repeated row into text and so shortens the
// document: the selection the pass gives back is the one the user had, over
// the text as it now stands. A run after it turns the row back first.
TEST_F(ProcessTest, ATableRepeatsCaptureLeavesTheUsersSelectionOverTheShorterText) {
  BuildStockTable();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    updates.clear();
    const VormStatus result = RunBuilt();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 1) << "the heading row stays a table";
    const long end = app->GetActiveDocument()->GetContent()->GetEnd();
    EXPECT_EQ(Selected(), (std::pair<long, long>{0, end}));
    EXPECT_EQ(std::count(updates.begin(), updates.end(), "added Shop:Novel:Code=N1"), 1);
  }
}

TEST_F(ProcessTest, ACommandThatDoesNotReadIsAnErrorLineAndTheWalkGoesOn) {
  const std::string bad = "<DISPLAY|F:bad>1<ENDDISP|F:bad>";
  const std::string layout = Generated(Section("Shop:Book:Code=B1", "alpha"), bad + "End\r");
  EXPECT_TRUE(Run(layout).isOk());
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "M40099 35");
  EXPECT_NE(std::find(updates.begin(), updates.end(), "changed alpha -> ALPHA"), updates.end());
}

// A process whose report of a deleted section fails in the word processor.
class FailingProcess : public VormDocumentProcess {
 public:
  using VormDocumentProcess::VormDocumentProcess;

 protected:
  void removeSection(const VormElement&, VormNodeElement&) override { throw _com_error(E_FAIL); }
};

TEST_F(ProcessTest, AStepThatFailsLeavesNoBookmarkNorDocumentPathBehind) {
  const std::string layout = Generated(Section("Shop:Thing:Code=T2", "ODD"));
  EXPECT_THROW(Run<FailingProcess>(layout), _com_error);
  EXPECT_EQ(app->GetActiveDocument()->GetBookmarks()->GetCount(), 0);
  EXPECT_EQ(GetCurrentDocumentPath(), "");
  EXPECT_EQ(MainText(), before);
}

}  // namespace
}  // namespace gentest
