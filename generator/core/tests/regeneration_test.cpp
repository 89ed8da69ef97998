// A document generated within itself again and again while its data
// changes between the runs: records removed (first, last, in the middle,
// two at once), added, reordered, removed and added in one go, and back
// again. After every run each region mark has its end mark, the text shown
// is what the data says, the new blocks are shown and the sections are
// still there for the next run.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/settingstore.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/generatorseams.h"
#include "generator/core/tests/generatortest.h"
#include "generator/reports/changereports.h"
#include "generator/reports/messagewriter.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/font.h"
#include "platform/word/om/listformat.h"
#include "platform/word/om/range.h"
#include "platform/word/om/tables.h"
#include "platform/word/om/windows.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

using namespace vorm::generator;
using namespace shop;

// The store's stock as the Shop domain's data holds it.
constexpr const char* kStock = "Stock=T1,B1,N1,B2";

struct Thing {
  std::string title;
  std::string price;
  bool book;
};

const std::map<std::string, Thing> kThings = {{"T1", {"Lamp", "12", false}},
                                              {"B1", {"alpha", "10", true}},
                                              {"N1", {"Beta", "8", true}},
                                              {"B2", {"Gamma", "10", true}},
                                              {"T2", {"Odd, name: 50% off", "1", false}}};

std::vector<std::string> Codes(const std::string& list) {
  std::vector<std::string> codes;
  std::stringstream in(list);
  for (std::string code; std::getline(in, code, ',');) codes.push_back(code);
  return codes;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

const std::string kMainStore = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>";
const std::string kThingRepeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:";

class RegenerationTest : public GeneratorTest {
 public:
  using GeneratorTest::Build;
  using GeneratorTest::BuildStockTable;
  using GeneratorTest::BuildTable;

 protected:
  void SaveTemplate() {
    const std::string folder = vorm::testing::NewFolder("regenerated");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  }
  // Generates the active document within itself, as Generate Batch does;
  // the run's status.
  VormStatus GenerateWithin() {
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    VormDocumentGenerator generator(document, report);
    return generator.generate(kModeDocument, "");
  }
  // The same for a run that must succeed and mark nothing.
  void Regenerate() {
    const VormStatus result = GenerateWithin();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    report.markers.clear();
  }
  // The first mark that has no partner, or whose end closes another
  // region, with the marks around it; empty when every region pairs up.
  std::string Unpaired() {
    static const std::map<std::string, std::string> kStartOf = {{"ENDMAST", "MASTER"}, {"ENDREP", "REPEAT"},
                                                                {"ENDLINK", "LINK"},   {"ENDLIM", "LIMIT"},
                                                                {"ENDDISP", "DISPLAY"}};
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    std::vector<std::pair<std::string, std::string>> open;
    for (LONG i = 1; i <= comments->GetCount(); ++i) {
      const std::string initials = vorm::testing::TextOf(comments->Item(i)->GetInitial());
      const std::string text = vorm::testing::TextOf(comments->Item(i)->GetRange()->GetText());
      const auto end = kStartOf.find(initials);
      if (initials == "OPEN") continue;
      if (end == kStartOf.end()) {
        open.emplace_back(initials, text);
        continue;
      }
      if (open.empty() || open.back() != std::make_pair(end->second, text))
        return "[" + initials + std::to_string(i) + "]=" + text + " closes " +
               (open.empty() ? "nothing" : "[" + open.back().first + "]=" + open.back().second) + " in " + Comments();
      open.pop_back();
    }
    return open.empty() ? "" : "[" + open.back().first + "]=" + open.back().second + " has no end in " + Comments();
  }
  // The text a reader sees: hidden text and the command marks left out.
  std::string Shown() {
    Word::ViewPtr view = app->GetActiveWindow()->GetView();
    const VARIANT_BOOL hidden = view->GetShowHiddenText();
    view->PutShowHiddenText(VARIANT_FALSE);
    std::string text = vorm::testing::ShowText(app->GetActiveDocument()->GetContent()->GetText());
    view->PutShowHiddenText(hidden);
    for (size_t at = text.find("{C}"); at != std::string::npos; at = text.find("{C}")) text.erase(at, 3);
    return text;
  }
  // Whether the document still holds a REPEAT mark of the template's text.
  bool HoldsRepeat(const std::string& repeat) { return Comments().find("]=R:" + repeat) != std::string::npos; }
};

// The sections of the tests: a template and the text it shows for the
// things of the stock, in the order given.
struct Layout {
  const char* what;
  // Builds the template; the text of its (innermost) REPEAT.
  std::string (*build)(RegenerationTest&);
  std::string (*shown)(const std::vector<std::string>& codes);
};

std::string BuildParagraphs(RegenerationTest& test) {
  test.Build(
      "Stock" + kMainStore + "\r" + Section(kThingRepeat, "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "\r") +
      "End\r");
  return kThingRepeat;
}

std::string ShownParagraphs(const std::vector<std::string>& codes) {
  std::string text = "Stock/";
  for (const std::string& code : codes) text += "Item " + Upper(kThings.at(code).title) + "/";
  return text + "End//";
}

std::string BuildTableRows(RegenerationTest& test) {
  test.BuildStockTable();
  return kThingRepeat;
}

std::string ShownTableRows(const std::vector<std::string>& codes) {
  // Without a row nothing of the table shows, its heading neither, as in a
  // report or a page.
  if (codes.empty()) return "Stock/Things/End//";
  std::string text = "Stock/Things/Title#Price##";
  for (const std::string& code : codes) text += kThings.at(code).title + "#" + kThings.at(code).price + "##";
  return text + "End//";
}

const std::string kInnerRepeat = "o:Shop:Thing:shop:Shop:Store:N=Stock:";

std::string BuildNested(RegenerationTest& test) {
  test.Build(Nested(kInnerRepeat));
  return kInnerRepeat;
}

std::string ShownNested(const std::vector<std::string>& codes) {
  std::string text = "Books/";
  for (const std::string& book : codes) {
    if (!kThings.at(book).book) continue;
    text += "Book " + kThings.at(book).title + ":";
    for (const std::string& code : codes) text += " " + code;
    text += "/";
  }
  return text + "End//";
}

// A table section whose blocks are two rows each: the title, then the price.
std::string BuildTwoRowBlocks(RegenerationTest& test) {
  const std::string master = "M:" + kThingRepeat + "TABLEINFO:A:1:";
  test.BuildTable("Stock" + kMainStore + "\rThings<MASTER|" + master + ">\r",
                  {{"Title", "Price"},
                   {"<REPEAT|R:" + kThingRepeat + ">" + Display("F:r:Shop:Thing::Title:SAAA:"), "of"},
                   {"costs", Display("F:r:Shop:Thing::Price:NIA:") + "<ENDREP|R:" + kThingRepeat + ">"}},
                  "<ENDMAST|" + master + ">End\r");
  return kThingRepeat;
}

std::string ShownTwoRowBlocks(const std::vector<std::string>& codes) {
  if (codes.empty()) return "Stock/Things/End//";
  std::string text = "Stock/Things/Title#Price##";
  for (const std::string& code : codes) text += kThings.at(code).title + "#of##costs#" + kThings.at(code).price + "##";
  return text + "End//";
}

// With ParaMarkerAfterRepeat a paragraph end is written behind each block;
// one that ends with a paragraph mark of its own has it hidden. (Last of
// the layouts: the setting holds for the rest of the test.)
std::string BuildParagraphsWithEnds(RegenerationTest& test) {
  BindSettingOverride("ParaMarkerAfterRepeat", "TRUE");
  return BuildParagraphs(test);
}

const Layout kLayouts[] = {{"paragraphs", BuildParagraphs, ShownParagraphs},
                           {"table rows", BuildTableRows, ShownTableRows},
                           {"nested sections", BuildNested, ShownNested},
                           {"blocks of two table rows", BuildTwoRowBlocks, ShownTwoRowBlocks},
                           {"paragraphs, a paragraph end after each block", BuildParagraphsWithEnds, ShownParagraphs}};

// A change of the stock between the first run and the three after it, and
// the things the document shows then, in order: blocks written before stay
// where they stand, a new one follows the block of the thing before it.
struct Change {
  const char* what;
  const char* stock;
  const char* shown;
};

const Change kChanges[] = {
    {"a record removed from the middle", "T1,N1,B2", "T1,N1,B2"},
    {"the first record removed", "B1,N1,B2", "B1,N1,B2"},
    {"the last record removed", "T1,B1,N1", "T1,B1,N1"},
    {"two records removed", "T1,B2", "T1,B2"},
    {"a record added", "T1,B1,T2,N1,B2", "T1,B1,T2,N1,B2"},
    {"a record added first", "T2,T1,B1,N1,B2", "T2,T1,B1,N1,B2"},
    {"a record removed and another added", "T1,T2,N1,B2", "T1,T2,N1,B2"},
    {"the order changed", "B2,N1,B1,T1", "T1,B1,N1,B2"},
    {"every record removed", "", ""},
};

class ChangedData : public RegenerationTest,
                    public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ChangedData, IsGeneratedAgainAndAgainWithItsMarksPaired) {
  const Layout& layout = kLayouts[std::get<0>(GetParam())];
  const Change& change = kChanges[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(layout.what) + ", " + change.what);
  const std::string repeat = layout.build(*this);
  SaveTemplate();
  Regenerate();
  ASSERT_EQ(Unpaired(), "");
  ASSERT_EQ(Shown(), layout.shown(Codes("T1,B1,N1,B2")));
  ReplaceShopData(kStock, std::string("Stock=") + change.stock);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " after the change");
    Regenerate();
    EXPECT_EQ(Unpaired(), "");
    EXPECT_EQ(Shown(), layout.shown(Codes(change.shown)));
    EXPECT_TRUE(HoldsRepeat(repeat)) << Comments();
  }
}

