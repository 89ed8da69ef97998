// Generating a report whose OPEN leaves an argument empty: the add-in's
// generator asks for it in the real OPEN editor (its dialog answered from a
// script), keeps the answer in the template, and the report shows values
// of the object the answer named. Over the file-system domain, served by
// the data-service servers of the build; what the editor lets an argument
// refer to, over a small domain of the test's own.
#include <algorithm>
#include <filesystem>

#include "addin/commands.h"
#include "addin/startup.h"
#include "addin/tests/shell_support.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "edit/context/commandtextstore.h"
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

// Pairs are opened by two texts and show a label: an OPEN's first argument
// can refer to another OPEN's label while its second is asked for.
class PairsDomain : public VormStandardDomain {
 public:
  explicit PairsDomain(VormStatus& status) : VormStandardDomain(status, "Pairs") {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    for (const char* name : {"First", "Second"}) arguments.Append(VormAttribute(name, 2, VormClass::undefinedClass()));
    KQ_TUnboundedCollection<VormClass> none;
    addAttribute("Label", addClass("Pair", arguments, none, nullptr), 2, nullptr);
  }
};

class PairsPrompt : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    VormStatus made;
    new PairsDomain(made);
    ASSERT_TRUE(made.isOk());
  }
  void TearDown() override {
    DestroyAllDomains();
    ShellTest::TearDown();
  }
  // The text of the template's comments as saved.
  static std::string SavedComments(const std::string& path) {
    auto saved = vorm::word::Document::Open(path);
    return saved->text(vorm::word::Story::Comments, 0, saved->length(vorm::word::Story::Comments));
  }
};

// The OPEN asked for is the command being changed: its first argument may
// refer to the OPEN before it, never to itself, as when the user changes it
// in the editor. Refused, the editor says so and stays; cancelled, the run
// ends with the template as it was. Accepted, the answer is kept in the
// template (the run over pairs, which cannot be opened, marks errors: no
// summary is asked for). The editing mode is idle again after.
TEST_F(PairsPrompt, AnArgumentMayReferToAnEarlierOpenButNotToTheOpenAsked) {
  struct Case {
    const char* source;  // the OPEN the first argument refers to
    bool refused;
  } cases[] = {{"a", false}, {"b", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string asked = std::string("C:b:Pairs:Pair:First=^A") + c.source + ":Pairs:Pair::Label,Second=^S";
    const std::string path = SystemDocument(std::string("pairs-") + c.source + ".docx", [&](vorm::word::Document& d) {
      AppendText(d, "Pair ");
      AppendComment(d, "OPEN", "C:a:Pairs:Pair:First=^SOne,Second=^STwo");
      AppendText(d, " then ");
      AppendComment(d, "OPEN", asked);
      AppendText(d, "\rEnd\r");
    });
    Open(path);
    const std::string refusal = LoadResourceString(kMsgArgumentNotInClass).str();
    Answer(c.refused ? "dialog 408\n  cell 1030 1 2 Three\n  click ok\n  click cancel\nmessagebox ok text \"" + refusal +
                           "\"\n"
                     : "dialog 408\n  cell 1030 1 2 Three\n  click ok\nmessagebox no\n");
    vorm::addin::GenerateReport();
    RestoreOutput();
    EXPECT_EQ(SavedComments(path).find("Three") == std::string::npos, c.refused) << ShowText(SavedComments(path));
    EXPECT_EQ(GetEditorMode(), kEditorModeIdle);
  }
}

}  // namespace
}  // namespace shelltest
