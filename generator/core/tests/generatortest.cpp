/*
 * Sets up the Shop domain around each generator test and supplies the templates, command lists and
 * recorded markers the tests work with. The builders join marks and text into one layout string,
 * which Build or BuildTable turns into the active document; PositionIn maps text in such a string
 * to a document position. The list, selection and paragraph helpers act on whichever document is
 * active, so a layout has to be built before they are called. ReplaceShopData swaps the domain
 * that SetUp made, and TearDown resets the domains again.
 */
#include "generator/core/tests/generatortest.h"

#include <fstream>

#include "base/resources.h"
#include "commands/tableinfotext.h"
#include "document/commentcommands.h"
#include "document/wordoperation.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "generator/core/activesections.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/selection.h"
#include "wordops/wordapplication.h"
#include "wordops/worddocuments.h"

namespace gentest {

// A marker "T" at position 12 is recorded as "12:T", or as "12:T (report)" when it lies in the
// other document.
void RecordingReport::markError(const VormStatus& status, const VormString& text, int position, bool inOtherDocument) {
  markers.push_back(std::to_string(position) + ":" + text.str() + (inOtherDocument ? " (report)" : ""));
  codes.push_back(status.getCode());
  statusTexts.push_back(status.getText().str());
}

// Element statuses go into the same list as positioned markers, so hasEntries counts them too;
// "element:" stands where the position would be.
void RecordingReport::writeElementStatus(const VormStatus& status, const VormString& text, const VormElement&) {
  markers.push_back("element:" + text.str());
  codes.push_back(status.getCode());
  statusTexts.push_back(status.getText().str());
}

void RecordingReport::writeErrorSummary(const VormString&, const VormString&) { ++summaries; }

void GeneratorTest::SetUp() {
  DocumentTest::SetUp();
  vorm::testing::ResetDomains();
  vorm::testing::MakeShopDomain();
  vorm::generator::ResetActiveSections();
}

// Undoes SetUp in reverse, so the sections and domains are reset before the base fixture's own
// teardown runs.
void GeneratorTest::TearDown() {
  vorm::generator::ResetActiveSections();
  vorm::testing::ResetDomains();
  DocumentTest::TearDown();
}

std::unique_ptr<AnnotationCommandList> GeneratorTest::ListOfDocument(bool readMarks) {
  return std::make_unique<AnnotationCommandList>(app->GetActiveDocument()->GetComments(), readMarks);
}

std::vector<std::string> GeneratorTest::Entries(AnnotationCommandList& list) {
  std::vector<std::string> out;
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next)
    out.push_back(entry->textString().str() + (entry->isEnd ? "/end" : ""));
  return out;
}

// The MASTER opens in the paragraph before the table and closes after it, while the REPEAT runs
// from the first cell of the second row to its last, leaving the heading row outside the
// repetition.
void GeneratorTest::BuildStockTable(const std::string& tail) {
  const std::string repeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string master = "M:" + repeat + NewTableInfoText(true);
  BuildTable("Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rThings<MASTER|" + master + ">\r",
             {{"Title", "Price"},
              {"<REPEAT|R:" + repeat + ">" + shop::Display("F:r:Shop:Thing::Title:SAAA:"),
               shop::Display("F:r:Shop:Thing::Price:NIA:") + "<ENDREP|R:" + repeat + ">"}},
             "<ENDMAST|" + master + ">" + tail);
}