INSTANTIATE_TEST_SUITE_P(Regeneration, ChangedData,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kLayouts))),
                                            ::testing::Range(0, static_cast<int>(std::size(kChanges)))));

// A record that left and came back is shown again where its block stood;
// so are all of them after a run that found none, also when that run was
// the first.
TEST_F(RegenerationTest, ARecordThatComesBackIsShownAgain) {
  const std::vector<std::vector<std::string>> runs = {
      {"T1,B1,N1,B2", "T1,N1,B2", "T1,B1,N1,B2"}, {"T1,B1,N1,B2", "", "T1,B1,N1,B2"}, {"", "T1,B1,N1,B2"}};
  for (const Layout& layout : kLayouts) {
    for (const std::vector<std::string>& stocks : runs) {
      SCOPED_TRACE(std::string(layout.what) + ", a run over " + (stocks[0].empty() ? "nothing" : stocks[0]) + " first");
      vorm::testing::MakeShopDomain();
      layout.build(*this);
      SaveTemplate();
      for (const std::string& stock : stocks) {
        SCOPED_TRACE("a run over " + (stock.empty() ? "nothing" : stock));
        ReplaceShopData(kStock, "Stock=" + stock);
        Regenerate();
        EXPECT_EQ(Unpaired(), "");
        EXPECT_EQ(Shown(), layout.shown(Codes(stock)));
        EXPECT_TRUE(HoldsRepeat(kThingRepeat) || HoldsRepeat(kInnerRepeat)) << Comments();
      }
      _variant_t no(0);
      app->GetActiveDocument()->Close(&no);
    }
  }
}

