// The word processor's one-call report steps are a shortcut only: the
// sample report generated with them refused, so that the generator takes
// Word's members for every step, is the default run's, part by part.
#include <filesystem>
#include <string>
#include <vector>

#include "addin/commands.h"
#include "addin/tests/shell_support.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/reportsteps.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/application.h"

namespace shelltest {
namespace {

// The data-service servers are built before this program when the build has them.
#ifdef VORM_FOLVAN

// A report and the folder it was generated in.
struct SampleRun {
  vorm::word::docx::Package package;
  std::string folder;
};

// A part as the run made it: the names of the run's folder (each run has
// its own, and its blocks' marks name its files) and the document
// properties without the time of the save, which are all that two runs may
// differ in.
std::string AsMade(const SampleRun& run, const std::string& part) {
  std::string data = run.package.data(part);
  for (size_t at = data.find(run.folder); at != std::string::npos; at = data.find(run.folder, at + 1))
    data.replace(at, run.folder.size(), "FOLDER");
  if (part != "docProps/core.xml") return data;
  const size_t start = data.find("<dcterms:modified");
  const std::string end = "</dcterms:modified>";
  const size_t stop = data.find(end, start);
  if (start != std::string::npos && stop != std::string::npos) data.erase(start, stop + end.size() - start);
  return data;
}

class ReportStepsTest : public FolvanShellTest {
 protected:
  void TearDown() override {
    vorm::word::om::SetReportStepsOffered(true);
    FolvanShellTest::TearDown();
  }

  // Closes the template and the report without saving.
  void CloseEveryDocument() {
    Word::DocumentsPtr documents = app->GetDocuments();
    _variant_t discard(false), first(1L);
    while (documents->GetCount() > 0)
      if (FAILED(documents->Item(&first)->raw_Close(&discard, vorm::word::om::Missing(), vorm::word::om::Missing())))
        break;
  }

  // Generates the report of a copy of the sample over a copy of its files,
  // in a folder of its own made the current one (as the word processor
  // started there finds them); the report's package and that folder.
  SampleRun SampleReport(const std::string& name) {
    const std::string folder = vorm::testing::NewFolder(name);
    std::filesystem::copy(SourceFolder("examples/sample.docx"), folder + "/sample.docx");
    std::filesystem::copy(SourceFolder("examples/files"), folder + "/files", std::filesystem::copy_options::recursive);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    _DocumentPtr sample = Open(folder + "/sample.docx");
    const bool answered = vorm::word::om::ISelectionValueWriterPtr(app->GetSelection().GetInterfacePtr());
    EXPECT_EQ(answered, vorm::word::om::ReportStepsOffered());
    vorm::addin::GenerateReport();
    RestoreOutput();
    CloseEveryDocument();
    std::filesystem::current_path(before);
    const std::string report = folder + "/sampleRpt.docx";
    EXPECT_TRUE(std::filesystem::exists(report)) << Shown() << LogText();
    return {std::filesystem::exists(report) ? vorm::word::docx::Package::Read(report) : vorm::word::docx::Package(),
            folder};
  }
};

TEST_F(ReportStepsTest, TheSampleReportWithTheStepsRefusedIsTheDefaultRunsPartByPart) {
  const SampleRun usual = SampleReport("steps");
  vorm::word::om::SetReportStepsOffered(false);
  const SampleRun refused = SampleReport("refused");
  vorm::word::om::SetReportStepsOffered(true);

  ASSERT_FALSE(usual.package.partNames().empty());
  EXPECT_EQ(refused.package.partNames(), usual.package.partNames());
  for (const std::string& part : usual.package.partNames()) {
    SCOPED_TRACE(part);
    ASSERT_TRUE(refused.package.has(part));
    EXPECT_EQ(AsMade(refused, part), AsMade(usual, part));
  }
}

#endif

}  // namespace
}  // namespace shelltest