namespace shop {

std::string Section(const std::string& repeat, const std::string& body) {
  return "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">" + body + "<ENDREP|R:" + repeat + "><ENDMAST|M:" + repeat +
         ">";
}

std::string Display(const std::string& field) { return "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">"; }

// `innerSection` has to declare the alias o, because the inner DISPLAY reads its field through it.
std::string Nested(const std::string& innerSection) {
  const std::string inner = Section(innerSection, " " + Display("F:o:Shop:Thing::Code:SAAA:"));
  return "Books<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r" +
         Section("b:Shop:Book:shop:Shop:Store:N=Stock:", "Book " + Display("F:b:Shop:Book::Title:SAAA:") + ":" + inner +
                                                              "\r") +
         "End\r";
}

void ReplaceShopData(const std::string& from, const std::string& to) { ReplaceShopData({{from, to}}); }

void ReplaceShopData(const std::vector<std::pair<std::string, std::string>>& changes) {
  vorm::testing::ResetDomains();
  std::string data = vorm::testing::ShopData();
  // Changes the first occurrence only, and each later change searches the text the earlier ones
  // left. `from` must occur in the data: replace throws std::out_of_range for a position of npos.
  for (const auto& [from, to] : changes) data.replace(data.find(from), from.size(), to);
  const std::string path = vorm::testing::NewFolder("shop-changed") + "/shop.dat";
  // The temporary stream is closed at the end of this statement, so the data is in the file before
  // the domain is given its path.
  std::ofstream(path) << data;
  VormStatus status;
  new vorm::testing::ShopDomain(status, path);  // the domain registry owns it
  ASSERT_TRUE(status.isOk());
}

}  // namespace shop

void GeneratorTest::BuildWithOmitOrOtherwise(const OmitOrOtherwise& limit, const std::string& layout,
                                             const std::string& first, const std::string& last) {
  Build(layout);
  if (limit.older) return;
  // The end adds the character count of `last` to its position, so `last` must be plain text: a
  // mark has many characters but takes one position.
  Select(PositionIn(layout, first), PositionIn(layout, last) + static_cast<int>(last.size()));
  SetEditorMode(kEditorModeAdding);
  {
    // As the add-in's command does: the bracket opens on the user's selection.
    WordOperation operation(false, false);
    // EXPECT rather than ASSERT, so that after a failure the operation is still ended and the
    // editor mode still set back to idle.
    EXPECT_EQ(EditorLauncher().addSpecialLimit(limit.omit), 1);
    operation.end(false, false);
  }
  SetEditorMode(kEditorModeIdle);
  const std::string written = limit.omit ? "=S:Omit_r:Shop:Thing:r:Shop:Thing:..OMIT"
                                         : "=S:Otherwise_r:Shop:Thing:r:Shop:Thing:..OTHERWISE";
  ASSERT_NE(Comments().find(written), std::string::npos) << Comments();
}

std::string OmitOrOtherwise::repeat() const {
  return std::string("r:Shop:Thing:shop:Shop:Store:N=Stock:") + (things ? "" : "<A:Shop:Thing::Price:N0.000");
}

std::string OmitOrOtherwise::name() const {
  return std::string(omit ? "OMIT" : "OTHERWISE") + (things ? " with things" : " without") +
         (older ? " named after its REPEAT" : "");
}

std::string OmitOrOtherwise::limited(const std::string& region) const {
  return older ? "<LIMIT|" + std::string(older) + ">" + region + "<ENDLIM|" + older + ">" : region;
}

// The fields are omit, things, kept and older. A region is kept when omit equals things: an OMIT
// keeps it if things are found, an OTHERWISE if none are.
const std::vector<OmitOrOtherwise>& OmitAndOtherwiseCases() {
  static const std::vector<OmitOrOtherwise> cases = {
      {true, true, true},
      {true, false, false},
      {false, true, false},
      {false, false, true},
      {true, true, true, "S:r:Shop:Thing:x:Shop:Thing:..OMIT"},
      {false, false, true, "S:r:Shop:Thing:x:Shop:Thing:..OTHERWISE"},
  };
  return cases;
}

// In "ab<X|y>cd" the text "cd" is at 3: a and b take 0 and 1, the whole mark takes 2. The
// comparison comes before the skip, so "<X" is found at 2, but text inside a mark is not. Each '<'
// in the layout needs a '>' after it.
int PositionIn(const std::string& layout, const std::string& text) {
  int position = 0;
  for (size_t i = 0; i < layout.size(); ++position) {
    if (layout.compare(i, text.size(), text) == 0) return position;
    i = layout[i] == '<' ? layout.find('>', i) + 1 : i + 1;
  }
  return -1;
}

void ListParagraphs(const std::vector<int>& positions) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  const std::string path = vorm::testing::NewFolder("listed") + "/listed.docx";
  ASSERT_TRUE(SaveActiveDocumentAs(path.c_str(), 0).isOk());
  _variant_t no(0);
  // Closed without saving, as the file already holds the content; the model then edits that file
  // while the document is not open.
  app->GetActiveDocument()->Close(&no);
  auto model = vorm::word::Document::Open(path);
  vorm::word::ParagraphFormat listed;
  listed.listId = 1;
  listed.listLevel = 1;
  // No positions means one range over the whole main story; otherwise each position is passed as
  // an empty range from `at` to `at`.
  if (positions.empty())
    model->applyParagraphFormat(vorm::word::Story::Main, 0, model->length(vorm::word::Story::Main), listed);
  for (int at : positions) model->applyParagraphFormat(vorm::word::Story::Main, at, at, listed);
  model->saveAs(path);
  _variant_t file(path.c_str());
  app->GetDocuments()->Open(&file);
  // A selection would make a run in the document generate that part alone.
  app->GetSelection()->SetRange(0, 0);
}

std::unique_ptr<AnnotationCommandList> ListOf(const std::vector<std::string>& texts) {
  auto list = std::make_unique<AnnotationCommandList>();
  int position = 0;
  for (const std::string& value : texts) {
    // back() may not be called on an empty string, hence the test before it. {"A", "B", "A/"}
    // gives A at 0, B at 10 and an end entry A at 20.
    const bool end = !value.empty() && value.back() == '/';
    auto* entry = new AnnotationCommand(end ? value.substr(0, value.size() - 1).c_str() : value.c_str());
    entry->isEnd = end;
    entry->position = position;
    position += 10;
    list->append(entry);
  }
  return list;
}

}  // namespace gentest