// Every paragraph and cell of the active document, hidden ones included,
// one a line: its text, its list level and "h" when it is hidden.
std::string EveryParagraph(Word::_ApplicationPtr app) {
  Word::_DocumentPtr document = app->GetActiveDocument();
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL shown = view->GetShowHiddenText();
  view->PutShowHiddenText(VARIANT_TRUE);
  const std::string raw = static_cast<const char*>(document->GetContent()->GetText());
  view->PutShowHiddenText(shown);
  std::string out, text;
  // Where the paragraph starts, and its first character of text (the
  // command marks before it left out), as positions in the document: a
  // cell's end reads as a paragraph end and a cell mark, one position.
  long start = 0, first = -1, position = 0;
  for (size_t at = 0; at < raw.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(raw[at]);
    if (c == 7) continue;
    if (c >= ' ' && first < 0) first = position;
    if (c >= ' ') text += raw[at];
    ++position;
    if (c != '\r') continue;
    _variant_t from(start), word(first < 0 ? start : first), after((first < 0 ? start : first) + 1);
    out += text + ":" + std::to_string(document->Range(&from, &from)->GetListFormat()->GetListLevelNumber()) +
           (document->Range(&word, &after)->GetFont()->GetHidden() ? "h" : "") + "\n";
    text.clear();
    start = position;
    first = -1;
  }
  return out;
}

