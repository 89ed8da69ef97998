// The command-builder window over a template: its panes and caption, the
// tree and the schema list in step with the selection, the command states,
// commands made from list entries (names, subclasses, navigation along
// single-valued relations), and the registry that opens, hides and closes
// the windows of the open templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/resources.h"
#include "platform/mfc/framedriver.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_text.h"
#include "platform/win/useractions.h"
#include "platform/word/om/document.h"
#include "ui/builder/commandtreemodel.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/commandtypes.h"
#include "ui/builder/schemapanes.h"
#include "ui/builder/tests/builder_support.h"
#include "ui/commandbuilder/controller.h"
#include "ui/commandbuilder/framehooks.h"
#include "ui/commandbuilder/mainframe.h"
#include "ui/commandbuilder/registry.h"
#include "document/cursorhelpers.h"
#include "document/elementlookup.h"
#include "document/wordelement.h"
#include "wordops/worddocuments.h"

using namespace buildertest;
using namespace vorm::builder;
using namespace vorm::commandbuilder;

namespace {

// Three tree rows come of this layout: the OPEN, the REPEAT as its sibling, and the DISPLAY as the
// REPEAT's child. The MASTER gets no row of its own, so the tests reach the REPEAT as {1} and the
// DISPLAY as {1, 0}.
const std::string kTemplate = "<OPEN|" + std::string(kOpenStore) + ">\r<MASTER|" + kMasterStock + "><REPEAT|" +
                              kRepeatStock + ">r <DISPLAY|" + kShowTitle + ">x<ENDDISP|" + kShowTitle +
                              ">\r<ENDREP|" + kRepeatStock + "><ENDMAST|" + kMasterStock + ">\r";

// Runs one window through a controller the fixture owns itself, outside the registry. The helpers
// below dereference that controller without a check, so a test must call Open() before it uses one
// of them.
class WindowTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The shipped texts: headings and captions read as a user sees them.
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SOURCE_DIR "/home/domains/vorm.rsc"));
    ResetCommandBuilderState();
    vorm::testing::ScriptDialogs();
  }
  void TearDown() override {
    // The test's own window goes first, then the registry's, and the base fixture comes last, so
    // that no window outlives what the base set up. In the registry tests this pointer is null and
    // the reset does nothing.
    controller.reset();
    ReleaseCommandBuilders();
    BuilderTest::TearDown();
  }

  // A second call replaces the controller, but the old one is destroyed only after the new one has
  // been constructed. A test that wants the old window gone first resets the controller itself.
  // SW_SHOWNOACTIVATE shows the window without making it the active one.
  CommandBuilderController& Open() {
    controller = std::make_unique<CommandBuilderController>(nullptr);
    controller->open(SW_SHOWNOACTIVATE);
    return *controller;
  }
  TVMainFrame& Frame() { return *controller->frame(); }
  TVTreeFormView& TreePane() { return *Frame().treeView(); }
  CommandTreeCtrl& Tree() { return TreePane().tree(); }
  TVListFormView& ListPane() { return *Frame().listView(); }

  // The user clicks the tree item reached by these indexes from the top.
  void Pick(std::initializer_list<int> indexes) {
    // The first index counts siblings from the root item, and each later one counts from the first
    // child of the item reached so far. With kTemplate, {1, 0} goes from the OPEN one sibling on
    // to the REPEAT, then to its first child, the DISPLAY.
    HTREEITEM item = nullptr;
    for (int index : indexes) {
      item = item == nullptr ? Tree().GetRootItem() : Tree().GetChildItem(item);
      for (int i = 0; i < index; ++i) item = Tree().GetNextSiblingItem(item);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the old selection and is reported as failed.
    ASSERT_TRUE(vorm::win::user::SelectTreeItem(Tree().GetSafeHwnd(), item));
  }
  std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < ListPane().list().GetItemCount(); ++i) texts.push_back(ListPane().list().GetItemText(i, 0));
    return texts;
  }
  // The user picks the list row of that text; the pane tells the frame.
  void Use(const std::string& text) {
    // The row is looked up by its whole text in the first column, and the first match counts. On a
    // miss the failure prints the rows that were there.
    const std::vector<std::string> texts = ListTexts();
    const auto at = std::find(texts.begin(), texts.end(), text);
    ASSERT_NE(at, texts.end()) << text << " in " << ::testing::PrintToString(texts);
    ASSERT_TRUE(vorm::win::user::SelectItem(ListPane().list().GetSafeHwnd(), static_cast<int>(at - texts.begin())));
    // Messages the pick has posted are still in the thread's queue at this point. Emptying it here
    // lets them be handled before the test looks at the outcome.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  std::string Heading() { return ListPane().heading().str(); }

  std::unique_ptr<CommandBuilderController> controller;
};

