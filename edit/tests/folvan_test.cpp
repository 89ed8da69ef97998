// The OPEN and DISPLAY editors over the file-system domain Folvan as the
// add-in meets it: served by the data-services core through its adapter,
// over the sample files of examples/files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

HRESULT RegisterServer(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

class FolvanEditorTest : public doctest::DocumentTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
    for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN})
      ASSERT_EQ(RegisterServer(library), S_OK) << library;
    const std::string home = vorm::testing::NewFolder("home");
    std::filesystem::create_directories(home + "/domains/kdvi");
    setenv("VORM_HOME", home.c_str(), 1);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    VormStatus status;
    vorm::kdvi::StartDataServiceDomains(status);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  }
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
    return status.isOk() ? folvan.getAlias().str() : std::string();
  }
};

TEST_F(FolvanEditorTest, AnOpenOnAFileIsAddedChangedAndDeleted) {
  const std::string domain = FolvanAlias();
  ASSERT_FALSE(domain.empty());
  NewDocument("Files\r");
  EditorLauncher launcher;
  Select(0, 0);
  RunEdit(kEditorModeAdding,
      "dialog 415\n  radio 1649\n  click ok\n"
      "dialog 408\n  tree 1626 \"" + domain + "\" File\n  set 1665 notes\n  cell 1030 0 2 \"" + kSample +
          "/notes.txt\"\n  click ok\n",
      [&] { EXPECT_EQ(launcher.addCommand(), 1); });
  const std::string added = Comments();
  EXPECT_EQ(added.rfind("[OPEN1]=C:notes:Folvan:File:", 0), 0u) << added;
  EXPECT_NE(added.find("notes"), std::string::npos);
  Select(1, 1);
  RunEdit(kEditorModeChanging, "dialog 408\n  cell 1030 0 2 \"" + kSample + "/data/parts.dat\"\n  click ok\n",
      [&] { EXPECT_EQ(launcher.runConnectorEditor(kPromptNone, nullptr), 1); });
  const std::string changed = Comments();
  EXPECT_NE(changed.find("parts"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("[OPEN2]"), std::string::npos) << changed;
  Select(1, 1);
  DeleteOpenAtCursor(launcher);
  EXPECT_EQ(Comments(), "");
  EXPECT_EQ(MainText(), "/Files//");
}

TEST_F(FolvanEditorTest, ARepeatOverTheContentsOfADirectoryIsAddedAndChanged) {
  EditorLauncher launcher;
  AddOpenInNewDocument(launcher, "Directory", "dir", kSample);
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
  EXPECT_NE(Comments().find("=Q:entry:Folvan:DirectoryObject:dir:Folvan:Directory:N=Contents:"), std::string::npos)
      << Comments();
}

TEST_F(FolvanEditorTest, ADisplayOfAFilesAttributeIsAdded) {
  EditorLauncher launcher;
  AddOpenInNewDocument(launcher, "File", "notes", kSample + "/notes.txt");
  RunEdit(kEditorModeAdding, "dialog 404\n  tree 1608 notes Extension\n  click ok\n",
          [&] { EXPECT_EQ(launcher.addDisplayCommand(nullptr), 1); });
  const std::string comments = Comments();
  EXPECT_NE(comments.find("[DISPLAY2]=F:notes:Folvan:File::Extension:SAAA: [ENDDISP3]"), std::string::npos)
      << comments;
  EXPECT_EQ(MainText(), "{C}/{C}<notes.Extension>{C}/Files//");
}

}  // namespace
}  // namespace edittest