// A record that leaves and comes back leaves the document as a run over
// all of them made it: its block shown again in its place, nothing of it
// left behind, hidden or not, and its numbered paragraphs numbered again,
// in a section of paragraphs as in one of table rows.
TEST_F(RegenerationTest, ARecordThatComesBackLeavesTheDocumentAsTheFirstRunMadeIt) {
  for (const Layout& layout : {kLayouts[0], kLayouts[1], kLayouts[3]}) {
    // The runs between: the first record left, one in the middle, the
    // last, all of them; one left for two runs.
    const std::vector<std::vector<std::string>> between = {
        {"B1,N1,B2"}, {"T1,N1,B2"}, {"T1,B1,N1"}, {""}, {"T1,N1,B2", "T1,N1,B2"}};
    for (const std::vector<std::string>& runs : between) {
      SCOPED_TRACE(std::string(layout.what) + ", runs over " + runs[0] + (runs.size() > 1 ? " twice" : "") +
                   " between");
      vorm::testing::MakeShopDomain();
      layout.build(*this);
      ListParagraphs();
      SaveTemplate();
      Regenerate();
      const std::string first = EveryParagraph(app);
      for (const std::string& stock : runs) {
        ReplaceShopData(kStock, "Stock=" + stock);
        Regenerate();
        EXPECT_EQ(Shown(), layout.shown(Codes(stock)));
      }
      ReplaceShopData(kStock, kStock);
      Regenerate();
      EXPECT_EQ(Unpaired(), "");
      EXPECT_EQ(EveryParagraph(app), first);
      _variant_t no(0);
      app->GetActiveDocument()->Close(&no);
    }
  }
}

// A LIMIT region left out in one run is kept, hidden, for the next, which
// shows it when its condition holds then; and the other way round.
TEST_F(RegenerationTest, ALimitRegionFollowsTheDataFromRunToRun) {
  const std::string cheap = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N10";
  Build("Stock" + kMainStore + "\r" +
        Section(kThingRepeat, "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "<LIMIT|" + cheap + "> cheap<ENDLIM|" +
                                  cheap + ">\r") +
        "End\r");
  SaveTemplate();
  const std::string prices = "Title=alpha|Price=10|InStock=F|Pages=100|Author=P1|Version=1.10\n"
                             "Novel|N1|Code=N1|Title=Beta|Price=8|";
  const std::string changed = "Title=alpha|Price=5|InStock=F|Pages=100|Author=P1|Version=1.10\n"
                              "Novel|N1|Code=N1|Title=Beta|Price=20|";
  const char* before = "Stock/Item LAMP/Item ALPHA/Item BETA cheap/Item GAMMA/End//";
  const char* after = "Stock/Item LAMP/Item ALPHA cheap/Item BETA/Item GAMMA/End//";
  Regenerate();
  EXPECT_EQ(Shown(), before);
  for (const auto& [data, shown] : {std::make_pair(changed, after), std::make_pair(prices, before)}) {
    ReplaceShopData(prices, data);
    for (int run = 1; run <= 2; ++run) {
      Regenerate();
      EXPECT_EQ(Unpaired(), "");
      EXPECT_EQ(Shown(), shown);
    }
  }
}

