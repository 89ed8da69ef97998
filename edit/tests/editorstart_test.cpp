// How the command editors start over a template whose schemas do not load:
// the DISPLAY, LIMIT and REPEAT editors follow one rule. A failed load
// closes the editor before its dialog shows, with nothing changed; the user
// is told why, except when the load failed because the user cancelled the
// log-in it asked for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/messageids.h"
#include "base/status.h"
#include "commands/remoteschema.h"
#include "domains/tests/testdomains.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/tests/edit_support.h"

namespace edittest {
namespace {

// What the schema load of the domain "Data" answers.
VormStatus& SchemaAnswer() {
  static VormStatus answer;
  return answer;
}

class EditorStartTest : public EditorTest {
 protected:
  // The document and its commands, to see that nothing changed.
  struct Snapshot {
    std::string text, comments;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Now() { return Snapshot{MainText(), Comments()}; }

  void SetUp() override {
    EditorTest::SetUp();
    VormStatus made;
    new vorm::testing::FlaggedDomain(made, "Data", true, false, false);
    RemoteSchemaServices services;
    services.loadLegacySchema = [](const VormClass&, const KQ_TCollection<VormAttributeValue>&, int,
                                   VormStatus& status) { status = SchemaAnswer(); };
    SetRemoteSchemaServices(services);
  }
  void TearDown() override {
    SetRemoteSchemaServices(RemoteSchemaServices());
    SchemaAnswer() = OkStatus();
    EditorTest::TearDown();
  }
};

TEST_F(EditorStartTest, EveryEditorClosesWhenTheSchemasDoNotLoadAndSaysWhyUnlessTheLogInWasCancelled) {
  // An OPEN of the data domain, then "Label" on a line of its own.
  const std::string layout = "Data<OPEN|C:d:Data:Root:Filename=^S.>\rLabel\r";
  struct Editor {
    const char* name;
    unsigned dialog;
    std::function<int(EditorLauncher&)> run;
  };
  const Editor editors[] = {
      {"DISPLAY", 404, [](EditorLauncher& l) { return l.addDisplayCommand(nullptr); }},
      {"LIMIT", 429, [](EditorLauncher& l) { return l.addLimitCommand(nullptr); }},
      {"REPEAT", 427, [](EditorLauncher& l) { return l.addRepeatCommand(nullptr); }},
  };
  struct Load {
    const char* what;
    VormStatus answer;
    std::string said;  // the script of what the user meets
  };
  const Load loads[] = {
      {"a cancelled log-in", VormStatus(kStatusRemoteReportNotPrepared, kMsgLoginCancelled), ""},
      {"a refused log-in", VormStatus(kStatusNotAvailable, kMsgLoginRefused),
       "messagebox ok text \"" + Message(kMsgLoginRefused) + "\"\n"},
  };
  for (const Editor& editor : editors) {
    for (const Load& load : loads) {
      SCOPED_TRACE(std::string(editor.name) + " after " + load.what);
      Build(layout);
      const Snapshot before = Now();
      Select(6, 11);
      SchemaAnswer() = load.answer;
      EditorLauncher launcher;
      int result = -1;
      Edit(kEditorModeAdding, load.said, [&] { result = editor.run(launcher); });
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Now(), before);
    }
    // Loaded, the editor opens.
    SCOPED_TRACE(std::string(editor.name) + " after a load that succeeded");
    Build(layout);
    Select(6, 11);
    SchemaAnswer() = OkStatus();
    EditorLauncher launcher;
    Edit(kEditorModeAdding, "dialog " + std::to_string(editor.dialog) + "\n  click cancel\n",
         [&] { EXPECT_EQ(editor.run(launcher), 0); });
  }
}

// Only the OPENs up to the cursor are read: one further down that does not
// load stops none of the editors working before it.
TEST_F(EditorStartTest, AnOpenAfterTheCursorIsNotRead) {
  const std::string layout =
      "Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rLabel\rData<OPEN|C:d:Data:Root:Filename=^S.>\r";
  const struct {
    const char* name;
    unsigned dialog;
    std::function<int(EditorLauncher&)> run;
  } editors[] = {
      {"DISPLAY", 404, [](EditorLauncher& l) { return l.addDisplayCommand(nullptr); }},
      {"LIMIT", 429, [](EditorLauncher& l) { return l.addLimitCommand(nullptr); }},
  };
  for (const auto& editor : editors) {
    SCOPED_TRACE(editor.name);
    Build(layout);
    Select(7, 12);
    SchemaAnswer() = VormStatus(kStatusNotAvailable, kMsgLoginRefused);
    EditorLauncher launcher;
    Edit(kEditorModeAdding, "dialog " + std::to_string(editor.dialog) + "\n  click cancel\n",
         [&] { EXPECT_EQ(editor.run(launcher), 0); });
  }
}

}  // namespace
}  // namespace edittest
