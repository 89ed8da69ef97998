// The pictures a report links to: copies in the folder beside the report,
// linked by names relative to it, which outlive the domain's own files and
// move with the report; a report made again leaves no stale copies behind,
// but keeps those its previous copy shows.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/settingstore.h"
#include "base/system/graphic.h"
#include "document/checks.h"
#include "domains/object.h"
#include "generator/output/displaypicture.h"
#include "generator/output/reportdocument.h"
#include "generator/output/reportpictures.h"
#include "generator/output/tests/output_support.h"
#include "platform/testsupport/test_processes.h"
#include "platform/win/processfiles.h"
#include "platform/word/om/application.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/inlineshapes.h"

namespace outtest {
namespace {

namespace fs = std::filesystem;

class ReportPicturesTest : public OutputTest {
 protected:
  // A picture file of the domain: a one-pixel PNG, `variant` bytes added
  // after its end so that each variant is a picture of its own. Named as
  // the data services name theirs: without an extension.
  std::string DomainPicture(const std::string& name, int variant = 0) {
    const std::string path = folder + "/temp/" + name;
    fs::create_directories(fs::path(path).parent_path());
    PictureFile(path);
    if (variant > 0) vorm::testing::WriteFile(path, vorm::testing::ReadFile(path) + std::string(variant, 'v'));
    return path;
  }
  // The document at `path` opened as the run's current document.
  void OpenTemplate(const std::string& path) {
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
    app->GetSelection()->SetRange(0, 0);
    SetCurrentDocumentPath(path.c_str());
  }
  // One run in `mode` over the active document: a DISPLAY picture of each
  // file, then the end of a run that made its report whole.
  void Generate(int mode, const std::vector<std::string>& pictures) {
    VormReportDocument report(mode);
    VormStatus status;
    ASSERT_TRUE(report.switchToReport(status).isOk()) << status.getText().str();
    report.switchToTemplate();
    for (const std::string& picture : pictures) {
      const VormGraphic graphic(picture.c_str(), VormGraphic::Png, GraphicSize());
      const VormStatus written = WriteDisplayPicture(report, "", graphic, PictureFormatRecord(), false, 0);
      ASSERT_TRUE(written.isOk()) << written.getText().str();
    }
    report.switchToReport(status);
    report.removeTemplatePart();
    report.finishReport();
    report.removeStalePictures();
  }
  // The files the active document's pictures link to.
  std::vector<std::string> Links() {
    std::vector<std::string> links;
    InlineShapesPtr shapes = app->GetActiveDocument()->GetInlineShapes();
    for (LONG i = 1; i <= shapes->GetCount(); ++i)
      if (LinkFormatPtr link = shapes->Item(i)->GetLinkFormat())
        links.push_back(vorm::testing::TextOf(link->GetSourceFullName()));
    return links;
  }
  static std::set<std::string> FilesIn(const std::string& path) {
    std::set<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, ec))
      names.insert(entry.path().filename().string());
    return names;
  }
  static std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }
};

// Linked to a copy on purpose: the domains' files are theirs and may be
// temporary, and the report must still show its pictures when moved.
TEST_F(ReportPicturesTest, TheReportLinksToACopyBesideItThatMovesWithIt) {
  SaveTemplate("Logo.docx", "x\r");
  const std::string picture = DomainPicture("Ab12Cd");
  Generate(VormReportDocument::kReportMode, {picture});
  const std::vector<std::string> links = Links();
  ASSERT_EQ(links.size(), 1u);
  // The copy is named after its content, with the format its bytes show.
  const std::string copy = links[0];
  EXPECT_EQ(fs::path(copy).parent_path().string(), folder + "/LogoRpt.docx.pictures");
  EXPECT_EQ(NameOf(copy).rfind("picture-", 0), 0u) << copy;
  EXPECT_EQ(fs::path(copy).extension().string(), ".png");
  EXPECT_EQ(vorm::testing::ReadFile(copy), vorm::testing::ReadFile(picture));
  // Whoever may read the report may read its pictures.
  EXPECT_EQ(fs::status(copy).permissions(), fs::status(folder + "/LogoRpt.docx").permissions());

  // The session's temporary files go; the report and its folder move.
  _variant_t no(0);
  app->GetActiveDocument()->Close(&no);
  fs::remove_all(folder + "/temp");
  fs::create_directories(folder + "/moved");
  fs::rename(folder + "/LogoRpt.docx", folder + "/moved/LogoRpt.docx");
  fs::rename(folder + "/LogoRpt.docx.pictures", folder + "/moved/LogoRpt.docx.pictures");
  OpenTemplate(folder + "/moved/LogoRpt.docx");
  const std::vector<std::string> moved = Links();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], folder + "/moved/LogoRpt.docx.pictures/" + NameOf(copy));
  // The word processor reads the picture from there.
  app->GetActiveDocument()->GetInlineShapes()->Item(1)->GetLinkFormat()->BreakLink();
  EXPECT_EQ(app->GetActiveDocument()->GetInlineShapes()->Item(1)->GetType(), 3);
}

