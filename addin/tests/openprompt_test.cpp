// Generating a report whose OPEN leaves an argument empty: the add-in's
// generator asks for it in the real OPEN editor (its dialog answered from a
// script), keeps the answer in the template, and the report shows values
// of the object the answer named. Over the file-system domain, served by
// the data-service servers of the build.
#include <algorithm>
#include <filesystem>

#include "addin/commands.h"
#include "addin/startup.h"
#include "addin/tests/shell_support.h"
#include "domains/domainhandle.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/model/document.h"

namespace shelltest {
namespace {

// The data-service servers are built before this program when the build has them.
#ifdef VORM_FOLVAN
constexpr const char* kFile = "file:Folvan:FileRecord:parts:Folvan:File:N=Records:";

// "File <name> holds <key> <key> ...": the file the OPEN names, its records.
void PromptedTemplate(vorm::word::Document& d) {
  const std::string name = "F:parts:Folvan:File::SimpleName:SAAA:";
  const std::string key = "F:file:Folvan:FileRecord::UniqueKey:SAAA:";
  AppendText(d, "File ");
  AppendComment(d, "OPEN", "C:parts:Folvan:File:File.FilePath=^S");
  AppendComment(d, "DISPLAY", name);
  AppendText(d, "name");
  AppendComment(d, "ENDDISP", name);
  AppendText(d, " holds");
  AppendComment(d, "MASTER", std::string("M:") + kFile);
  AppendComment(d, "REPEAT", std::string("R:") + kFile);
  AppendText(d, " ");
  AppendComment(d, "DISPLAY", key);
  AppendText(d, "key");
  AppendComment(d, "ENDDISP", key);
  AppendComment(d, "ENDREP", std::string("R:") + kFile);
  AppendComment(d, "ENDMAST", std::string("M:") + kFile);
  AppendText(d, "\rEnd\r");
}

using OpenPrompt = FolvanShellTest;

TEST_F(OpenPrompt, AnEmptyArgumentIsAskedInTheOpenEditorAndTheReportUsesTheAnswer) {
  const std::string path = SystemDocument("parts.docx", PromptedTemplate);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  std::filesystem::create_directories(folder + "/data");
  std::filesystem::copy_file(SourceFolder("examples/files/data/parts.dat"), folder + "/data/parts.dat");
  Open(path);
  VormStatus loaded;
  VormDomainHandle("Folvan", loaded);
  ASSERT_TRUE(loaded.isOk()) << loaded.getText().c_str() << "\n" << LogText();

  Answer("dialog 408\n  cell 1030 0 2 \"" + folder + "/data/parts.dat\"\n  click ok\n");
  vorm::addin::GenerateReport();
  RestoreOutput();
  // The editor showed its argument grid alone.
  const auto shown = Transcript();
  const auto editor = std::find_if(shown.begin(), shown.end(), [](const auto& s) { return s.templateId == 408u; });
  ASSERT_NE(editor, shown.end()) << Shown();
  for (const auto& control : editor->controls)
    if (control.id == 1626 || control.id == 1665) {
      EXPECT_FALSE(control.visible) << control.id;
    }

  const std::string report = folder + "/partsRpt.docx";
  ASSERT_TRUE(std::filesystem::exists(report)) << Shown() << LogText();
  auto generated = vorm::word::Document::Open(report);
  const std::string text = generated->text(vorm::word::Story::Main, 0, generated->length(vorm::word::Story::Main));
  // The OPEN's mark stays with the text before it; each record's block
  // begins with the mark of its LINK comment.
  EXPECT_EQ(ShowText(text), "File {C}parts.dat holds{C} P-100{C} P-200{C} P-300{C} P-400/End//");
  // The answer stays in the template for the next run.
  auto saved = vorm::word::Document::Open(path);
  const std::string comments = saved->text(vorm::word::Story::Comments, 0, saved->length(vorm::word::Story::Comments));
  EXPECT_NE(comments.find("x2Fdata\\x2Fparts\\x2Edat"), std::string::npos) << ShowText(comments);
}
#endif

}  // namespace
}  // namespace shelltest
