// Change reports: the lines of the change report, the upgrade report and
// the link-conversion report, as the message document shows them.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "commands/connector.h"
#include "document/elementhandle.h"
#include "document/elementlookup.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "generator/reports/changereports.h"
#include "generator/reports/tests/reports_support.h"

using namespace reportstest;

namespace {

// A domain of one class whose objects are named by a file name.
class FilesDomain : public VormStandardDomain {
 public:
  explicit FilesDomain(VormStatus& status) : VormStandardDomain(status, "Files") {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    arguments.Append(VormAttribute("Filename", 3, VormClass::undefinedClass()));
    addClass("Document", arguments, KQ_TUnboundedCollection<VormClass>(), nullptr);
  }
};

using ChangeReportTest = WordTest;

}  // namespace

TEST_F(ChangeReportTest, SourcesAndValueChangesOfTheChangeReport) {
  NewDocument("template");
  VormChangeReport report;
  report.writeSourceEntered("Folvan:DirectoryObject:Filename=a");
  report.writeSourceLeft("a");
  report.writeSourceEntered("<DUMMY>");
  report.writeValueChange(nullptr, "old value", "new value");
  report.writeSourceLeft("b");
  EXPECT_EQ(WrittenText(report),
            "M52003+ ( Folvan:DirectoryObject:Filename=a )/M52004- ( a )/M52003+ ( <DUMMY> )/"
            "M52002 - old value/M52002 + new value//M52004- ( b )//");
}

TEST_F(ChangeReportTest, ChangedAddedAndDeletedElementsOfTheUpgradeReport) {
  // "before [DISPLAY]old text[ENDDISP] after"
  NewDocument("before old text after");
  AddComment(7, "DISPLAY", "D:Files:Name");
  AddComment(16, "ENDDISP", "D:Files:Name");
  VormStatus status;
  Sel()->SetRange(10, 10);
  int mode = 2;
  std::unique_ptr<VorWordGenericVormElement> found(FindElementAtCursor(status, 0, true, true, mode));
  ASSERT_TRUE(found) << Describe(status);
  VormFieldElement display(status, found.get());
  ASSERT_TRUE(status.isOk()) << Describe(status);
  VormUpgradeReport report("Changes");
  testing::internal::CaptureStderr();  // an undefined object says so in the log
  EXPECT_TRUE(report.changed(display, "new text", VormObject()).isOk());
  // An object whose display text is no element reference is written as it is.
  const VormStatus added = report.added(VormObject());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(added.getCode(), kStatusWordProcessorError);
  EXPECT_TRUE(report.deleted(display).isOk());
  const std::string text = WrittenText(report);
  EXPECT_EQ(text.substr(0, text.find("deleted")), "Changes//changed-old text/+new text//added+Undefined//");
  // The element is described by its heading (it has no paragraph number).
  EXPECT_EQ(text.substr(text.find("deleted")), "deleted-D:Files:Name///");

  // An element without reference text writes no line, only the paragraph.
  VormUpgradeReport empty;
  VormNodeElement none;
  empty.deleted(none);
  EXPECT_EQ(WrittenText(empty), "//");
}

TEST_F(ChangeReportTest, ConnectorsLinksAndSkippedFilesOfTheLinkConversionReport) {
  NewDocument("template");
  VormStatus status;
  new FilesDomain(status);  // the registry owns it
  VormDomainHandle domain("Files", status);
  const VormClass directory(domain, "Document", status);
  ASSERT_TRUE(status.isOk()) << Describe(status);
  const VormAttribute filename("Filename", 3, directory);
  VormLinkConversionReport report;

  KQ_TUnboundedCollection<Assignment> assignments;
  assignments.Append(Assignment(filename, AttributePrimary(filename, RelationPath(), directory, nullptr)));
  Connector computed("Docs", directory, assignments, false);
  report.writeConnectorChange(computed, status);
  EXPECT_TRUE(status.isOk());
  assignments.Clear();
  assignments.Append(Assignment(filename, ConstantPrimary(VormValue(VormString("/data/x"), true))));
  assignments.Append(Assignment(VormAttribute("Mode", 2, directory), ConstantPrimary(VormValue(VormString("r"), false))));
  Connector constant("Data", directory, assignments, false);
  report.writeConnectorChange(constant, status);

  report.writeLinkChange("Files:Document:Filename=/A/B", status);
  EXPECT_TRUE(status.isOk()) << Describe(status);
  report.writeSkipped("/A/B", "Link");
  EXPECT_EQ(WrittenText(report),
            "changed+ Connector ( Name=Docs, Filename=<NONE> )//"
            "changed+ Connector ( Name=Data, Filename=/data/x, Mode=r )//"
            "changed+ Link ( Domain=Files, Class=Document, Filename=/A/B )//"
            "skipped- Link filename /A/B///");

  // Nothing to convert, or nothing that reads: the status says so, no line.
  VormLinkConversionReport quiet;
  Connector bare("Bare", directory, KQ_TUnboundedCollection<Assignment>(), false);
  quiet.writeConnectorChange(bare, status);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  status = VormStatus();
  quiet.writeLinkChange("Files:Document:", status);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  status = VormStatus();
  quiet.writeLinkChange("NoSuchDomain:Thing:x=1", status);
  EXPECT_TRUE(status.isError());
  EXPECT_TRUE(quiet.isEmpty());
  VormDomainRegistry::instance().removeDomain(domain);
}