TEST_F(ReportPicturesTest, AReportMadeAgainKeepsOnlyThePicturesItShows) {
  const std::string tpl = SaveTemplate("Chart.docx", "x\r");
  const std::string pictures = folder + "/ChartRpt.docx.pictures";
  const std::string first = DomainPicture("first", 1), second = DomainPicture("second", 2);
  struct Run {
    const char* what;
    std::vector<std::string> pictures;
    const char* saveGraphics;
    size_t copies;   // picture copies in the folder afterwards
    bool userFile;   // a file of the user's in the folder before the run
  } runs[] = {
      {"the same picture twice is kept once", {first, first}, "", 1, false},
      {"a new picture replaces the old one; the user's file stays", {second}, "", 1, true},
      {"stored pictures need no folder", {second}, "true", 0, false},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    vorm::base::ResetSettingOverrides();
    Set("SaveGraphics", run.saveGraphics);
    std::error_code ec;
    fs::remove(pictures + "/mine.txt", ec);
    if (run.userFile) vorm::testing::WriteFile(pictures + "/mine.txt", "notes");
    OpenTemplate(tpl);
    Generate(VormReportDocument::kReportMode, run.pictures);
    const std::vector<std::string> links = Links();
    std::set<std::string> expected;
    for (const std::string& link : links) expected.insert(NameOf(link));
    EXPECT_EQ(expected.size(), run.copies);
    if (run.userFile) expected.insert("mine.txt");
    EXPECT_EQ(FilesIn(pictures), expected);
    EXPECT_EQ(fs::exists(pictures), !expected.empty());
  }
}

TEST_F(ReportPicturesTest, ThePicturesOfThePreviousCopyStayUntilItIsReplaced) {
  // Generated within itself, the document is kept as its previous copy
  // (GenSuffix unset) before each run.
  const std::string document = SaveTemplate("Batch.docx", "x\r");
  const std::string pictures = folder + "/Batch.docx.pictures";
  std::vector<std::string> shown;
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    OpenTemplate(document);
    Generate(VormReportDocument::kBatchMode, {DomainPicture("run" + std::to_string(run), run)});
    const std::vector<std::string> links = Links();
    ASSERT_EQ(links.size(), 1u);
    shown.push_back(NameOf(links[0]));
    // This run's picture and the one of the copy before it.
    std::set<std::string> expected(shown.end() - (run > 1 ? 2 : 1), shown.end());
    EXPECT_EQ(FilesIn(pictures), expected);
  }
}

