// Checks on the active document: reports and templates, saving with the
// overwrite question, windows by document name, and the TABLEINFO texts and
// records of table REPEATs.
#include <cstring>
#include <filesystem>

#include "wordops/wordproperties.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/tableinfo.h"
#include "document/tests/document_support.h"
#include "document/wordoperation.h"
#include "wordops/wordcommands.h"
#include "base/messageids.h"
#include "base/settingstore.h"
#include "platform/win/messagebox.h"
#include "platform/word/model/document.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/tables.h"
#include "platform/word/om/windows.h"

using namespace doctest;

namespace {

// Runs the document checks against a word processor hosted in the test process. A test builds or
// opens a document through the inherited fixture, changes one thing about it (template, caption,
// comment, file on disk) and asks the checks again. The checks read the active document and
// window, so Attach and Caption act on whichever document was activated last, and the order of the
// steps inside a test matters. The TABLEINFO tests follow one text from parsing through its limits
// to writing it into comments and reading it back.
class ChecksTest : public DocumentTest {
 protected:
  // A template file of that name in a folder of its own.
  std::string MakeTemplate(const std::string& name) {
    // The template is written by the document model straight to disk and not opened in the word
    // processor, so the active document stays the one under test.
    auto model = vorm::word::Document::New();
    const std::string path = vorm::testing::NewFolder("templates") + "/" + name;
    model->saveAs(path);
    return path;
  }
  void Attach(const std::string& path) {
    app->GetActiveDocument()->PutAttachedTemplate(_variant_t(path.c_str()));
  }
  void Caption(const char* caption) { app->GetActiveWindow()->PutCaption(caption); }
};

}  // namespace

TEST_F(ChecksTest, AReportIsToldByItsPropertyOrByTheSuffixOfItsName) {
  NewDocument("text");
  Attach(MakeTemplate("vorm.dot"));
  // The cases pin the rule for the suffix: it has to end the part of the caption before the first
  // dot, with the same upper and lower case. "PlanRpt" passes without an extension, "Plan.Rpt.doc"
  // fails because that part is "Plan", and a doubled suffix as in "RptRpt.doc" does not count.
  struct Case {
    const char* caption;
    bool report;
  } cases[] = {{"Plan Rpt.doc", true},  {"Rpt Plan.doc", false}, {"RptRpt.doc", false},
               {"PlanRpt", true},       {"Plan.Rpt.doc", false}, {"Rpt.doc", true},
               {"plan rpt.doc", false}};
  for (const Case& c : cases) {
    Caption(c.caption);
    EXPECT_EQ(IsGeneratedReport(), c.report) << c.caption;
  }
  // The suffix comes from a setting, so after the override "PlanOut.doc" is told as a report
  // without touching the document again.
  BindSettingOverride("GenSuffix", "Out");
  Caption("PlanOut.doc");
  EXPECT_TRUE(IsGeneratedReport());

  // This caption ends neither in "Rpt" nor in "Out", so only the custom property can make the next
  // check true.
  Caption("Template.doc");
  AddCustomDocumentProperty("VormReport", "Yes");
  EXPECT_TRUE(IsGeneratedReport()) << "whatever the caption";

  // The property set above is still in the document; the false result shows that the template is a
  // condition of its own which the property cannot replace.
  Attach(MakeTemplate("other.dot"));
  EXPECT_FALSE(IsGeneratedReport()) << "without the macro template nothing is a report";
}