// The same for an OTHERWISE region across the cells of a table row, from
// its first cell or from a later one: left out, it stays in its row,
// hidden, marks and all.
TEST_F(RegenerationTest, ALimitRegionAcrossTheCellsOfARowFollowsTheDataFromRunToRun) {
  const std::string otherwise = "S:Otherwise_r:Shop:Thing:r:Shop:Thing:..OTHERWISE";
  const std::string region = "<LIMIT|" + otherwise + ">No", regionEnd = "stock<ENDLIM|" + otherwise + ">";
  for (const std::vector<std::string>& row : {std::vector<std::string>{region, regionEnd, "z"}, {"a", region, regionEnd}}) {
    SCOPED_TRACE(row[0] == "a" ? "from the second cell" : "from the first cell");
    vorm::testing::MakeShopDomain();
    BuildTable("Stock" + kMainStore + "\r" + Section(kThingRepeat, Display("F:r:Shop:Thing::Code:SAAA:") + "\r") +
                   "Table\r",
               {row, {"c", "d", "e"}}, "End\r");
    SaveTemplate();
    for (const char* stock : {"T1", "", "T1,B1", ""}) {
      SCOPED_TRACE(std::string("a run over ") + (*stock ? stock : "nothing"));
      ReplaceShopData(kStock, std::string("Stock=") + stock);
      Regenerate();
      EXPECT_EQ(Unpaired(), "");
      EXPECT_NE(Comments().find("=" + otherwise), std::string::npos) << Comments();
      const std::string shown = Shown();
      EXPECT_EQ(shown.find("No#stock#") != std::string::npos, !*stock) << shown;
      EXPECT_NE(shown.find("c#d#e##End"), std::string::npos) << shown;
    }
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}


// A DISPLAY of an attribute its class does not have is marked in every run
// and its value left out, the others written; its marks stay in the
// document with the rest, in a section and outside one, so that each run
// finds the same commands and writes the same document.
TEST_F(RegenerationTest, ADisplayThatDoesNotReadKeepsItsMarksFromRunToRun) {
  Build("Store " + Display("F:shop:Shop:Store::Colour:SUAA:") + kMainStore + "\r" +
        Section(kThingRepeat, "Item " + Display("F:r:Shop:Thing::Colour:SUAA:") + " is " +
                                  Display("F:r:Shop:Thing::Title:SUAA:") + "\r") +
        "End\r");
  SaveTemplate();
  std::string text, marks;
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    auto driver = doctest::ScriptDialogs("messagebox no\n");
    VormStatus result;
    {
      VormDocumentGenerator generator(document, report);
      result = generator.generate(kModeDocument, "");
    }
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    // The DISPLAY outside the section, and the one in each block.
    EXPECT_EQ(report.codes.size(), 5u * run);
    EXPECT_EQ(Unpaired(), "");
    EXPECT_EQ(Shown(), "Store /Item  is LAMP/Item  is ALPHA/Item  is BETA/Item  is GAMMA/End//");
    if (run > 1) {
      EXPECT_EQ(MainText(), text);
      EXPECT_EQ(Comments(), marks);
    }
    text = MainText();
    marks = Comments();
  }
}