// A run whose result is not kept (a failed or refused run within the
// document, abandoned, or one ended by an error the word processor raised)
// takes away the copies and the folder it made; a copy it found there (one
// the document shows), the user's files and a folder it did not make stay.
TEST_F(ReportPicturesTest, ARunWhoseResultIsNotKeptRemovesOnlyThePicturesItMade) {
  const std::string document = SaveTemplate("Batch.docx", "x\r");
  const std::string pictures = folder + "/Batch.docx.pictures";
  const std::string shown = DomainPicture("shown", 1), added = DomainPicture("added", 2);
  const struct {
    const char* what;
    bool earlier;  // a folder of an earlier run, with a file of the user's
    bool raised;   // the run ends on a raised error, not abandoned
  } cases[] = {{"no folder before", false}, {"a folder of an earlier run", true, false},
               {"ended by a raised error", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::string> before;
    if (c.earlier) {
      OpenTemplate(document);
      Generate(VormReportDocument::kBatchMode, {shown});
      vorm::testing::WriteFile(pictures + "/mine.txt", "notes");
      before = FilesIn(pictures);
      ASSERT_EQ(before.size(), 2u);
    }
    OpenTemplate(document);
    {
      VormReportDocument report(VormReportDocument::kBatchMode);
      VormStatus status;
      ASSERT_TRUE(report.switchToReport(status).isOk());
      report.switchToTemplate();
      for (const std::string& picture : {shown, added}) {
        const VormGraphic graphic(picture.c_str(), VormGraphic::Png, GraphicSize());
        ASSERT_TRUE(WriteDisplayPicture(report, "", graphic, PictureFormatRecord(), false, 0).isOk());
      }
      EXPECT_EQ(FilesIn(pictures).size(), before.size() + (c.earlier ? 1 : 2));
      if (!c.raised) report.abandon();
    }
    EXPECT_EQ(FilesIn(pictures), before);
    EXPECT_EQ(fs::exists(pictures), c.earlier);
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
    std::error_code ignored;
    fs::remove_all(pictures, ignored);
  }
}

TEST_F(ReportPicturesTest, APictureThatCannotBeCopiedIsAFailedStatusAndTheReportStaysAsItWas) {
  SaveTemplate("Lost.docx", "x\r");
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  report.switchToTemplate();
  const VormGraphic gone((folder + "/temp/gone").c_str(), VormGraphic::Png, GraphicSize());
  const VormStatus written = WriteDisplayPicture(report, "", gone, PictureFormatRecord(), false, 0);
  EXPECT_FALSE(written.isOk());
  EXPECT_NE(written.getText().str().find(folder + "/temp/gone"), std::string::npos) << written.getText().str();
  report.switchToReport(status);
  EXPECT_EQ(app->GetActiveDocument()->GetInlineShapes()->GetCount(), 0);
  EXPECT_FALSE(fs::exists(folder + "/LostRpt.docx.pictures"));
}

// A copy that cannot be written is named with its folder and the system's
// reason, not by the file the domain drew under a name of its own.
TEST_F(ReportPicturesTest, ACopyThatCannotBeWrittenIsNamedWithTheReason) {
  SaveTemplate("Held.docx", "x\r");
  const std::string picture = DomainPicture("Ab12Cd");
  Generate(VormReportDocument::kReportMode, {picture});
  const std::vector<std::string> links = Links();
  ASSERT_EQ(links.size(), 1u);
  _variant_t no(0);
  app->GetActiveDocument()->Close(&no);
  // The copy's name is taken by a folder.
  fs::remove(links[0]);
  fs::create_directory(links[0]);
  OpenTemplate(folder + "/Held.docx");
  VormReportDocument report(VormReportDocument::kReportMode);
  VormStatus status;
  ASSERT_TRUE(report.switchToReport(status).isOk());
  report.switchToTemplate();
  const VormGraphic graphic(picture.c_str(), VormGraphic::Png, GraphicSize());
  const VormStatus written = WriteDisplayPicture(report, "", graphic, PictureFormatRecord(), false, 0);
  EXPECT_FALSE(written.isOk());
  EXPECT_EQ(written.getText().str(), "The picture " + NameOf(links[0]) + " could not be kept in " + folder +
                                         "/HeldRpt.docx.pictures, the folder of the report's pictures: " +
                                         std::strerror(EISDIR))
      << written.getText().str();
}

// What the domains drew into the temp folder for a run goes when it ends,
// with the folders it leaves empty; nothing else there or elsewhere does.
TEST_F(ReportPicturesTest, TheRunsDomainPicturesGoFromTheTempFolderAndNothingElse) {
  const std::string temp = folder + "/temp";
  const std::string drawn = DomainPicture("Folvan/Stock.images/Ab12Cd");
  const std::string another = DomainPicture("Archive/Stock.images/Ef34Gh");
  const std::string older = DomainPicture("Archive/Stock.images/Ij56Kl");  // not this run's
  const std::string loose = DomainPicture("loose");                       // in no domain's folder
  const std::string own = folder + "/logo.png";                            // the user's, outside
  PictureFile(own);
  fs::create_directories(temp + "/Folvan/Link.images");
  const std::string link = temp + "/Folvan/Link.images/picture";
  fs::create_symlink(own, link);
  RemoveDomainPictures(temp.c_str(), {drawn.c_str(), another.c_str(), loose.c_str(), own.c_str(), link.c_str(),
                                      (temp + "/Folvan/Stock.images/../../../logo.png").c_str(), ""});
  EXPECT_FALSE(fs::exists(drawn));
  EXPECT_FALSE(fs::exists(temp + "/Folvan/Stock.images"));
  EXPECT_TRUE(fs::exists(temp + "/Folvan"));
  EXPECT_FALSE(fs::exists(another));
  EXPECT_TRUE(fs::exists(older));
  EXPECT_TRUE(fs::exists(loose));
  EXPECT_TRUE(fs::exists(own));
  EXPECT_TRUE(fs::is_symlink(link));
}

// The pictures runs that were killed left in the domains' picture folders
// go with a later run, and the folders they leave empty; those of running
// processes, other files and what lies outside a domain's picture folder
// stay.
TEST_F(ReportPicturesTest, WhatKilledRunsDrewGoesWithALaterRun) {
  const std::string temp = folder + "/temp";
  const std::string killed = std::string(kDrawnPicturePrefix) + std::to_string(vorm::testing::EndedProcessNumber()) + "-";
  const std::string running = vorm::win::ProcessTaggedName(kDrawnPicturePrefix);
  const std::string left = DomainPicture("Folvan/Stock.images/" + killed + "Ab12Cd");
  const std::string leftToo = DomainPicture("Archive/Plan.images/" + killed + "Ef34Gh.png");
  const std::string drawing = DomainPicture("Archive/Plan.images/" + running + "Ij56Kl.png");
  const std::string other = DomainPicture("Archive/Plan.images/Mn78Op");
  const std::string outside = DomainPicture("Archive/Plan/" + killed + "Qr90St");
  RemoveDomainPicturesOfEndedRuns(temp.c_str());
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(fs::exists(temp + "/Folvan/Stock.images"));
  EXPECT_TRUE(fs::exists(temp + "/Folvan"));
  EXPECT_FALSE(fs::exists(leftToo));
  EXPECT_TRUE(fs::exists(drawing));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(outside));
  // Without a temp folder nothing happens.
  RemoveDomainPicturesOfEndedRuns((folder + "/missing").c_str());
  RemoveDomainPicturesOfEndedRuns("");
}