TEST_F(ChecksTest, TheMacroTemplateIsLoadedFromTheAddInListWhenAnotherIsAttached) {
  NewDocument("text");
  Attach(MakeTemplate("letter.dot"));
  EXPECT_FALSE(TemplateAttached());
  Word::AddInsPtr addIns = app->GetAddIns();
  // The type has to be given: a _variant_t made from VARIANT_FALSE alone would hold a short
  // integer, not a Boolean. The add-in is thus listed but not installed.
  _variant_t no(VARIANT_FALSE, VT_BOOL);
  Word::AddInPtr vorm = addIns->Add(MakeTemplate("Vorm.dot").c_str(), &no);
  EXPECT_EQ(vorm->GetInstalled(), VARIANT_FALSE);
  // This check has a side effect: finding the template in the add-in list, it installs it. The
  // installed state is therefore read once before the call and once after it.
  EXPECT_TRUE(TemplateAttached());
  EXPECT_EQ(vorm->GetInstalled(), VARIANT_TRUE);
  EXPECT_FALSE(AlternativeTemplateAttached());
  Attach(MakeTemplate("HELMSWAY.DOT"));
  EXPECT_TRUE(AlternativeTemplateAttached());
  EXPECT_EQ(AttachedTemplateName(), "HELMSWAY.DOT");
}

TEST_F(ChecksTest, CommentsAndSavedState) {
  Build("a<REPEAT|R:x>b");
  EXPECT_TRUE(ActiveDocumentHasComments());
  EXPECT_FALSE(HasUnconvertedComments());
  // REPEAT above is a command keyword and does not count as unconverted; the initials "AB" are not
  // one, so this comment alone changes the answer.
  AddComment(0, "AB", "a reviewer's note");
  EXPECT_TRUE(HasUnconvertedComments());
  EXPECT_FALSE(DocumentWasSaved());
  VormStatus status;
  const std::string file = vorm::testing::NewFolder("saved") + "/t.docx";
  EXPECT_EQ(SaveDocumentConfirmingOverwrite(file.c_str(), status, true), IDYES) << "a new file is not asked about";
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_TRUE(DocumentWasSaved());
  // The new document becomes the active one, so the check no longer sees the comments of the
  // document saved above.
  NewDocument("empty");
  EXPECT_FALSE(ActiveDocumentHasComments());
}

// Deliberately Yes, No and Cancel: Cancel tells the caller the save was
// stopped, not that the user chose to keep the file and go on.
TEST_F(ChecksTest, AnExistingFileIsOverwrittenOnlyOnYes) {
  const std::string file = vorm::testing::NewFolder("overwrite") + "/report.docx";
  vorm::testing::WriteFile(file, "old");
  NewDocument("new text");
  // The answers are used up in order, one per question: No for the first save, Cancel for the
  // second, Yes for the third.
  auto driver = ScriptDialogs("messagebox no text M40156\nmessagebox cancel\nmessagebox yes\n");
  VormStatus status;
  EXPECT_EQ(SaveDocumentConfirmingOverwrite(file.c_str(), status, true), IDNO);
  EXPECT_EQ(SaveDocumentConfirmingOverwrite(file.c_str(), status, true), IDCANCEL);
  // Read only after both refusals, so it covers No as well as Cancel: neither may touch the file
  // on disk.
  EXPECT_EQ(vorm::testing::ReadFile(file), "old");
  EXPECT_EQ(SaveDocumentConfirmingOverwrite(file.c_str(), status, true), IDYES);
  EXPECT_TRUE(status.isOk());
  EXPECT_NE(vorm::testing::ReadFile(file), "old");
  EXPECT_EQ(driver->RemainingAnswers(), 0u);

  EXPECT_EQ(SaveDocumentConfirmingOverwrite(file.c_str(), status, false), IDYES) << "no question without confirm";
  // The return value carries only the answer to the question, so a save that fails still gives
  // IDYES. A caller has to look at the status as well to know whether the file was written.
  EXPECT_EQ(SaveDocumentConfirmingOverwrite("/no/such/folder/x.docx", status, false), IDYES);
  EXPECT_EQ(status.getCode(), kStatusServerError) << "the save's failure comes back";
}

