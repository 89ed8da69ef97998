// The editor context (attribute paths, sources in scope at the cursor),
// the command text store's limits and the launcher's fitting of regions
// and confirmations, over a real template and the test domains.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "document/elementlookup.h"
#include "document/wordelement.h"
#include "edit/context/commandtextstore.h"
#include "edit/condition/regiontextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/display/fieldeditor.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/open/connectoreditor.h"
#include "edit/open/opendialog.h"
#include "edit/tests/edit_support.h"
#include "platform/testsupport/test_clipboard.h"

namespace edittest {
namespace {

class ContextTest : public EditorTest {
 protected:
  std::vector<std::string> Sources(EditorContext& context, bool rebuild = true) {
    VormStatus status;
    context.resetObjects(rebuild, status);
    EXPECT_TRUE(status.isOk()) << status.getText().str();
    std::vector<std::string> names;
    int kind = 0;
    VormString name, domain, cls;
    while (context.nextSource(kind, name, domain, cls))
      names.push_back(name.str() + ":" + std::to_string(kind) + ":" + domain.str() + ":" + cls.str());
    return names;
  }
};

TEST_F(ContextTest, PathsResolveToTheClassOrTheAttributeTheyReach) {
  struct Case {
    const char* start;
    std::vector<VormString> path;
    bool resolves;
    const char* reached;  // class alias, or type name of an attribute
    bool many;
    uint32_t steps;
  };
  const Case cases[] = {
      {"Book", {"Heading"}, true, "Text", false, 0},
      {"Book", {"Price"}, true, "Number", false, 0},
      // A file name does not resolve; neither does an unknown name.
      {"Book", {"Manual"}, false, "", false, 0},
      {"Book", {"Nothing"}, false, "", false, 0},
      {"Book", {"Nothing", "Heading"}, false, "", false, 0},
      {"Book", {"Writer"}, true, "Person", false, 1},
      {"Book", {"Writer", "Books"}, true, "Book", true, 2},
      {"Book", {"Writer", "Name"}, true, "Text", false, 1},
      // An inherited relation is reached through the is-a step first.
      {"Novel", {"Writer"}, true, "Person", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + (c.path.empty() ? "" : c.path.front().str()));
    EditorContext context;
    VormStatus status;
    context.setContextClass("Shop", c.start, status);
    ASSERT_TRUE(status.isOk());
    context.setPath(c.path);
    VormString domain, reached;
    bool many = true;
    RelationPath chain;
    VormAttribute attribute;
    EXPECT_EQ(context.resolvePath(kPathFromContext, domain, reached, many, chain, &attribute), c.resolves);
    if (!c.resolves) continue;
    EXPECT_EQ(reached.str(), c.reached);
    EXPECT_EQ(many, c.many);
    EXPECT_EQ(chain.Length(), c.steps);
  }
}

TEST_F(ContextTest, PathsOfAnyLengthResolve) {
  EditorContext context;
  VormStatus status;
  context.setSelfClass("Shop", "Book", status);
  // Author and Books, over and over: far more names than any fixed table holds.
  for (int i = 0; i < 150; ++i) {
    context.addPathItem("Writer");
    context.addPathItem("Books");
  }
  context.addPathItem("Heading");
  ASSERT_EQ(context.pathItemCount(), 301);
  VormString domain, type;
  bool many = false;
  RelationPath chain;
  VormAttribute attribute;
  ASSERT_TRUE(context.resolvePath(kPathFromSelf, domain, type, many, chain, &attribute));
  EXPECT_EQ(type.str(), "Text");
  EXPECT_EQ(chain.Length(), 300u);
  context.truncatePath(1);
  EXPECT_EQ(context.pathItemCount(), 1);
}

TEST_F(ContextTest, SourcesInScopeAreTheCommandsBeforeTheCursorOutsideClosedRegions) {
  Build("<OPEN|C:a:Shop:Store:StoreName=^SMain>x"
        "<MASTER|M:r:Shop:Thing:a:Shop:Store:N=Stock:>"
        "<REPEAT|R:r:Shop:Thing:a:Shop:Store:N=Stock:>"
        "<OPEN|C:b:Shop:Person:Name=^SAnn>y"
        "<ENDREP|R:r:Shop:Thing:a:Shop:Store:N=Stock:>"
        "<ENDMAST|M:r:Shop:Thing:a:Shop:Store:N=Stock:>z"
        "<LIMIT|S:l:Shop:Person:b:Shop:Book:U=Author:>"
        "<OPEN|C:bad:Gone:Person:Name=^SBob>"
        "<OPEN|C:c:Shop:Person:Name=^SBob>w\r");
  EditorContext context;
  // At the end the section is closed, the LIMIT's region still open.
  Select(13, 13);
  EXPECT_EQ(Sources(context), (std::vector<std::string>{"a:0:Shop:Store", "l:0:Shop:Person", "c:0:Shop:Person"}));
  // Inside the section its REPEAT and the OPEN in it are in scope.
  Select(6, 6);
  EXPECT_EQ(Sources(context), (std::vector<std::string>{"a:0:Shop:Store", "r:1:Shop:Thing", "b:0:Shop:Person"}));
  // A pending source comes last; rewinding without rebuilding starts again.
  context.setPendingSource(SourceEntry{1, "p", "Shop", "Book"});
  const auto rebuilt = Sources(context);
  ASSERT_EQ(rebuilt.size(), 4u);
  EXPECT_EQ(rebuilt.back(), "p:1:Shop:Book");
  EXPECT_EQ(Sources(context, false), rebuilt);
  // A source path starts at the source named first.
  context.setPath({"r", "Heading"});
  VormString domain, type;
  bool many = false;
  RelationPath chain;
  VormAttribute attribute;
  EXPECT_TRUE(context.resolvePath(kPathFromSource, domain, type, many, chain, &attribute));
  EXPECT_EQ(type.str(), "Text");
  context.setPath({"nobody", "Heading"});
  EXPECT_FALSE(context.resolvePath(kPathFromSource, domain, type, many, chain, &attribute));
}

// A name given twice in scope stands for its innermost source, as the
// generation binds it: a path from that name starts at the inner class. On
// purpose: an editor reading the outer one would write a command that does
// not fit the object the name stands for.
TEST_F(ContextTest, ANameGivenTwiceStandsForItsInnermostSource) {
  Build("<OPEN|C:a:Shop:Store:StoreName=^SMain>x<OPEN|C:a:Shop:Person:Name=^SAnn>y\r");
  EditorContext context;
  Select(4, 4);
  ASSERT_EQ(Sources(context), (std::vector<std::string>{"a:0:Shop:Store", "a:0:Shop:Person"}));
  ASSERT_NE(context.findSource("a"), nullptr);
  EXPECT_EQ(context.findSource("a")->classAlias.str(), "Person");
  EXPECT_EQ(context.findSource("nobody"), nullptr);
  VormString domain, type;
  bool many = false;
  RelationPath chain;
  VormAttribute attribute;
  context.setPath({"a", "Email"});
  EXPECT_TRUE(context.resolvePath(kPathFromSource, domain, type, many, chain, &attribute));
  context.setPath({"a", "StoreName"});
  EXPECT_FALSE(context.resolvePath(kPathFromSource, domain, type, many, chain, &attribute));
}

// A schema look-up that fails says so in the log, naming where it failed.
TEST_F(ContextTest, AFailedLookUpIsLoggedWithItsPlace) {
  EditorContext context;
  VormStatus status;
  ::testing::internal::CaptureStdout();
  context.startClasses("Nowhere", status);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(status.isOk());
  VormString alias;
  EXPECT_FALSE(context.nextClass(alias));
  EXPECT_EQ(log.rfind("Unsuccessful schema status: " + status.getText().str() + " file: edit\\Edcontxt , line: ", 0), 0u)
      << log;
}

// The scope while a command is added or changed (the changed command is
// no source of its own), in a document generated within itself, and the
// marks around the cursor that leave no scope at all (logged).
TEST_F(ContextTest, TheScopeLeavesOutTheChangedCommandAndNoneIsGivenAroundBadMarks) {
  const std::string open = "<OPEN|C:a:Shop:Store:StoreName=^SMain>";
  const std::string repeat = "r:Shop:Thing:a:Shop:Store:N=Stock:";
  const std::string section = "<MASTER|M:" + repeat + ">";
  const std::string limit = "<LIMIT|S:l:Shop:Person:b:Shop:Book:U=Author:>";
  const std::string limitEnd = "<ENDLIM|S:l:Shop:Person:b:Shop:Book:U=Author:>";
  const std::string link = "<LINK|Shop:Thing:Code=T1>y<ENDLINK|Shop:Thing:Code=T1>";
  struct Case {
    const char* what;
    std::string document;
    int cursor;
    int mode;
    std::vector<std::string> sources;
    unsigned logged;  // 0: nothing logged
  };
  const std::vector<std::string> justA{"a:0:Shop:Store"};
  const std::vector<std::string> withR{"a:0:Shop:Store", "r:1:Shop:Thing"};
  const std::vector<std::string> none;
  const Case cases[] = {
      {"a LIMIT added", open + "x" + limit + "y" + limitEnd + "\r", 3, kEditorModeAdding,
       {"a:0:Shop:Store", "l:0:Shop:Person"}, 0},
      {"a LIMIT changed", open + "x" + limit + "y" + limitEnd + "\r", 3, kEditorModeChanging, justA, 0},
      {"inside a section", open + section + "<REPEAT|R:" + repeat + ">y\r", 4, kEditorModeAdding, withR, 0},
      {"a section's REPEAT changed", open + section + "<REPEAT|R:" + repeat + ">y\r", 3, kEditorModeChanging, justA,
       0},
      {"inside a block of a generated section", open + section + link + "<LINK|Shop:Thing:Code=T2>z\r", 6,
       kEditorModeAdding, withR, 0},
      {"a generated section's REPEAT changed", open + section + link + "<REPEAT|R:" + repeat + ">y\r", 6,
       kEditorModeChanging, justA, 0},
      {"a REPEAT without its MASTER changed", open + "x<REPEAT|R:" + repeat + ">y\r", 3, kEditorModeChanging, none,
       kMsgRepeatWithoutMaster},
      {"changed where no command is", open + "x" + limit + "y" + limitEnd + "z\r", 5, kEditorModeChanging, none,
       kMsgNoCommandToChange},
      {"a DISPLAY not closed at once", open + "<DISPLAY|F:a:Shop:Store::StoreName:SAAA:>x" + open +
       "<ENDDISP|F:a:Shop:Store::StoreName:SAAA:>y\r", 5, kEditorModeAdding, none, kMsgDisplayEndsAnother},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.document);
    Select(c.cursor, c.cursor);
    SetEditorMode(c.mode);
    EditorContext context;
    ::testing::internal::CaptureStderr();
    const std::vector<std::string> sources = Sources(context);
    const std::string log = ::testing::internal::GetCapturedStderr();
    SetEditorMode(kEditorModeIdle);
    EXPECT_EQ(sources, c.sources);
    if (c.logged == 0) {
      EXPECT_EQ(log.find("Error encountered establishing context."), std::string::npos) << log;
    } else {
      EXPECT_NE(log.find("Error encountered establishing context. "), std::string::npos) << log;
      EXPECT_NE(log.find(LoadResourceString(c.logged).str()), std::string::npos) << log;
    }
  }
}

// A store over nothing, to see the base's rules.
class MemoryStore : public CommandTextStore {
 public:
  std::vector<std::string> written;