// The copies a killed run was writing beside a report go with a later run;
// those of a running process, or of one whose lock a writer elsewhere
// holds, and the names of no copy stay.
TEST_F(ReportPicturesTest, CopiesAKilledRunWasWritingGoWithALaterRun) {
  const std::string document = folder + "/SalesRpt.docx", pictures = document + ".pictures";
  fs::create_directories(pictures);
  const std::string ended = std::to_string(vorm::testing::EndedProcessNumber());
  const std::string copy = ".picture-0123456789abcdef.png.";
  const struct {
    std::string name;
    bool goes;
  } cases[] = {
      {copy + ended + ".part", true},
      {".picture-0123456789abcdef." + ended + ".part", true},
      {copy + std::to_string(::getpid()) + ".part", false},
      {copy + ended + ".part.keep", false},
      {".notes.txt." + ended + ".part", false},
      {copy + "12a.part", false},
      {"picture-0123456789abcdef.png", false},
  };
  for (const auto& c : cases) vorm::testing::WriteFile(pictures + "/" + c.name, "half");
  const std::string held = pictures + "/.picture-fedcba9876543210.jpg." + ended + ".part";
  vorm::testing::WriteFile(held, "half");
  {
    const vorm::testing::LockHolder writer(held, vorm::testing::LockHolder::Kind::kFlock);
    ASSERT_TRUE(writer.held());
    RemoveHalfWrittenPicturesOfEndedRuns(document.c_str());
  }
  for (const auto& c : cases) EXPECT_EQ(fs::exists(pictures + "/" + c.name), !c.goes) << c.name;
  EXPECT_TRUE(fs::exists(held));
  // Without a picture folder nothing happens.
  RemoveHalfWrittenPicturesOfEndedRuns((folder + "/Other.docx").c_str());
}

}  // namespace
}  // namespace outtest