TEST_F(ChecksTest, WindowsAreFoundByDocumentName) {
  NewDocument("one");
  Caption("Plan.doc");
  NewDocument("two");
  VormStatus status;
  // "two" is active here, so the call really has to switch windows, and the name differs from the
  // caption in case only.
  ActivateDocumentWindow(status, "plan.DOC");
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(ActiveWindowCaption(), "Plan.doc");
  StripReportExtension = true;
  // The first document is active again after the switch above, so this renames its window. With
  // the extension stripped, "Plan.doc" has to find the caption "Plan".
  Caption("Plan");
  NewDocument("three");
  ActivateDocumentWindow(status, "Plan.doc");
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(ActiveWindowCaption(), "Plan");
  ActivateDocumentWindow(status, "Missing.doc");
  EXPECT_EQ(Describe(status), "13:M40223");
}

TEST(TableInfoTexts, FlagsAndWords) {
  // The flag is the number after "TABLEINFO:A:". A text without TABLEINFO, or one that ends before
  // the number, reads as not set, while ContainsTableInfo below is true even with flag 0.
  EXPECT_TRUE(TableInfoFlagSet("R:x:y:zTABLEINFO:A:1:"));
  EXPECT_FALSE(TableInfoFlagSet("R:x:y:zTABLEINFO:A:0:"));
  EXPECT_FALSE(TableInfoFlagSet("R:x:y:z"));
  EXPECT_FALSE(TableInfoFlagSet("TABLEINFO:A:"));
  EXPECT_TRUE(ContainsTableInfo("M:aTABLEINFO:A:0:"));
  EXPECT_TRUE(ContainsTableWord("TABLEINFO:A:0:Table:"));
  EXPECT_FALSE(ContainsRowWord("TABLEINFO:A:0:Table:"));
  EXPECT_TRUE(ContainsRowWord("TABLEINFO:A:0:Row:"));
}

TEST_F(ChecksTest, TableInfoRecordsAreReadAndRefusedWhenTheyDoNotFitTheRecord) {
  VormStatus status;
  // The text before TABLEINFO has colons of its own and is skipped. After it come flag 1, the word
  // Row, the text .15", seven row values (1 to 7), the cell count 2, and then a text and two
  // numbers per cell.
  TableInfoRecord r = ParseTableInfo(status, "M:x:d:cTABLEINFO:A:1:Row:.15\":1:2:3:4:5:6:7:2:first:8:9:second:10:11:");
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(r.flag, 1);
  EXPECT_STREQ(r.text, ".15\"");
  EXPECT_EQ(r.rowFormat[0], 1);
  EXPECT_EQ(r.rowFormat[6], 7);
  EXPECT_EQ(r.cellCount, 2);
  EXPECT_STREQ(r.cells[1].text, "second");
  EXPECT_EQ(r.cells[1].first, 10);
  EXPECT_EQ(r.cells[1].second, 11);

  // The two long texts stand on either side of the cell limit: 62 cells are accepted, 63 refused.
  // The other cases do the same for lengths: a cell text of nine characters passes and one of ten
  // fails, as does a row text of ten or a negative count.
  std::string many = "TABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:63:";
  for (int i = 0; i < 63; ++i) many += "c:0:0:";
  std::string sixtyTwo = "TABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:62:";
  for (int i = 0; i < 62; ++i) sixtyTwo += "c:0:0:";
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {many, false},
      {sixtyTwo, true},
      {"TABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:1:ninechars:0:0:", true},
      {"TABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:1:tencharss!:0:0:", false},
      {"TABLEINFO:A:0:Table:0123456789:0:0:0:0:0:0:0:0:", false},
      {"TABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:-1:", false},
  };
  for (const Case& c : cases) {
    VormStatus s;
    ParseTableInfo(s, c.text);
    EXPECT_EQ(Describe(s), c.ok ? "0:" : "35:M40472") << c.text.substr(0, 60);
  }
}