// The cursor is put at the very start before the window opens, because the window takes its first
// selection, and with it the list's contents, from the command at the cursor.
TEST_F(WindowTest, TheWindowShowsTheTemplateSplitAsSetUpWithTheListOfTheCommandAtTheCursor) {
  Build(kTemplate);
  Select(0, 0);
  CommandBuilderController& window = Open();
  ASSERT_NE(window.frame(), nullptr);
  std::string caption;
  Frame().GetWindowText(caption);
  EXPECT_EQ(caption, "Command Builder - [" + GetActiveDocumentName(false).str() + "]");
  EXPECT_EQ(CommandBuilderWindow(), Frame().GetSafeHwnd());
  EXPECT_TRUE(window.isWindowVisible());
  EXPECT_EQ(FrameHookHolders(), 1) << "activated from outside: the hooks work for its bars";

  // 70/30 across, 80/20 down.
  CRect client;
  // The expected sizes are worked out from the client area the frame really has, so the test holds
  // for any window size.
  Frame().GetClientRect(&client);
  int tree = 0, list = 0, upper = 0, minimum = 0;
  Frame().columnSplitter().GetColumnInfo(0, tree, minimum);
  EXPECT_EQ(minimum, 10);
  Frame().columnSplitter().GetColumnInfo(1, list, minimum);
  Frame().rowSplitter().GetRowInfo(0, upper, minimum);
  // The cast cuts the fraction off. A client width of 805 gives 563.5, so the tree gets 563 and
  // the list 805 - 563 - 7 = 235; a height of 603 gives 482.4, so the upper row gets 482.
  EXPECT_EQ(tree, static_cast<int>(client.Width() * 0.7));
  EXPECT_EQ(list, client.Width() - tree - 7);
  EXPECT_EQ(upper, static_cast<int>(client.Height() * 0.8));

  const std::string shown = TreePane().treeAsText();
  // The text has one line for each row, so three newlines mean OPEN, REPEAT and DISPLAY; the
  // MASTER adds none.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 3) << shown;
  // The cursor stands at the OPEN: it is selected and its class listed.
  ASSERT_NE(TreePane().selectedItem(), nullptr);
  EXPECT_EQ(TreePane().selectedItem()->type, kItemOpen);
  // The heading carries the name the OPEN gives its source, "shop", and not the class Store.
  EXPECT_EQ(Heading(), "Schema of shop");
  const std::vector<std::string> texts = ListTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Stock"), texts.end());

  // Opening again shows the same window.
  TVMainFrame* first = window.frame();
  // The frame's address is kept from before the call, so a window that was destroyed and built
  // anew would show up as a different frame.
  window.open(SW_SHOWNOACTIVATE);
  EXPECT_EQ(window.frame(), first);
}

// Each state is checked twice, once as the controller answers it and once as the toolbar button
// shows it, so that the two cannot drift apart.
TEST_F(WindowTest, CommandStatesFollowTheSelectionAndReachTheToolbar) {
  Build(kTemplate);
  CommandBuilderController& window = Open();
  // The first row is the OPEN, which takes a DISPLAY but neither OMIT nor OTHERWISE; the second is
  // the REPEAT, which takes all three.
  struct Case {
    std::initializer_list<int> pick;
    bool omit, display;
  } cases[] = {
      {{0}, false, true},
      {{1}, true, true},
  };
  for (const Case& c : cases) {
    Pick(c.pick);
    EXPECT_EQ(window.canRun(kCmdNewOmit), c.omit);
    EXPECT_EQ(window.canRun(kCmdNewOtherwise), c.omit);
    EXPECT_EQ(window.canRun(kCmdNewDisplay), c.display);
    EXPECT_TRUE(window.canRun(kCmdReport)) << "the pairing report says the template is fine";
    CToolBar& bar = Frame().toolBar();
    // MFC sends this message to control bars when the thread is idle. The test runs no such loop,
    // so it sends the message itself to have the buttons take their new states.
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    // GetButtonStyle wants a position and not a command id, hence CommandToIndex. The button is
    // enabled when the TBBS_DISABLED bit is clear.
    EXPECT_EQ((bar.GetButtonStyle(bar.CommandToIndex(kCmdNewOmit)) & TBBS_DISABLED) == 0, c.omit);
  }
}

