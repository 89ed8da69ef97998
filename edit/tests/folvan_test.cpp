// The OPEN and DISPLAY editors over the file-system domain Folvan as the
// add-in meets it: served by the data-services core through its adapter,
// over the sample files of examples/files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/resources.h"
#include "base/settings.h"
#include "domains/domainhandle.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/open/opendialog.h"
#include "edit/tests/edit_support.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "remote/kdvi/startup.h"

namespace edittest {
namespace {

const std::string kSample = VORM_SOURCE_DIR "/examples/files";

// Loads the library and calls its DllRegisterServer export. A library that does not load and one
// without that export both give E_FAIL, so the caller has one result to compare with S_OK.
HRESULT RegisterServer(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

// Derives from DocumentTest and not from EditorTest, whose SetUp and TearDown reset the domains
// around each test. Here the domains are started once and must last for the whole suite.
class FolvanEditorTest : public doctest::DocumentTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
    // The servers are registered before the domains start. An ASSERT that fails in this loop
    // leaves the whole suite set-up, not just the loop.
    for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN})
      ASSERT_EQ(RegisterServer(library), S_OK) << library;
    const std::string home = vorm::testing::NewFolder("home");
    std::filesystem::create_directories(home + "/domains/kdvi");
    // VORM_HOME points to a fresh folder, replacing any value it had, before the domains start.
    setenv("VORM_HOME", home.c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    VormStatus status;
    vorm::kdvi::StartDataServiceDomains(status);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  }
  // Undoes the set-up in reverse: the domains are cleaned, the services stopped and the domains
  // destroyed while COM is still initialized, so CoUninitialize has to stay last.
  static void TearDownTestSuite() {
    CleanAllDomains();
    vorm::kdvi::StopDataServiceDomains();
    DestroyAllDomains();
    CoUninitialize();
  }
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
  }
  void TearDown() override {
    SetEditorMode(kEditorModeIdle);
    DocumentTest::TearDown();
  }
  // A new document that starts with an OPEN named `name` of a Folvan class,
  // added through the OPEN editor with `path` as its argument.
  void AddOpenInNewDocument(EditorLauncher& launcher, const char* cls, const char* name, const std::string& path) {
    // A failed ASSERT here returns from this helper only; the test that called it carries on with
    // whatever document it has.
    const std::string domain = FolvanAlias();
    ASSERT_FALSE(domain.empty());
    NewDocument("Files\r");
    Select(0, 0);
    RunEdit(kEditorModeAdding,
            "dialog 408\n  tree 1626 \"" + domain + "\" " + cls + "\n  set 1665 " + name + "\n  cell 1030 0 2 \"" +
                path + "\"\n  click ok\n",
            [&] { EXPECT_EQ(launcher.addOpenCommand(nullptr), 1); });
  }
  // The file-system domain's name as the dialogs show it; empty when it is not registered.
  static std::string FolvanAlias() {
    VormStatus status;
    VormDomainHandle folvan("Folvan", status);
    // The handle is looked up by the internal name, and the status decides whether its alias may
    // be used. Callers assert that the result is not empty before they build a tree path from it.
    return status.isOk() ? folvan.getAlias().str() : std::string();
  }
};

TEST_F(FolvanEditorTest, AnOpenOnAFileIsAddedChangedAndDeleted) {
  const std::string domain = FolvanAlias();
  ASSERT_FALSE(domain.empty());
  NewDocument("Files\r");
  EditorLauncher launcher;
  Select(0, 0);
  // addCommand meets two dialogs, answered in this order: 415 picks the kind of command, then 408
  // is the OPEN editor itself.
  RunEdit(kEditorModeAdding,
      "dialog 415\n  radio 1649\n  click ok\n"
      "dialog 408\n  tree 1626 \"" + domain + "\" File\n  set 1665 notes\n  cell 1030 0 2 \"" + kSample +
          "/notes.txt\"\n  click ok\n",
      [&] { EXPECT_EQ(launcher.addCommand(), 1); });
  const std::string added = Comments();
  // rfind with position 0 matches only at the start of the string, so this checks a prefix. The
  // path after it depends on where the sources lie and is not compared.
  EXPECT_EQ(added.rfind("[OPEN1]=C:notes:Folvan:File:", 0), 0u) << added;
  EXPECT_NE(added.find("notes"), std::string::npos);
  // The OPEN's mark takes offset 0, so offset 1 is just behind it.
  Select(1, 1);
  RunEdit(kEditorModeChanging, "dialog 408\n  cell 1030 0 2 \"" + kSample + "/data/parts.dat\"\n  click ok\n",
      [&] { EXPECT_EQ(launcher.runConnectorEditor(kPromptNone, nullptr), 1); });
  const std::string changed = Comments();
  EXPECT_NE(changed.find("parts"), std::string::npos) << changed;
  // A second OPEN would mean that the change had added a command instead of rewriting the first.
  EXPECT_EQ(changed.find("[OPEN2]"), std::string::npos) << changed;
  Select(1, 1);
  DeleteOpenAtCursor(launcher);
  EXPECT_EQ(Comments(), "");
  // Only the OPEN's mark goes; the paragraph mark that was added with it stays as the leading
  // slash.
  EXPECT_EQ(MainText(), "/Files//");
}

