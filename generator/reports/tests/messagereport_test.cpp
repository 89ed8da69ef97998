// Message reports: the line forms, the error entries with their bookmarks,
// and the error summary whose hyperlinks reach the bookmarks of the saved
// report.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "generator/reports/messagereport.h"
#include "generator/reports/tests/reports_support.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/hyperlinks.h"
#include "platform/word/om/range.h"

using namespace reportstest;

namespace {

const std::string kCloser = "\xD3";

class MessageReportTest : public WordTest {
 protected:
  std::string SaveActive(const std::string& name) {
    const std::string path = vorm::testing::NewFolder("saved") + "/" + name;
    _variant_t file(path.c_str());
    app->GetActiveDocument()->SaveAs(&file);
    return path;
  }
  Word::_DocumentPtr Open(const std::string& path) {
    _variant_t file(path.c_str());
    return app->GetDocuments()->Open(&file);
  }
};

}  // namespace

TEST_F(MessageReportTest, LinesOfMessagesAndStatuses) {
  NewDocument("template");
  VormMessageReport report;
  report.writeMessage("plain");
  report.writeStatus(VormStatus(kStatusError, VormString("went wrong")), "OPEN Files");
  report.writeStatus(VormStatus(kStatusError, VormString()), "empty");
  EXPECT_EQ(WrittenText(report),
            "MSG:plain//MSG:OPEN Files M40524: went wrong//MSG:empty M40524: ///");
  // The layout positions are kept by the writer.
  auto& writer = dynamic_cast<VormWordMessageWriter&>(report.writer());
  EXPECT_EQ(writer.positions(), (std::vector<float>{0.625f, 0.75f}));
}

TEST_F(MessageReportTest, ErrorEntriesAndTheirBookmarks) {
  NewDocument("0123456789 template text");
  // An earlier run's bookmark of the same name moves to the new marker.
  _variant_t ten(10L);
  _variant_t stale(static_cast<IUnknown*>(app->GetActiveDocument()->Range(&ten, &ten).GetInterfacePtr()));
  app->GetActiveDocument()->GetBookmarks()->Add("VormError4", &stale);
  VormMessageReport report("Messages");
  EXPECT_FALSE(report.hasErrors());
  report.markError(VormStatus(kStatusError, VormString("no such attribute")), "DISPLAY Size", 4, false);
  report.markError(VormStatus(kStatusError, VormString()), "REPEAT Rows", -5, false);
  report.markError(VormStatus(kStatusError, VormString("picture")), "DISPLAY Logo", 4, true);
  report.markError(VormStatus(kStatusError, VormString("stale")), "LINK", 500, false);
  ASSERT_TRUE(report.hasErrors());
  EXPECT_EQ(report.errorEntries(), (std::vector<VormString>{
                                        VormString("MSG: DISPLAY Size: no such attribute:4" + kCloser),
                                        VormString("MSG: REPEAT Rows:0" + kCloser),
                                        VormString("MSG: DISPLAY Logo: picture:4:O" + kCloser),
                                        VormString("MSG: LINK: stale:24" + kCloser),
                                    }));
  Word::BookmarksPtr bookmarks = app->GetActiveDocument()->GetBookmarks();
  EXPECT_EQ(bookmarks->GetCount(), 3);  // two errors at 4 share one name
  for (auto [name, position] : {std::pair{"VormError4", 4}, std::pair{"VormError0", 0}, std::pair{"VormError24", 24}}) {
    _variant_t at(name);
    Word::BookmarkPtr bookmark = bookmarks->Item(&at);
    EXPECT_EQ(bookmark->GetStart(), position) << name;
    EXPECT_EQ(bookmark->GetEnd(), position) << name;
  }
  // Nothing was written: the message document is not there yet.
  EXPECT_TRUE(report.isEmpty());
}

// A run copying the document's text elsewhere takes the markers made in
// it along: each one where its text went, or where the copy stood when its
// text was left out; the markers of the other document stay. On purpose:
// left behind, they would go with the template part and the summary's links
// would lead nowhere.
TEST_F(MessageReportTest, MarkersOfTheDocumentFollowItsTextOnce) {
  NewDocument("template part, twenty/copied here: ");
  VormMessageReport report;
  const VormStatus failed(kStatusError, VormString("x"));
  report.markError(failed, "skipped", 2, false);
  report.markError(failed, "copied", 12, false);
  report.markError(failed, "later", 18, false);
  report.markError(failed, "in the report", 30, true);
  Sel()->SetRange(5, 7);
  report.moveMarkers(10, 15, 33);
  EXPECT_EQ(Sel()->GetStart(), 5);
  EXPECT_EQ(Sel()->GetEnd(), 7);
  report.moveMarkers(10, 15, 20);  // moved already
  Word::BookmarksPtr bookmarks = app->GetActiveDocument()->GetBookmarks();
  for (auto [name, position] : {std::pair{"VormError2", 33}, std::pair{"VormError12", 35}, std::pair{"VormError18", 18},
                                std::pair{"VormError30", 30}}) {
    _variant_t at(name);
    EXPECT_EQ(bookmarks->Item(&at)->GetStart(), position) << name;
  }
  EXPECT_TRUE(report.hasMarkersToMove());
  report.moveMarkers(INT_MAX, INT_MAX, 1);
  EXPECT_FALSE(report.hasMarkersToMove());
  _variant_t later("VormError18");
  EXPECT_EQ(bookmarks->Item(&later)->GetStart(), 1);
}