// With no command in the template the list offers classes instead of a schema. The entry "Shop
// Person" becomes the name Shop_Person, since a command name may hold no blank, followed by the
// domain and the class.
TEST_F(WindowTest, AClassEntryOfAnEmptyTemplateMakesAnOpenNamedAfterDomainAndClassThenEditsIt) {
  NewDocument("Report\r");
  Open();
  EXPECT_EQ(Heading(), "Classes that can be opened");
  Use("Shop Person");
  EXPECT_NE(Comments().find("=C:Shop_Person:Shop:Person:"), std::string::npos) << Comments();
  // Must stop the test when it fails: back() on an empty vector is undefined.
  ASSERT_FALSE(editors.calls.empty());
  EXPECT_EQ(editors.calls.back(), "connector") << "a new OPEN asks for its arguments";
  EXPECT_EQ(TreePane().selectedItem()->type, kItemOpen);
}

// A plain field makes a DISPLAY at once. A relation to a class with subclasses asks for the class
// first and then looks for a name that is still free.
TEST_F(WindowTest, ListEntriesMakeDisplaysAndRepeatsWithFreeNamesAndTheChosenSubclass) {
  Build("<OPEN|" + std::string(kOpenStore) + ">\r");
  Open();
  Pick({0});
  Use("StoreName");
  // The number is not counted for each kind separately: this is the only DISPLAY, yet it gets 2
  // because the OPEN stands before it.
  EXPECT_NE(Comments().find("[DISPLAY2]=F:shop:Shop:Store::StoreName"), std::string::npos) << Comments();

  // Stock reaches things, which have subclasses: the user picks one.
  auto dialogs = vorm::testing::ScriptDialogs(
      "dialog 1507 title \"Choose a Class\"\n  select 1703 Book\n  click ok\n"
      "dialog 1507\n  select 1703 Book\n  click ok\n"
      "dialog 1507\n  select 1703 Book\n  click ok\n"
      "dialog 1507\n  click cancel\n");
  // The rounds build on each other. Book is free at first; then it is taken and the relation's
  // name Stock serves; then both are taken and the count starts at Book2. The cancelled fourth
  // round falls back to the class Thing, whose name is still free.
  for (int i = 0; i < 4; ++i) {
    // Selecting the OPEN again brings back the list of the class Store, whatever the round before
    // left selected.
    Pick({0});
    Use("Stock");
  }
  // Shows that the chooser came up in all four rounds, the cancelled one included.
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
  const std::string comments = Comments();
  // Cancelled: the relation's own class.
  for (const char* name :
       {"R:Book:Shop:Book:shop:", "R:Stock:Shop:Book:shop:", "R:Book2:Shop:Book:shop:", "R:Thing:Shop:Thing:shop:"})
    EXPECT_NE(comments.find(name), std::string::npos) << name << " in " << comments;
}

// Picking a single-valued relation writes no command; it moves the list on to the related class
// and remembers the step. The step then becomes part of what the next DISPLAY reads.
TEST_F(WindowTest, SingleValuedRelationsAreNavigatedAndStepsBackAreTaken) {
  Build("<OPEN|" + std::string(kOpenBook) + ">\r");
  Open();
  Pick({0});
  EXPECT_EQ(Heading(), "Schema of b");
  Use("Writer");
  EXPECT_EQ(Heading(), "Schema of Writer");
  // The way back is the first row and names the class it returns to, Book, while the heading there
  // shows the source's name, b.
  EXPECT_EQ(ListTexts().front(), "Go back to Book");
  ASSERT_EQ(controller->listPath().size(), 1u);
  Use("Name");
  // The DISPLAY's source is still b of class Book, although the field was picked from the list of
  // Writer.
  EXPECT_NE(Comments().find("[DISPLAY2]=F:b:Shop:Book:"), std::string::npos) << Comments();
  EXPECT_NE(Comments().find("Author"), std::string::npos) << "the DISPLAY goes along the relation: " << Comments();
  // The list stays where the user went, for the source it lists.
  EXPECT_EQ(Heading(), "Schema of Writer");
  Use("Go back to Book");
  // An empty path means that the list again shows the selected command's own class.
  EXPECT_TRUE(controller->listPath().empty());
  EXPECT_EQ(Heading(), "Schema of b");
}