TEST_F(FolvanEditorTest, ARepeatOverTheContentsOfADirectoryIsAddedAndChanged) {
  EditorLauncher launcher;
  AddOpenInNewDocument(launcher, "Directory", "dir", kSample);
  // The mark is at 0 and its paragraph mark at 1, so 2 to 7 selects "Files".
  Select(2, 7);
  RunEdit(kEditorModeAdding, "dialog 427\n  tree 1663 dir Contents\n  set 1665 entry\n  click ok\n",
          [&] { EXPECT_EQ(launcher.addRepeatCommand(nullptr), 1); });
  const std::string added = Comments();
  EXPECT_NE(added.find("=R:entry:Folvan:DirectoryObject:dir:Folvan:Directory:N=Contents:"), std::string::npos)
      << added;
  // Changed, it keeps its relation and takes the nested form.
  // The OPEN, its paragraph mark, the MASTER the REPEAT stands in, then the REPEAT's own mark.
  Select(4, 4);
  RunEdit(kEditorModeChanging, "dialog 427\n  check 1710 on\n  click ok\n",
          [&] { EXPECT_EQ(launcher.runReplicatorEditor(nullptr), 1); });
  // Ticking 1710 turns the leading R of the stored command into Q; the name, classes and relation
  // are the same as before.
  EXPECT_NE(Comments().find("=Q:entry:Folvan:DirectoryObject:dir:Folvan:Directory:N=Contents:"), std::string::npos)
      << Comments();
}

TEST_F(FolvanEditorTest, ADisplayOfAFilesAttributeIsAdded) {
  EditorLauncher launcher;
  AddOpenInNewDocument(launcher, "File", "notes", kSample + "/notes.txt");
  RunEdit(kEditorModeAdding, "dialog 404\n  tree 1608 notes Extension\n  click ok\n",
          [&] { EXPECT_EQ(launcher.addDisplayCommand(nullptr), 1); });
  const std::string comments = Comments();
  // Marks are numbered through the document whatever their kind. The OPEN has 1, so the DISPLAY
  // starts at 2 and its end is 3.
  EXPECT_NE(comments.find("[DISPLAY2]=F:notes:Folvan:File::Extension:SAAA: [ENDDISP3]"), std::string::npos)
      << comments;
  EXPECT_EQ(MainText(), "{C}/{C}<notes.Extension>{C}/Files//");
}

