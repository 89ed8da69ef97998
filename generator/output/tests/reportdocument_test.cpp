// The report document in the word processor: naming the report and turning
// the template into it, switching between the two sides, and the open
// earlier report that the new one would replace.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "document/checks.h"
#include "document/wordoperation.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tests/output_support.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "wordops/wordproperties.h"

namespace outtest {
namespace {

class ReportDocumentTest : public OutputTest {};

TEST_F(ReportDocumentTest, OptionsFollowTheirSettings) {
  struct Case {
    const char* improve;
    const char* optimize;
    int mode;
    bool improveOn;
    bool optimizeOn;
    bool sameDocument;
  } cases[] = {
      {nullptr, nullptr, 1, true, false, true},   {"TRUE", "true", 1, true, true, true},
      {"yes", nullptr, 0, true, false, true},      {"fAlSe", nullptr, 1, false, false, false},
      {"false", "TRUE", 1, false, true, true},     {"false", "TRUE", 0, false, true, false},
      {"false", " TRUE", 1, false, false, false},  {"false", "1", 2, false, false, false},
  };
  for (const Case& c : cases) {
    vorm::base::ResetSettingOverrides();
    if (c.improve) Set("EnableVormImprove", c.improve);
    if (c.optimize) Set("OptimizeReportGeneration", c.optimize);
    VormReportDocument report(c.mode);
    SCOPED_TRACE(std::string(c.improve ? c.improve : "-") + "/" + (c.optimize ? c.optimize : "-"));
    EXPECT_EQ(report.improve(), c.improveOn);
    EXPECT_EQ(report.optimize(), c.optimizeOn);
    EXPECT_EQ(report.sameDocument(), c.sameDocument);
  }
}

TEST_F(ReportDocumentTest, FirstSwitchTurnsTheTemplateIntoTheReportAndKeepsTheTemplateFile) {
  const std::string path = SaveTemplate("Sales.docx", "Hello\rWorld");
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk()) << status.getText().str();

  EXPECT_EQ(report.reportName().str(), "SalesRpt.docx");
  EXPECT_EQ(report.reportPath().str(), folder + "/SalesRpt.docx");
  // The report goes by a working name; nothing is written beside the
  // template until the report is whole.
  EXPECT_EQ(report.reportWindowName().str().rfind(".SalesRpt.docx.", 0), 0u) << report.reportWindowName().str();
  EXPECT_EQ(ActiveName(), report.reportWindowName().str());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"Sales.docx"});
  // Same-document mode: the template's copy, then one new empty paragraph
  // where the report grows.
  EXPECT_EQ(MainText(), "Hello/World//");
  EXPECT_EQ(report.reportStart(), 12);
  EXPECT_EQ(report.reportAnchor(), 12);
  EXPECT_EQ(app->GetSelection()->GetStart(), 12);
  EXPECT_EQ(GetCustomDocumentProperty("VormReport").str(), "Yes");
  // The template's file is open again, unchanged.
  EXPECT_EQ(TextOfOpen("Sales.docx"), "Hello/World/");

  // Switching remembers each side's selection.
  app->GetSelection()->TypeText(_bstr_t("R"));
  report.switchToTemplate();
  EXPECT_EQ(app->GetSelection()->GetStart(), 0);
  app->GetSelection()->SetRange(3, 4);
  report.switchToReport(status);
  EXPECT_EQ(app->GetSelection()->GetStart(), 13);
  report.switchToTemplate();
  EXPECT_EQ(app->GetSelection()->GetStart(), 3);
  EXPECT_EQ(app->GetSelection()->GetEnd(), 4);
}