// The steps share one document, and the row counts follow from each other: three rows, two after
// the delete, three with the new OPEN, four after the refresh.
TEST_F(WindowTest, CommandsDeleteCreateAndMergeWhatChangedInTheDocument) {
  Build(kTemplate);
  Open();
  // The DISPLAY inside the REPEAT goes; its text stays.
  Pick({1, 0});
  editors.confirm = 0;
  // SendMessage returns only when the command has been carried out, so the document can be checked
  // on the next line.
  Frame().SendMessage(WM_COMMAND, kCmdDelete, 0);
  EXPECT_EQ(Comments().find("[DISPLAY"), std::string::npos) << Comments();
  std::string shown = TreePane().treeAsText();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;

  // A new OPEN after the selected one, written by its editor.
  Pick({0});
  editors.openText = kOpenBook;
  Frame().SendMessage(WM_COMMAND, kCmdNewOpen, 0);
  EXPECT_NE(Comments().find(std::string("[OPEN2]=") + kOpenBook), std::string::npos) << Comments();
  ASSERT_NE(TreePane().selectedItem(), nullptr);
  EXPECT_EQ(TreePane().selectedItem()->type, kItemOpen);

  // A command the user wrote in the document meanwhile joins on refresh.
  const long end = app->GetActiveDocument()->GetContent()->GetEnd();
  // Word's content ends behind the last paragraph mark, so end - 1 is the place just before that
  // mark. The comment is written past the window, which learns of it only through the refresh.
  AddComment(static_cast<int>(end - 1), "OPEN", "C:p:Shop:Person:Name=^SAnn");
  Frame().SendMessage(WM_COMMAND, kCmdRefresh, 0);
  shown = TreePane().treeAsText();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 4) << shown;
}

// The second OPEN is dragged onto the upper edge of the first, which must put it in front.
TEST_F(WindowTest, ADropMovesTheCommandInTheDocument) {
  Build("<OPEN|" + std::string(kOpenStore) + ">\r<OPEN|" + kOpenBook + ">\r");
  Open();
  HTREEITEM first = Tree().GetRootItem();
  HTREEITEM second = Tree().GetNextSiblingItem(first);
  CRect from, to;
  ASSERT_TRUE(Tree().GetItemRect(second, &from, TRUE));
  ASSERT_TRUE(Tree().GetItemRect(first, &to, TRUE));
  const POINT press = from.CenterPoint();
  // One pixel below the item's top edge, so the drop falls in its upper part and means "before
  // this command".
  const POINT upper{to.CenterPoint().x, to.top + 1};
  namespace user = vorm::win::user;
  user::Mouse(Tree().GetSafeHwnd(), WM_LBUTTONDOWN, press, MK_LBUTTON);
  // A first move with the button held down, 20 across and 5 up, gets the drag going before the
  // pointer goes to its target.
  user::Mouse(Tree().GetSafeHwnd(), WM_MOUSEMOVE, POINT{press.x + 20, press.y - 5}, MK_LBUTTON);
  user::Mouse(Tree().GetSafeHwnd(), WM_MOUSEMOVE, upper, MK_LBUTTON);
  user::Mouse(Tree().GetSafeHwnd(), WM_LBUTTONUP, upper);
  // rfind limited to position 0 tests how the text begins: the Book OPEN must now be the very
  // first command, numbered 1.
  EXPECT_EQ(Comments().rfind(std::string("[OPEN1]=") + kOpenBook, 0), 0u) << Comments();
}

TEST_F(WindowTest, HelpOpensTheTopicOfTheSelectedCommandsKind) {
  Build(kTemplate);
  Open();
  struct Case {
    std::initializer_list<int> pick;
    const char* topic;
  } cases[] = {{{0}, "OPEN Command"}, {{1}, "REPEAT Command"}, {{1, 0}, "DISPLAY Command"}};
  for (const Case& c : cases) {
    // The topic is read from the message box, so each script answers one box and fails the count
    // below if Help showed none.
    Pick(c.pick);
    auto dialogs = vorm::testing::ScriptDialogs(std::string("messagebox ok text \"topic ") + c.topic + ".\"\n");
    Frame().SendMessage(WM_COMMAND, kCmdHelp, 0);
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << c.topic;
  }
  // A template without commands: the window's own topic.
  controller.reset();
  NewDocument("Report\r");
  Open();
  auto dialogs = vorm::testing::ScriptDialogs("messagebox ok text \"topic Command Builder.\"\n");
  Frame().SendMessage(WM_COMMAND, kCmdHelp, 0);
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
}