// A value outside the sections whose text differs from what its marks
// held (here the template's placeholder): a tracing run lists the objects it
// takes and the value's old and new text in its change report; with change
// lines the new value goes in as a revision; without either nothing is
// compared. A second run finds the value unchanged and lists none.
TEST_F(RegenerationTest, AChangedValueIsTracedAndShownAsARevisionWhenAsked) {
  struct Case {
    bool trace;
    bool changeLines;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trace ? "traced" : "") + (c.changeLines ? " change lines" : ""));
    Build(kMainStore + "Store " + Display("F:shop:Shop:Store::StoreName:SUAA:") + "\r" +
          Section(kThingRepeat, "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "\r") + "End\r");
    SaveTemplate();
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      ResetDocumentMap();
      VormStatus status;
      VormGenDoc document;
      GetActiveVormGenDoc(document, status);
      std::string traced;
      {
        VormDocumentGenerator generator(document, report, c.trace);
        EXPECT_TRUE(generator.generate(kModeDocument, "", 0, c.changeLines).isOk());
        ASSERT_EQ(generator.traceReport() != nullptr, c.trace);
        if (c.trace && !generator.traceReport()->isEmpty()) {
          auto& writer = dynamic_cast<VormWordMessageWriter&>(generator.traceReport()->writer());
          traced = TextOfDocument(DocumentByCaption(writer.documentCaption().str()));
        }
      }
      EXPECT_TRUE(report.markers.empty()) << report.markers.front();
      // The old text's line, the new text's and an empty paragraph; the
      // objects of the blocks the run writes anew.
      EXPECT_EQ(traced.find("- x/ + MAIN//") != std::string::npos, c.trace && run == 1) << traced;
      EXPECT_EQ(traced.find("MAIN") != std::string::npos, c.trace && run == 1) << traced;
      EXPECT_EQ(traced.find("+ ( Shop:Thing:Code=T1 )/+ ( Shop:Book:Code=B1 )") != std::string::npos,
                c.trace && run == 1)
          << traced;
      if (run == 2) break;
      const std::string path = vorm::testing::NewFolder("traced") + "/Stock.docx";
      _variant_t file(path.c_str());
      app->GetActiveDocument()->SaveAs(&file);
      const std::string xml = vorm::word::docx::Package::Read(path).data("word/document.xml");
      const size_t value = xml.find(">MAIN<");
      ASSERT_NE(value, std::string::npos) << Shown();
      const size_t inserted = xml.rfind("<w:ins ", value);
      const size_t closed = xml.rfind("</w:ins>", value);
      EXPECT_EQ(inserted != std::string::npos && (closed == std::string::npos || closed < inserted), c.changeLines);
      EXPECT_EQ(app->GetActiveDocument()->GetTrackRevisions(), VARIANT_FALSE);
    }
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

// A run that would leave a table of the user's outside the sections
// otherwise than it found it (a fault injected after the run wrote its
// text: a cell's text or merge, a row taken away or added) fails naming the table,
// and the document stays as it was on disk; untouched, the run goes on.
void ChangeCellText() {
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->GetContent()->GetTables();
  Word::RangePtr cell = tables->Item(tables->GetCount())->Cell(2, 2)->GetRange();
  cell->InsertBefore(_bstr_t("changed "));
}
void DeleteRow() {
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->GetContent()->GetTables();
  tables->Item(tables->GetCount())->GetRows()->Item(2)->Delete();
}
void MergeFirstCellDown() {
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->GetContent()->GetTables();
  const LONG at = tables->Item(tables->GetCount())->Cell(1, 1)->GetRange()->GetStart();
  SetSelectionRange(at, at);
  WordBasicSetCellMerge(1);
}
void AddRow() {
  Word::TablesPtr tables = CurrentWordApplication()->GetActiveDocument()->GetContent()->GetTables();
  tables->Item(tables->GetCount())->GetRows()->Add();
}

TEST_F(RegenerationTest, ARunThatWouldChangeAUserTableOutsideTheSectionsKeepsTheDocument) {
  const struct {
    const char* what;
    WrittenDocumentHook damage;
  } kCases[] = {{"nothing changed", nullptr}, {"a cell's text", ChangeCellText}, {"a row taken away", DeleteRow},
                {"a row added", AddRow},
                {"a cell merged down", MergeFirstCellDown}};
  for (const auto& [what, damage] : kCases) {
    SCOPED_TRACE(what);
    // The user learns that the document was left as it was, and why.
    const auto dialogs =
        vorm::testing::ScriptDialogs(damage ? "messagebox ok text \"M62813 Stock.docx M40351.\"\n" : "");
    vorm::testing::MakeShopDomain();
    BuildTable("Stock" + kMainStore + "\r", {{"Note", "Kept"}, {"Size", "3"}},
               Section(kThingRepeat, "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "\r") + "End\r");
    SaveTemplate();
    const std::string path = vorm::testing::TextOf(app->GetActiveDocument()->GetFullName());
    const std::string saved = vorm::testing::ReadFile(path);
    SetWrittenDocumentHook(damage);
    const VormStatus result = GenerateWithin();
    SetWrittenDocumentHook(nullptr);
    if (!damage) {
      EXPECT_TRUE(result.isOk()) << result.getText().str();
      EXPECT_TRUE(report.markers.empty()) << report.markers.front();
      EXPECT_NE(Shown().find("Item LAMP"), std::string::npos) << Shown();
    } else {
      EXPECT_FALSE(result.isOk());
      EXPECT_EQ(vorm::testing::ReadFile(path), saved) << "the file on disk";
      EXPECT_EQ(Shown().find("Item LAMP"), std::string::npos) << Shown();
      EXPECT_NE(Shown().find("Note#Kept##Size#3##"), std::string::npos) << Shown();
    }
    report.markers.clear();
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

}  // namespace
}  // namespace gentest