TEST_F(MessageReportTest, TheSummaryLinksEachEntryToItsBookmarkInTheSavedReport) {
  NewDocument("Title of the report\rA paragraph with an error here\rAnother one\r");
  VormMessageReport report("Messages of plan");
  report.writeMessage("written during the run");
  report.markError(VormStatus(kStatusError, VormString("no such attribute")), "DISPLAY Size", 25, false);
  report.markError(VormStatus(kStatusError, VormString()), "REPEAT Rows", 40, false);
  report.markError(VormStatus(kStatusError, VormString("no \x08:\x08 picture")), "DISPLAY Logo", 25, false);
  report.markError(VormStatus(kStatusError, VormString("in the template")), "OPEN Files", 3, true);
  // A message of several lines is linked whole.
  report.markError(VormStatus(kStatusError, VormString("not found\nsee the log")), "LINK Parts", 40, false);
  const std::string reportFile = SaveActive("planRpt.docx");
  const std::string templateFile = "/templates/plan.docx";

  report.writeErrorSummary(reportFile, templateFile);
  EXPECT_FALSE(report.hasErrors());
  // The message document stays in front with its whole text selected.
  Word::_DocumentPtr messages = app->GetActiveDocument();
  EXPECT_EQ(TextOfDocument(messages),
            "Messages of plan//MSG:written during the run//"
            "MSG: DISPLAY Size: no such attribute//MSG: REPEAT Rows//MSG: DISPLAY Logo: no : picture//"
            "MSG: OPEN Files: in the template//MSG: LINK Parts: not found/see the log//");
  EXPECT_EQ(Sel()->GetStart(), 0);
  EXPECT_EQ(Sel()->GetEnd(), messages->GetContent()->GetEnd());
  const std::string messagesFile = SaveActive("messages.docx");

  // Read back from the saved files: every link names the report and a
  // bookmark of it at the entry's position, and covers the line after "MSG: ".
  Word::_DocumentPtr savedMessages = Open(messagesFile);
  Word::_DocumentPtr savedReport = Open(reportFile);
  struct Link {
    std::string text, file, bookmark;
    long position;
  } expected[] = {
      {"DISPLAY Size: no such attribute", reportFile, "VormError25", 25},
      {"REPEAT Rows", reportFile, "VormError40", 40},
      {"DISPLAY Logo: no : picture", reportFile, "VormError25", 25},
      {"OPEN Files: in the template", templateFile, "VormError3", -1},
      {"LINK Parts: not found/see the log", reportFile, "VormError40", 40},
  };
  Word::HyperlinksPtr links = savedMessages->GetHyperlinks();
  ASSERT_EQ(links->GetCount(), 5);
  for (long i = 0; i < 5; ++i) {
    _variant_t at(i + 1);
    Word::HyperlinkPtr link = links->Item(&at);
    const Link& e = expected[i];
    EXPECT_EQ(ShowText(link->GetRange()->GetText()), e.text) << i;
    EXPECT_EQ(TextOf(link->GetAddress()), e.file) << i;
    EXPECT_EQ(TextOf(link->GetSubAddress()), e.bookmark) << i;
    if (e.position < 0) continue;  // the template's bookmark lives in the template
    Word::BookmarksPtr bookmarks = savedReport->GetBookmarks();
    ASSERT_TRUE(bookmarks->Exists(e.bookmark.c_str())) << e.bookmark;
    _variant_t name(e.bookmark.c_str());
    EXPECT_EQ(bookmarks->Item(&name)->GetStart(), e.position) << e.bookmark;
  }
}

// Unlinked on purpose: a link to a document that is not kept leads nowhere.
TEST_F(MessageReportTest, AnEntryOfNoDocumentIsWrittenWithoutALink) {
  NewDocument("The template of a run that wrote no report\r");
  VormMessageReport report("Messages");
  report.markError(VormStatus(kStatusError, VormString("no such object")), "OPEN Files", 10, false);
  report.writeErrorSummary("", "");
  Word::_DocumentPtr messages = app->GetActiveDocument();
  EXPECT_EQ(TextOfDocument(messages), "Messages//MSG: OPEN Files: no such object//");
  EXPECT_EQ(messages->GetHyperlinks()->GetCount(), 0);
}

TEST_F(MessageReportTest, AnEmptySummaryWritesNothing) {
  NewDocument("report");
  const std::string user = ActiveCaption();
  VormMessageReport report("Messages");
  report.writeErrorSummary("a.docx", "b.docx");
  EXPECT_TRUE(report.isEmpty());
  EXPECT_EQ(ActiveCaption(), user);
}