TEST_F(WindowTest, TheTreeIsExportedOnlyFromASavedTemplate) {
  Build(kTemplate);
  Open();
  // Taken before the first try, so that a document written by the export shows as exactly one
  // more.
  const long documents = app->GetDocuments()->GetCount();
  auto dialogs = vorm::testing::ScriptDialogs("messagebox no text \"never been saved\"\n");
  Frame().SendMessage(WM_COMMAND, kCmdExportTree, 0);
  EXPECT_EQ(app->GetDocuments()->GetCount(), documents) << "declined: nothing is written";

  const std::string path = vorm::testing::NewFolder("export") + "/built.docx";
  // Saying yes leads on to the file dialog, where the template gets its name; only then is the
  // tree written.
  dialogs = vorm::testing::ScriptDialogs("messagebox yes text \"never been saved\"\nfile " + path + "\n");
  Frame().SendMessage(WM_COMMAND, kCmdExportTree, 0);
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
  ASSERT_EQ(app->GetDocuments()->GetCount(), documents + 1);
  // The export adds a document of its own, yet afterwards the active one must be the template,
  // under the path just given.
  EXPECT_EQ(GetActiveDocumentName(true).str(), path) << "the template's window is active again";
  EXPECT_EQ(controller->documentFullName().str(), path) << "the window follows its template's new name (on purpose: under the old name it would "
         "look for a document that is gone)";
  // Word counts its collections from 1, so documents + 1 is the last one, the export. Item takes
  // the address of the variant, which is why the index has a variable of its own.
  _variant_t last(static_cast<long>(documents + 1));
  const std::string written = vorm::testing::TextOf(app->GetDocuments()->Item(&last)->GetContent()->GetText());
  EXPECT_NE(written.find("Command tree of"), std::string::npos) << written;
  EXPECT_NE(written.find("\t"), std::string::npos) << "the DISPLAY one level down: " << written;
}

// Here the registry owns the controllers and the fixture's own stays null. Frame(), Tree(), Pick()
// and the other helpers that go through it must not be called in these tests.
class RegistryTest : public WindowTest {
 protected:
  Word::_DocumentPtr MakeTemplate(const std::string& layout) {
    Word::_DocumentPtr document = Build(layout);
    // The attached template is what makes the registry accept a document; one that comes straight
    // from Build() is refused, as a test below shows.
    _variant_t attached("vorm.dot");
    document->PutAttachedTemplate(&attached);
    return document;
  }
};

// The registry owns both controllers, so a and b are bare pointers, good only as long as it keeps
// their controllers.
TEST_F(RegistryTest, OneWindowPerTemplateOnlyTheActiveOneShowsAndClosingItDeletesItsController) {
  Word::_DocumentPtr first = MakeTemplate(kTemplate);
  CommandBuilderRegistry& registry = CommandBuilders();
  CommandBuilderController* a = registry.openForActiveDocument();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isWindowVisible());
  EXPECT_EQ(registry.openForActiveDocument(), a) << "the same window again";

  MakeTemplate("<OPEN|" + std::string(kOpenStore) + ">\r");
  CommandBuilderController* b = registry.openForActiveDocument();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b, a);
  EXPECT_FALSE(a->isWindowVisible()) << "another template's window hides";
  EXPECT_TRUE(b->isWindowVisible());

  // Closing the visible window lets its controller go; a hidden one only
  // loses its window and opens again.
  HWND shown = b->frame()->GetSafeHwnd();
  ::SendMessageA(shown, WM_CLOSE, 0, 0);
  // From here on b must not be used: its controller went with the window. The handle was fetched
  // beforehand for this reason.
  EXPECT_FALSE(::IsWindow(shown));
  ASSERT_EQ(registry.controllers().size(), 1u);
  EXPECT_EQ(registry.controllers().front().get(), a);
  ::SendMessageA(a->frame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  // The controller outlives its window here, so a stays valid and only its frame is null.
  EXPECT_EQ(a->frame(), nullptr);
  ASSERT_EQ(registry.controllers().size(), 1u);
  // The registry goes by the active document, and that was the second template until now.
  first->Activate();
  EXPECT_EQ(registry.openForActiveDocument(), a);
  ASSERT_NE(a->frame(), nullptr);
  const std::string shownAgain = a->frame()->treeView()->treeAsText();
  EXPECT_EQ(std::count(shownAgain.begin(), shownAgain.end(), '\n'), 3) << shownAgain;
}