 protected:
  void load(VormStatus& status, VormString&) override { status = VormStatus(kStatusNothingFound, kMsgNoCommandOfKindAtCursor); }
  void checkPlacement(VormStatus& status) override { status = OkStatus(); }
  void write(VormStatus& status, const VormString& text) override {
    status = OkStatus();
    written.push_back(text.str());
  }
  void removeFromDocument(VormStatus& status) override { status = OkStatus(); }
};

TEST_F(ContextTest, TheStoreTakesTextsUpToItsLimitAndSwitchesToChangingOnceWritten) {
  SetEditorMode(kEditorModeAdding);
  MemoryStore store;
  VormStatus status;
  EXPECT_EQ(store.mode(status), kStoreNewCommand);
  EXPECT_TRUE(status.isOk());
  store.insertText(VormString(std::string(kMaxCommandTextLength + 1, 'x')), status);
  EXPECT_EQ(status.getCode(), kStatusUnreadableForm);
  EXPECT_TRUE(store.written.empty());
  store.insertText(VormString(std::string(kMaxCommandTextLength, 'x')), status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(store.mode(status), kStoreChangeCommand);
  store.detach(status);
  EXPECT_EQ(store.mode(status), kStoreNewCommand);
  EXPECT_TRUE(store.text().isEmpty());
}

// Each editor's store, to read what it loads at the cursor.
template <class Store>
struct LoadProbe : Store {
  using Store::Store;
  VormStatus loadHere() {
    VormStatus status;
    VormString text;
    this->load(status, text);
    return status;
  }
};

TEST_F(ContextTest, EveryStoreAnswersNothingFoundOnACursorOffItsKind) {
  // A document without commands for the OPEN store; for the others the
  // text of an OPEN.
  NewDocument("Report\r");
  Select(2, 2);
  const VormStatus open = LoadProbe<ConnectorTextStore>().loadHere();
  Build("<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report\r");
  Select(4, 4);
  const std::pair<const char*, VormStatus> cases[] = {
      {"OPEN", open},
      {"DISPLAY", LoadProbe<FieldTextStore>().loadHere()},
      {"REPEAT", LoadProbe<RegionTextStore>(VormNodeElement::Repeat).loadHere()},
      {"LIMIT", LoadProbe<RegionTextStore>(VormNodeElement::Limit).loadHere()},
  };
  for (const auto& [kind, status] : cases) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(status.getCode(), kStatusNothingFound);
    EXPECT_EQ(status.getText().str(), Message(kMsgNoCommandOfKindAtCursor));
  }
}

TEST_F(ContextTest, ARegionAroundACommandAtTheVeryStartGetsABlankThatGoesAgain) {
  Build("<OPEN|C:a:Shop:Store:StoreName=^SMain>text\r");
  const std::string before = MainText();
  EditorLauncher launcher;
  // The blanks are deleted, not cut, on purpose: the user's clipboard keeps
  // its text.
  vorm::testing::SetClipboardText("the user's text");
  Edit(kEditorModeAdding, "", [&] {
    Select(3, 3);
    launcher.prepareRegionSelection();
    launcher.finishRegionSelection(0, RegionKind::Repeat);
  });
  EXPECT_EQ(MainText(), before);
  // The OPEN's mark stands at position 0: nothing before it.
  Edit(kEditorModeAdding, "", [&] {
    Select(0, 1);
    launcher.prepareRegionSelection();
    EXPECT_EQ(Selected(), (std::pair<long, long>{0, 2}));
    launcher.finishRegionSelection(0, RegionKind::Limit);
  });
  EXPECT_EQ(MainText(), before);
  Edit(kEditorModeAdding, "", [&] {
    Select(0, 1);
    launcher.prepareRegionSelection();
    launcher.finishRegionSelection(1, RegionKind::Limit);
  });
  // Accepted: the blank is gone and a paragraph mark closes the region.
  EXPECT_EQ(MainText().rfind("{C}/", 0), 0u) << MainText();
  EXPECT_EQ(vorm::testing::ClipboardText(), "the user's text");
}

TEST_F(ContextTest, DeletingAnOpenAlwaysKeepsTheTextAndARegionAsTheUserChose) {
  NewDocument("Report\r");
  EditorLauncher launcher;
  struct Case {
    const char* steps;
    int open, repeat;
  };
  const Case cases[] = {
      {"  click ok\n", 0, 0},
      {"  radio 1662\n  click ok\n", 0, 1},
      {"  click cancel\n", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    int open = -2, repeat = -2;
    // The OPEN's dialog has no choice to make: its steps stop at the button.
    const std::string openSteps = std::string(c.steps).find("radio") == std::string::npos ? c.steps : "  click ok\n";
    Edit(kEditorModeIdle, "dialog 426\n" + openSteps + "dialog 426\n" + c.steps, [&] {
      open = launcher.confirmDeleteOpen();
      repeat = launcher.confirmDeleteRepeat();
    });
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(repeat, c.repeat);
  }
}

TEST_F(ContextTest, AddModifyAndDeleteReadBackAsTheTemplatesCommands) {
  NewDocument("Report\r");
  EditorLauncher launcher;
  Select(0, 0);
  Edit(kEditorModeAdding, "dialog 415\n  radio 1649\n  click ok\ndialog 408\n  tree 1626 Shop Person\n  set 1665 p\n  cell 1030 0 2 Ann\n  click ok\n",
       [&] { EXPECT_EQ(launcher.addCommand(), 1); });
  Select(1, 1);
  Edit(kEditorModeChanging, "dialog 408\n  cell 1030 0 2 Bob\n  click ok\n",
       [&] { EXPECT_EQ(launcher.runConnectorEditor(kPromptNone, nullptr), 1); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:p:Shop:Person:Name=^SBob");
  Select(1, 1);
  DeleteOpenAtCursor(launcher);
  EXPECT_EQ(Comments(), "");
}

}  // namespace
}  // namespace edittest