TEST_F(ChecksTest, TheTableDescriptionIsWrittenIntoBothMasterComments) {
  BuildTable("x\r", 1, 2, "y");
  const std::string text = MainText();
  ASSERT_EQ(text, "x/r1c1#r1c2##y/");
  // The MASTER's marks: after "x" and after the table (a cell or row mark is
  // one position).
  AddComment(1, "MASTER", "M:tTABLEINFO:A:0:");
  // The "y" stood at 13 in the text above; the MASTER mark added at 1 moved it to 14, which is now
  // the place right after the table.
  AddComment(14, "ENDMAST", "M:tTABLEINFO:A:0:");
  ASSERT_EQ(MainText(), "x{C}/r1c1#r1c2##{C}y/");
  WordOperation operation;
  // Position 4 lies inside the first cell, which now runs from 3, so the values "ab", 3 and 4 are
  // kept there and come back in the description as "ab:3:4".
  Select(4, 4);
  WordBasicWriteCellValues("ab", 3, 4);  // what the first cell keeps
  VormStatus status;
  WriteTableInfo(status, 1, 14, "M:tTABLEINFO:A:0:", "Table");
  EXPECT_TRUE(status.isOk()) << Describe(status);
  // The row's values as the table shows them (its single borders give the
  // seventh), then each cell's text, width and shading.
  const std::string info = "M:tTABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:1:2:ab:3:4::4500:0:";
  EXPECT_EQ(Comments(), "[MASTER1]=" + info + " [ENDMAST2]=" + info);
  EXPECT_EQ(Selected(), std::make_pair(14L, 14L));

  // Reading the written text back proves that writer and parser agree on the order of the fields.
  VormStatus parsed;
  TableInfoRecord record = ParseTableInfo(parsed, info.c_str());
  EXPECT_TRUE(parsed.isOk());
  EXPECT_EQ(record.cellCount, 2);
  EXPECT_STREQ(record.cells[0].text, "ab");

  // Only the exact word "Table" is replaced; the capitals of TABLEINFO do not match, so the
  // keyword survives in both comments.
  ReplaceInCommandTexts(status, 1, 14, "Table", "Row", info.c_str());
  EXPECT_EQ(Comments(), "[MASTER1]=M:tTABLEINFO:A:0:Row:.15\":0:0:0:0:0:0:1:2:ab:3:4::4500:0: [ENDMAST2]=M:tTABLEINFO:A:0:Row:.15\":0:0:0:0:0:0:1:2:ab:3:4::4500:0:");

  WriteTableInfo(status, 5, 14, "M:t", "Table");
  EXPECT_EQ(Describe(status), "1:M40364") << "no mark at the first position";
}

// The range's end deliberately moves back as each table is converted.
TEST_F(ChecksTest, TablesInARangeAreTurnedIntoTextAndTheRangeEndFollows) {
  BindSettingOverride("FieldSeparatorChar", ";");
  // Two tables of two rows, "y" between them; the range ends where the
  // second table begins.
  auto model = vorm::word::Document::New();
  using vorm::word::Story;
  model->insertText(Story::Main, 0, "x\ry\rz");
  // The later table goes in first, at 4, so that position 2 is still right for the earlier one.
  // The cells are filled from the second row to the first in the same way.
  for (int32_t at : {4, 2}) {
    const vorm::word::ObjectId table = model->addTable(Story::Main, at, 2, 1);
    model->insertText(Story::Main, model->cell(table, 2, 1).start, "b");
    model->insertText(Story::Main, model->cell(table, 1, 1).start, "a");
  }
  const std::string path = vorm::testing::NewFolder("tables") + "/two.docx";
  model->saveAs(path);
  _variant_t file(path.c_str());
  app->GetDocuments()->Open(&file);
  ASSERT_EQ(MainText(), "x/a##b##y/a##b##z/");
  WordOperation operation;
  // The second table begins at 10. Each of the first table's two rows ends in two marks that
  // become one paragraph mark, so the end moves from 10 to 8.
  InsertTableSeparators(0, 10);
  EXPECT_EQ(MainText(), "x/a/b/y/a##b##z/") << "only the table in the range";
  EXPECT_EQ(Selected(), std::make_pair(8L, 8L)) << "the end moved back by one position per row";
}