TEST_F(ReportDocumentTest, TwoDocumentModeEmptiesTheReportAndSwitchesWindows) {
  Set("EnableVormImprove", "false");
  SaveTemplate("Plan.docx", "Body text");
  VormReportDocument report(VormReportDocument::kBatchMode);
  Set("GenSuffix", "Gen");
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  const std::string working = report.reportWindowName().str();
  EXPECT_EQ(ActiveName(), working);
  EXPECT_EQ(MainText(), "/");
  EXPECT_EQ(GetCustomDocumentProperty("VormReport").str(), "Batch");
  report.switchToTemplate();
  EXPECT_EQ(ActiveName(), "Plan.docx");
  report.switchToReport(status);
  EXPECT_EQ(ActiveName(), working);

  // The finished report is saved, closed and shown again from its file.
  app->GetSelection()->TypeText(_bstr_t("Out"));
  report.finishReport();
  EXPECT_EQ(ActiveName(), "PlanGen.docx");
  EXPECT_EQ(MainText(), "Out/");
  EXPECT_FALSE(app->GetActiveDocument()->GetSaved() == VARIANT_FALSE);
  EXPECT_EQ(TextOfOpen("Plan.docx"), "Body text/");
}

TEST_F(ReportDocumentTest, AnEarlierReportWithUnsavedChangesIsOnlyReplacedAfterAYes) {
  // The earlier report is open and the user has typed into it.
  SaveTemplate("SalesRpt.docx", "earlier report");
  const std::string earlier = vorm::testing::ReadFile(folder + "/SalesRpt.docx");
  app->GetSelection()->TypeText(_bstr_t("edited "));
  SaveTemplate("Sales.docx", "template");

  {
    auto driver = ScriptDialogs("messagebox no text \"SalesRpt.docx is open in the word processor with unsaved "
                                "changes, and the new report would replace it. Discard those changes and go on?\"\n");
    VormReportDocument report(VormReportDocument::kReportMode);
    VormStatus status;
    report.switchToReport(status);
    EXPECT_EQ(status.getCode(), kStatusCancelled);
    EXPECT_TRUE(report.reportName().isEmpty());
    EXPECT_EQ(TextOfOpen("SalesRpt.docx"), "edited earlier report/");
    EXPECT_EQ(ActiveName(), "Sales.docx");
  }
  {
    auto driver = ScriptDialogs("messagebox yes\n");
    VormReportDocument report(VormReportDocument::kReportMode);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    EXPECT_EQ(ActiveName(), report.reportWindowName().str());
    EXPECT_EQ(MainText(), "template//");
    // Its file stays until the new report is saved whole.
    EXPECT_TRUE(vorm::testing::ReadFile(folder + "/SalesRpt.docx") == earlier);
  }
}

TEST_F(ReportDocumentTest, AnUnchangedEarlierReportIsReplacedWithoutAQuestion) {
  SaveTemplate("SalesRpt.docx", "earlier report");
  SaveTemplate("Sales.docx", "template");
  auto driver = ScriptDialogs();
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  EXPECT_EQ(MainText(), "template//");
}