// One editing session over a directory: every command added, changed and
// one deleted through the editors, the template's comments read back after
// each round as exactly those commands.
TEST_F(FolvanEditorTest, ASessionOverADirectoryReadsBackAsTheCommandsItWrote) {
  const std::string object = ":Folvan:DirectoryObject:";
  const std::string contents = "entry" + object + "dir:Folvan:Directory:N=Contents:";
  // Entries whose extension is txt, by simple name, then by extension in reverse.
  const std::string txtByName = contents + "==A" + object + ":Extension:Stxt::F" + object + ":SimpleName,FR" + object +
                                ":Extension";
  const std::string datByName =
      contents + "==A" + object + ":Extension:Sdat::F" + object + ":SimpleName,F" + object + ":Extension";
  // The dialog is given notes.txt, but the stored literal has its dot written as \x2E, so the
  // expected text needs the escaped form.
  const std::string notesOnly = "S:notes" + object + "entry" + object + ":==A" + object + ":SimpleName:Snotes\\x2Etxt";
  const std::string partsOnly = "S:parts" + object + "entry" + object + ":==A" + object + ":SimpleName:Sparts\\x2Edat";
  const auto display = [&](const char* format) { return "F:entry" + object + ":SimpleName:" + format + ":"; };
  // The comments as the dialogs wrote them, numbered in document order.
  const auto stored = [&](const std::string& open, const std::string& repeat, const std::string& limit,
                          const std::string& field) {
    std::vector<std::pair<std::string, std::string>> marks = {
        {"OPEN", open}, {"MASTER", "M:" + repeat}, {"REPEAT", "R:" + repeat}};
    if (!limit.empty()) marks.insert(marks.end(), {{"LIMIT", limit}, {"ENDLIM", limit}});
    marks.insert(marks.end(), {{"DISPLAY", field}, {"ENDDISP", field}, {"ENDREP", "R:" + repeat},
                               {"ENDMAST", "M:" + repeat}});
    std::string text;
    for (size_t i = 0; i < marks.size(); ++i)
      text += (i ? " [" : "[") + marks[i].first + std::to_string(i + 1) + "]=" + marks[i].second;
    return text;
  };

  EditorLauncher launcher;
  AddOpenInNewDocument(launcher, "Directory", "dir", kSample);
  // Works because the OPEN is the only comment so far: all that follows the label is its body,
  // which later expectations reuse.
  const std::string open = Comments().substr(std::string("[OPEN1]=").size());
  ASSERT_EQ(open.rfind("C:dir:Folvan:Directory:Directory.DirectoryPath=^S", 0), 0u) << open;
  Select(2, 7);
  // Dialog 427 also fills the condition in grid 1666 and the order in grid 1669. The last cell
  // step, row 1 column 2, has no value and reverses the second sort key, which is stored as FR.
  RunEdit(kEditorModeAdding,
          "dialog 427\n  tree 1663 dir Contents\n  set 1665 entry\n  check 1657 on\n"
          "  cell 1666 0 0 Self Extension\n  cell 1666 0 2 Literal\n  cell 1666 0 2 txt\n"
          "  cell 1669 0 0 SimpleName\n  cell 1669 1 0 Extension\n  cell 1669 1 2\n  click ok\n",
          [&] { EXPECT_EQ(launcher.addRepeatCommand(nullptr), 1); });
  // After "Files", before its paragraph mark: inside the REPEAT.
  Select(9, 9);
  RunEdit(kEditorModeAdding, "dialog 404\n  tree 1608 entry SimpleName\n  radio 1602\n  click ok\n",
          [&] { EXPECT_EQ(launcher.addDisplayCommand(nullptr), 1); });
  // The REPEAT put its MASTER and REPEAT marks at 2 and 3, which moves "Files" to 4 to 9.
  Select(4, 9);
  RunEdit(kEditorModeAdding,
          "dialog 429\n  tree 1663 entry Self\n  set 1665 notes\n  cell 1666 0 0 Self SimpleName\n"
          "  cell 1666 0 2 Literal\n  cell 1666 0 2 notes.txt\n  click ok\n",
          [&] { EXPECT_EQ(launcher.addLimitCommand(nullptr), 1); });
  EXPECT_EQ(Comments(), stored(open, txtByName, notesOnly, display("SCAA")));
  // Nine marks stand here, matching the nine comments. The LIMIT's mark is at 4, "Files" at 5 to
  // 9, the LIMIT's end at 11 and the DISPLAY's mark at 13; the cursor positions below rest on
  // these offsets.
  EXPECT_EQ(MainText(), "{C}/{C}{C}{C}Files/{C}/{C}<entry.SimpleName>{C}//{C}{C}//");

  // Each changed in turn, the cursor just inside it.
  Select(1, 1);
  RunEdit(kEditorModeChanging, "dialog 408\n  cell 1030 0 2 \"" + kSample + "/data\"\n  click ok\n",
          [&] { EXPECT_EQ(launcher.runConnectorEditor(kPromptNone, nullptr), 1); });
  Select(4, 4);
  // The same valueless cell step is taken again and switches the reverse order off, so FR goes
  // back to F, while the literal changes from txt to dat.
  RunEdit(kEditorModeChanging,
          "dialog 427\n  cell 1666 0 2 Literal\n  cell 1666 0 2 dat\n  cell 1669 1 2\n  click ok\n",
          [&] { EXPECT_EQ(launcher.runReplicatorEditor(nullptr), 1); });
  // Offset 14 is just behind the DISPLAY's mark at 13. The earlier edits change what the commands
  // store and not the text, so the offsets still hold.
  Select(14, 14);
  RunEdit(kEditorModeChanging, "dialog 404\n  radio 1603\n  check 1605 on\n  click ok\n",
          [&] { EXPECT_EQ(launcher.runFieldEditor(nullptr), 1); });
  // Offset 5 is just behind the LIMIT's mark at 4; one step back, at 4, the cursor reached the
  // REPEAT.
  Select(5, 5);
  RunEdit(kEditorModeChanging,
          "dialog 429\n  set 1665 parts\n  cell 1666 0 2 Literal\n  cell 1666 0 2 parts.dat\n  click ok\n",
          [&] { EXPECT_EQ(launcher.runStipulatorEditor(nullptr), 1); });
  // The new path is the old one plus /data, and the slash is stored as \x2F, so appending the
  // escaped suffix to the first body gives the changed one.
  const std::string openData = open + "\\x2Fdata";
  // One comparison covers all four changes, so an edit that disturbed a neighbouring command would
  // show here as well.
  EXPECT_EQ(Comments(), stored(openData, datByName, partsOnly, display("SUNA")));

  // The LIMIT goes; what it enclosed stays in the REPEAT.
  Select(5, 5);
  DeleteCommandAtCursor([&] { return launcher.confirmDeleteLimit(); });
  // With the LIMIT's two marks gone the later ones move up by two: DISPLAY from 6 to 4, ENDMAST
  // from 9 to 7.
  EXPECT_EQ(Comments(), stored(openData, datByName, "", display("SUNA")));
  EXPECT_EQ(MainText(), "{C}/{C}{C}Files//{C}<entry.SimpleName>{C}//{C}{C}//");
}

}  // namespace
}  // namespace edittest
