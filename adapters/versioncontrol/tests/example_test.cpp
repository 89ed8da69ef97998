// The version-control example as a user runs it after set-up: the servers
// registered, the tool's store named in the registry, the example's script
// played by the word processor in its folder beside the home. The report
// holds what the example store says, and another word processor
// (LibreOffice) reads it back line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "adapters/versioncontrol/tests/road.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_office.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"

namespace kvtest {
namespace {

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

TEST(KestroveExample, GeneratesTheShopReportWhichAnotherWordProcessorReads) {
  // An installation beside the examples, as in the repository.
  const std::string root = vorm::testing::NewFolder("installed");
  std::filesystem::copy(VORM_SOURCE_DIR "/home", root + "/home", std::filesystem::copy_options::recursive);
  const std::string folder = root + "/examples/versioncontrol";
  std::filesystem::create_directories(folder);
  std::filesystem::copy(VORM_SOURCE_DIR "/examples/versioncontrol", folder, std::filesystem::copy_options::recursive);
  setenv("VORM_HOME", (root + "/home").c_str(), 1);
  for (const char* library : {VORM_WORD_ADDIN, VORM_KDVI_CORE, VORM_KESTROVE_TOOL, VORM_KESTROVE})
    ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
  SetToolValue(Kestrove::kStoreValue, folder + "/shop.sql");
  vorm::testing::WriteFile(folder + "/run.answers", "");
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script shop.script shop.docx", folder);
  unsetenv("VORM_HOME");
  ASSERT_EQ(run.status, 0) << run.output;

  const std::string out = vorm::testing::NewFolder("converted");
  ASSERT_EQ(vorm::testing::ConvertWithOffice(folder + "/shopRpt.docx", "txt:Text", out), 0)
      << "soffice failed: see " << out << "/convert.log";
  const std::vector<std::string> expected = {
      "Repository shop owned by vobadm",
      "Project Shop, required promotion level TESTED",
      "Stream Shop_int",
      "Baseline Shop_1.0 at RELEASED, labels Full",
      "Baseline Shop_1.1 at TESTED, labels Incremental",
      "Activity fix_tokens: Fix the token table",
      "Element \\shop\\src\\lexer.c@@ owned by bob",
      "Version \\shop\\src\\lexer.c@@\\main\\0",
      "Version \\shop\\src\\lexer.c@@\\main\\1",
      "Label REL1.0",
      "Version \\shop\\src\\lexer.c@@\\main\\fix\\1",
      "Label BETA",
      "History 2026-03-03 10:00:00 Tuesday create version by bob: tokens",
      "History 2026-03-11 16:45:00 Wednesday create version by bob: fixed table",
      "Stream ann_dev",
      "Baseline Shop_1.1 at TESTED, labels Incremental",
      "Activity parse_orders: Parse order files",
      "Element \\shop\\src\\parser.c@@ owned by ann",
      "Version \\shop\\src\\parser.c@@\\main\\0",
      "Version \\shop\\src\\parser.c@@\\main\\1",
      "Label REL1.0",
      "Version \\shop\\src\\parser.c@@\\main\\2",
      "History 2026-03-02 09:15:00 Monday create version by ann: first parser",
      "History 2026-03-09 14:00:00 Monday create version by ann: order files",
      "History 2026-03-10 08:30:00 Tuesday checkout version by ann: totals",
      "Checked out \\shop\\src\\parser.c@@\\main\\CHECKEDOUT as CHECKEDOUT",
      "End of the report"};
  EXPECT_EQ(LinesOf(out + "/shopRpt.txt"), expected);
}

// The example store read through the core as its template reads it: every
// object the report reaches is named by a text (a batch's LINK marks hold
// these) that finds it again.
class ExampleStore : public Road {
 protected:
  void SetUp() override {
    Road::SetUp();
    SetToolValue(Kestrove::kStoreValue, VORM_SOURCE_DIR "/examples/versioncontrol/shop.sql");
  }
  // The repository and all that the template reaches from it, in its order.
  std::vector<IArtifactPtr> Reached() {
    const IArtifactPtr repository = Resolve("Kestrove|ProjectDYX(TagName='shop')");
    std::vector<IArtifactPtr> all{repository};
    auto add = [&](const IArtifactPtr& from, const char* relationship) {
      std::vector<IArtifactPtr> items = Related(from, relationship);
      all.insert(all.end(), items.begin(), items.end());
      return items;
    };
    for (const IArtifactPtr& project : add(repository, "Projects"))
      for (const IArtifactPtr& stream : add(project, "Streams")) {
        add(stream, "LatestBaselines");
        for (const IArtifactPtr& activity : add(stream, "Activities"))
          for (const IArtifactPtr& version : add(activity, "ChangeSet"))
            for (const IArtifactPtr& element : add(version, "Element")) {
              for (const IArtifactPtr& each : add(element, "AllVersions")) add(each, "Labels");
              add(element, "HistoryRecords");
              add(element, "CheckedOutFile");
            }
      }
    return all;
  }
};

TEST_F(ExampleStore, EveryObjectTheReportReachesIsFoundAgainByItsText) {
  for (const IArtifactPtr& artifact : Reached()) {
    const std::string text = static_cast<const char*>(artifact->GetLocatorText(LocatorIdentity));
    IArtifact* raw = nullptr;
    const HRESULT hr = session_->raw_ResolveLocator(_bstr_t(text.c_str()), &raw);
    IArtifactPtr found(raw, false);
    ASSERT_EQ(hr, S_OK) << text << ": " << ResolveFailure(text).second;
    ASSERT_TRUE(found) << text;
    EXPECT_EQ(TypeOf(found), TypeOf(artifact)) << text;
    EXPECT_EQ(static_cast<const char*>(found->GetLocatorText(LocatorIdentity)), text);
  }
}

}  // namespace
}  // namespace kvtest