// A run whose result is not kept: its documents close unsaved, the files
// are as they were (the previous copy too), and the documents open before
// are open again, the template active.
TEST_F(ReportDocumentTest, AnAbandonedRunLeavesTheFilesAndDocumentsAsTheyWere) {
  const struct {
    int mode;
    const char* earlier;  // the file the run would replace, open before the run
  } cases[] = {{VormReportDocument::kReportMode, "SalesRpt.docx"}, {VormReportDocument::kBatchMode, "SalesPrev.docx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earlier);
    folder = vorm::testing::NewFolder("abandoned");
    SaveTemplate(c.earlier, "earlier");
    const std::string path = SaveTemplate("Sales.docx", "template");
    const std::string earlier = vorm::testing::ReadFile(folder + "/" + c.earlier);
    const std::string bytes = vorm::testing::ReadFile(path);
    const LONG open = app->GetDocuments()->GetCount();
    VormReportDocument report(c.mode);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    app->GetSelection()->TypeText(_bstr_t("written"));
    report.switchToTemplate();
    report.abandon();
    EXPECT_FALSE(report.named());
    EXPECT_EQ(ActiveName(), "Sales.docx");
    EXPECT_EQ(MainText(), "template/");
    EXPECT_EQ(app->GetDocuments()->GetCount(), open);
    EXPECT_EQ(TextOfOpen(c.earlier), "earlier/");
    EXPECT_TRUE(vorm::testing::ReadFile(path) == bytes);
    EXPECT_TRUE(vorm::testing::ReadFile(folder + "/" + c.earlier) == earlier);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Sales.docx", c.earlier})) << "no file of the run is left";
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

// Generating within the document keeps the document as it was before the
// run as its previous copy. The copy serves as the template under a working
// name, and replaces the earlier copy only when the run's result is saved.
// What a killed run left of the document as it was (the document written
// after it) is kept by the next run, which says where: beside the copy, as
// that run makes its own; a killed run's report working file goes.
TEST_F(ReportDocumentTest, ThePreviousCopyIsWrittenOnlyWithTheFinishedResult) {
  for (const char* improve : {"true", "false"}) {
    SCOPED_TRACE(std::string("EnableVormImprove ") + improve);
    Set("EnableVormImprove", improve);
    folder = vorm::testing::NewFolder("previous");
    SaveTemplate("SalesPrev.docx", "earlier");
    const std::string earlier = vorm::testing::ReadFile(folder + "/SalesPrev.docx");
    const std::string dead = std::to_string(vorm::testing::EndedProcessNumber());
    const std::string killed = folder + "/.SalesPrev.docx." + dead + ".before";
    vorm::testing::WriteFile(killed, "left by a killed run");
    std::filesystem::last_write_time(killed, std::filesystem::last_write_time(killed) - std::chrono::hours(1));
    const std::string killedReport = folder + "/.SalesRpt.docx." + dead + ".run.tmp";
    vorm::testing::WriteFile(killedReport, "a killed report's");
    SaveTemplate("Sales.docx", "template");
    auto driver = ScriptDialogs("messagebox ok text \"left the copy of " + folder +
                                "/Sales.docx as it was before that run: it is now " + folder +
                                "/SalesPrev (2).docx.\"\n");
    VormReportDocument report(VormReportDocument::kBatchMode);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_FALSE(std::filesystem::exists(killedReport));
    EXPECT_EQ(vorm::testing::ReadFile(folder + "/SalesPrev (2).docx"), "left by a killed run");
    EXPECT_EQ(report.templateWindowName().str().rfind(".SalesPrev.docx.", 0), 0u) << report.templateWindowName().str();
    app->GetSelection()->TypeText(_bstr_t("generated "));
    report.switchToTemplate();
    EXPECT_EQ(ActiveName(), report.sameDocument() ? report.reportName().str() : report.templateWindowName().str());
    report.switchToReport(status);
    EXPECT_TRUE(vorm::testing::ReadFile(folder + "/SalesPrev.docx") == earlier) << "the copy was written before the end";
    if (report.sameDocument()) report.removeTemplatePart();
    ASSERT_TRUE(report.finishReport().isOk());
    EXPECT_EQ(ActiveName(), "Sales.docx");
    EXPECT_EQ(MainText(), "generated /");
    EXPECT_EQ(TextOfOpen("SalesPrev.docx"), "<not open>");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Sales.docx", "SalesPrev (2).docx", "SalesPrev.docx"}))
        << "no file of the run is left";
    _variant_t copy((folder + "/SalesPrev.docx").c_str());
    app->GetDocuments()->Open(&copy);
    EXPECT_EQ(MainText(), "template/");
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

// A run within the document that ends on an error the word processor raised
// (it neither finishes nor abandons its report) leaves no working copy: it
// goes while the document is as it was, and takes the previous copy's name
// once the document was written after it.
TEST_F(ReportDocumentTest, ARunEndedByARaisedErrorLeavesTheCopyOnlyWhereItIsNeeded) {
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "the document written" : "the document as it was");
    folder = vorm::testing::NewFolder("raised");
    SaveTemplate("SalesPrev.docx", "earlier");
    const std::string earlier = vorm::testing::ReadFile(folder + "/SalesPrev.docx");
    SaveTemplate("Sales.docx", "template");
    {
      VormReportDocument report(VormReportDocument::kBatchMode);
      VormStatus status;
      ASSERT_TRUE(report.switchToReport(status).isOk());
      if (written) {
        vorm::testing::WriteFile(folder + "/Sales.docx", "generated");
        std::filesystem::last_write_time(folder + "/Sales.docx",
                                         std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
      }
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Sales.docx", "SalesPrev.docx"}));
    if (written) {
      _variant_t copy((folder + "/SalesPrev.docx").c_str());
      EXPECT_EQ(TextOfOpen("SalesPrev.docx"), "<not open>");
      app->GetDocuments()->Open(&copy);
      EXPECT_EQ(MainText(), "template/");
    } else {
      EXPECT_TRUE(vorm::testing::ReadFile(folder + "/SalesPrev.docx") == earlier);
    }
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

// Any later run in the folder removes the working files killed runs left
// there: a dead writer's go, a live writer's and files that are not a run's
// stay.
TEST_F(ReportDocumentTest, AReportRunRemovesTheWorkingFilesDeadRunsLeft) {
  folder = vorm::testing::NewFolder("leftovers");
  const std::string dead = std::to_string(vorm::testing::EndedProcessNumber());
  const std::string live = std::to_string(::getpid());
  const struct {
    std::string name;
    bool stays;
  } files[] = {
      {".SalesRpt.docx." + dead + ".run.tmp", false},
      {".Other.docx." + dead + ".run.tmp", false},
      {".Other.docx." + live + ".run.tmp", true},
      {".Other.docx." + dead + ".Xa1b2c.tmp", true},
      {".run.tmp", true},
  };
  for (const auto& f : files) vorm::testing::WriteFile(folder + "/" + f.name, "left");
  SaveTemplate("Sales.docx", "template");
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(folder + "/" + f.name), f.stays) << f.name;
  report.abandon();
  _variant_t no(0);
  while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
}

TEST_F(ReportDocumentTest, EndOfASameDocumentRunLeavesOnlyTheReportSaved) {
  SaveTemplate("Sales.docx", "Template\r");
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  app->GetSelection()->TypeText(_bstr_t("Generated"));
  report.switchToTemplate();
  report.switchToReport(status);
  report.removeTemplatePart();
  EXPECT_EQ(MainText(), "Generated/");
  report.finishReport();
  EXPECT_EQ(ActiveName(), "SalesRpt.docx");
  EXPECT_TRUE(report.reportName().isEmpty());
  // What was saved is the report alone.
  _variant_t no(0);
  app->GetActiveDocument()->Close(&no);
  _variant_t file((folder + "/SalesRpt.docx").c_str());
  app->GetDocuments()->Open(&file);
  EXPECT_EQ(MainText(), "Generated/");
}

// In two documents the template's document, changed while the run read it,
// closes without saving and opens again from its file, whatever its name:
// one holding "prev" too, on purpose (its name does not make it a previous
// copy); the report is active again. In one document, which is the report,
// nothing closes.
TEST_F(ReportDocumentTest, CloseAndReopenPutsBackTheTemplateTheRunChanged) {
  for (const char* improve : {"false", "true"}) {
    SCOPED_TRACE(std::string("EnableVormImprove ") + improve);
    Set("EnableVormImprove", improve);
    SaveTemplate("Preview.docx", "x");
    VormReportDocument report(VormReportDocument::kReportMode);
    Set("RptSuffix", "Rpt");
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk());
    app->GetSelection()->TypeText(_bstr_t("Out"));
    report.switchToTemplate();
    app->GetSelection()->TypeText(_bstr_t("changed "));
    report.switchToReport(status);
    const std::string reportName = ActiveName();
    const LONG open = app->GetDocuments()->GetCount();
    report.closeAndReopenDocument();
    EXPECT_EQ(ActiveName(), reportName);
    EXPECT_EQ(app->GetDocuments()->GetCount(), open);
    EXPECT_EQ(TextOfOpen("Preview.docx"), "x/");
    EXPECT_NE(MainText().find("Out"), std::string::npos) << MainText();
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

}  // namespace
}  // namespace outtest