// Only the first template has a window at the start. The activation message must create the second
// one, show it and hide the first.
TEST_F(RegistryTest, ActivatingAWindowWhileAnotherTemplateIsActiveBringsThatTemplatesWindow) {
  MakeTemplate(kTemplate);
  CommandBuilderController* a = CommandBuilders().openForActiveDocument();
  ASSERT_NE(a, nullptr);
  MakeTemplate("<OPEN|" + std::string(kOpenStore) + ">\r");
  // The user comes back to the first template's window from the second template.
  ::SendMessageA(a->frame()->GetSafeHwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_EQ(CommandBuilders().controllers().size(), 2u);
  // The new controller stands at the end of the list, behind the one opened first.
  CommandBuilderController* b = CommandBuilders().controllers().back().get();
  EXPECT_EQ(b->documentFullName().str(), GetActiveDocumentName(true).str());
  EXPECT_TRUE(b->isWindowVisible());
  EXPECT_FALSE(a->isWindowVisible());
}

TEST_F(RegistryTest, ADocumentThatIsNoTemplateIsRefused) {
  Build(kTemplate);
  auto dialogs = vorm::testing::ScriptDialogs("messagebox ok text \"templates of the system only\"\n");
  EXPECT_EQ(CommandBuilders().openForActiveDocument(), nullptr);
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
}

TEST_F(RegistryTest, TheWindowIsDrivenThroughTheDialogDriverUntilItIsClosed) {
  MakeTemplate("<OPEN|" + std::string(kOpenStore) + ">\r");
  // A person picks a list entry, edits the new command and closes the window.
  auto dialogs = vorm::testing::ScriptDialogs(
      "dialog 131 title \"Command Builder\"\n"
      "  select 1030 StoreName\n"
      "  click 32010\n"
      "  click cancel\n");
  // Returns only when the script has closed the window, so everything below looks at what is left
  // behind.
  RunCommandBuilder();
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
  EXPECT_NE(Comments().find("F:shop:Shop:Store::StoreName"), std::string::npos) << Comments();
  EXPECT_NE(std::find(editors.calls.begin(), editors.calls.end(), "field"), editors.calls.end());
  EXPECT_TRUE(CommandBuilders().controllers().empty()) << "closed: its controller went";
  // Closing must also give back the window's hold on the thread's hooks.
  EXPECT_EQ(FrameHookHolders(), 0);
  const auto transcript = dialogs->Transcript();
  ASSERT_FALSE(transcript.empty());
  const auto& controls = transcript.front().controls;
  // A null text matches on the id alone, for controls whose contents do not matter here.
  auto has = [&](int id, const char* text) {
    return std::any_of(controls.begin(), controls.end(), [&](const vorm::win::ControlState& c) {
      return c.id == id && (text == nullptr || c.text == text);
    });
  };
  EXPECT_TRUE(has(1663, nullptr)) << "the tree";
  EXPECT_TRUE(has(1030, nullptr)) << "the list";
  EXPECT_TRUE(has(kCmdNewOpen, "Command > New OPEN"));
}

TEST_F(RegistryTest, TheTreesContextMenuWorksOnTheCommandUnderThePointerOrOnTheWholeTree) {
  MakeTemplate(kTemplate);
  CommandBuilderController* window = CommandBuilders().openForActiveDocument();
  ASSERT_NE(window, nullptr);
  CommandTreeCtrl& tree = window->frame()->treeView()->tree();
  HTREEITEM repeat = tree.GetNextSiblingItem(tree.GetRootItem());
  // Item texts can hold blanks; quoted, each stays one word of the script.
  const std::string repeatText = vorm::win::Quote(tree.GetItemText(repeat));
  const std::string displayText = vorm::win::Quote(tree.GetItemText(tree.GetChildItem(repeat)));
  editors.confirm = 0;
  // The OPEN is selected; the DISPLAY under the pointer is deleted, then
  // the tree's own menu gives the pairing report.
  ASSERT_EQ(window->frame()->treeView()->selectedItem()->type, kItemOpen);
  // A right click with a path of item texts lands on that command, one without a path on the tree
  // itself. The two bring up different menus.
  auto dialogs = vorm::testing::ScriptDialogs(
      "dialog 131\n"
      "  rclick 1663 " + repeatText + " " + displayText + "\n"
      "  menu 32011\n"
      "  rclick 1663\n"
      "  menu 4009\n"
      "  click cancel\n"
      "messagebox ok\n");
  vorm::mfc::DriveFrame(*window->frame());
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
  EXPECT_EQ(Comments().find("[DISPLAY"), std::string::npos) << Comments();
  // The delete took the command under the pointer and nothing around it: the enclosing REPEAT is
  // still there.
  EXPECT_NE(Comments().find("[REPEAT"), std::string::npos) << Comments();
  EXPECT_NE(std::find(editors.calls.begin(), editors.calls.end(), "delete display"), editors.calls.end());

  // Over a command its commands, with their states; elsewhere the tree's.
  std::vector<std::vector<int>> menus;
  // Collected over both menus, so the comparison at the end also proves that the tree's own menu
  // has no disabled entry.
  std::vector<int> disabled;
  for (const vorm::win::TranscriptEntry& shown : dialogs->Transcript()) {
    if (shown.kind != "menu") continue;
    menus.emplace_back();
    for (const vorm::win::ControlState& item : shown.controls) {
      menus.back().push_back(item.id);
      if (!item.enabled) disabled.push_back(item.id);
    }
  }
  EXPECT_EQ(menus, (std::vector<std::vector<int>>{
                       {kCmdNewOpen, kCmdNewDisplay, kCmdNewRepeat, kCmdNewLimit, kCmdNewOmit, kCmdNewOtherwise,
                        kCmdEdit, kCmdDelete},
                       {kCmdNewOpen, kCmdRefresh, kCmdExpandAll, kCmdReport, kCmdExportTree}}));
  EXPECT_EQ(disabled, (std::vector<int>{kCmdNewOmit, kCmdNewOtherwise})) << "only a REPEAT takes them";
}

// The window leaves the cursor in the document on the command selected last, and a search from the
// cursor must find a command of that kind.
TEST_F(RegistryTest, AfterTheWindowClosesTheCommandItShowedLastIsTheCommandAtTheCursor) {
  struct Case {
    std::vector<int> pick;  // indexes from the top
    const char* name;
    // The test that the element found must pass, called through the pointer at the end of each
    // round.
    bool (VorWordGenericVormElement::*kind)() const;
  } cases[] = {{{0}, "OPEN", &VorWordGenericVormElement::isConnector},
               {{1}, "REPEAT", &VorWordGenericVormElement::isReplicator},
               {{1, 0}, "DISPLAY", &VorWordGenericVormElement::isField}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTemplate(kTemplate);
    CommandBuilderController* window = CommandBuilders().openForActiveDocument();
    ASSERT_NE(window, nullptr);
    CommandTreeCtrl& tree = window->frame()->treeView()->tree();
    std::string path;
    // The same walk as in Pick(), but it gathers the texts on the way, because the script names a
    // tree item by its whole path from the top.
    HTREEITEM item = nullptr;
    for (int index : c.pick) {
      item = item == nullptr ? tree.GetRootItem() : tree.GetChildItem(item);
      for (int i = 0; i < index; ++i) item = tree.GetNextSiblingItem(item);
      path += " " + vorm::win::Quote(tree.GetItemText(item));
    }
    auto dialogs = vorm::testing::ScriptDialogs("dialog 131\n  tree 1663" + path + "\n  click cancel\n");
    vorm::mfc::DriveFrame(*window->frame());
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u);
    EXPECT_TRUE(CommandBuilders().controllers().empty());
    // What Modify Command finds there: the command the window showed.
    EXPECT_TRUE(!HasSelection() || CursorIsInCommand()) << "a selection that is exactly one command";
    VormStatus status;
    int mode = 0;
    std::unique_ptr<VorWordGenericVormElement> found = FindElementAtCursor(status, 0, true, true, mode);
    ASSERT_TRUE(status.isOk() && found != nullptr);
    // The tree has no row for a MASTER, so the search may come back with the one around the
    // REPEAT. Its last child is then the command to check.
    if (found->isMaster()) found->toLastChild(status);
    EXPECT_TRUE(((*found).*c.kind)()) << found->annotationText().str();
    ReleaseCommandBuilders();
  }
}

}  // namespace
