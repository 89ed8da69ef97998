// The shared dialog controls, driven as a user drives them: the editable
// grid cell by cell through the dialog driver's cell step, the lazily
// filled path tree, and the choice dialog.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/resources.h"
#include "edit/controls/choicedialog.h"
#include "edit/controls/gridctrl.h"
#include "edit/controls/pathtree.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/testsupport/test_dialogs.h"
#include "ui/dialogs/folderedit.h"
#include "ui/dialogs/vormdialog.h"

namespace {

constexpr UINT kGridTemplate = 9812;
constexpr int kGrid = 100;

// Columns of the test grid, one per editor kind worth driving.
enum Column { Name, Text, Choice, Flag, Flip, Path, Mixed };

class ShippedMessages : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc")); }
  void TearDown() override { vorm::base::ResetResourceStrings(); }
};
[[maybe_unused]] ::testing::Environment* const g_messages = ::testing::AddGlobalTestEnvironment(new ShippedMessages);

void RegisterGridTemplate() {
  vorm::mfc::DialogTemplates::Register(kGridTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "Grid";
    t.rect = {0, 0, 900, 400};
    t.List(kGrid, {10, 10, 890, 340}, LVS_REPORT | LVS_OWNERDRAWFIXED);
    t.DefaultButton(IDOK, "OK", {10, 350, 90, 374});
    t.Button(IDCANCEL, "Cancel", {100, 350, 180, 374});
  });
}

// A grid whose rows other than the last are real rows, as the command
// dialogs' grids have them.
class TestGrid : public VormGridCtrl {
 public:
  void setupColumns() override {
    addColumn(Name, "Name", LVCFMT_CENTER, 60, Name, GridEditorKind::None, 0);
    addColumn(Text, "Text", LVCFMT_CENTER, 60, Text, GridEditorKind::Edit, 0, 201);
    addColumn(Choice, "Choice", LVCFMT_CENTER, 60, Choice, GridEditorKind::ListBox, 0, 202);
    addColumn(Flag, "Flag", LVCFMT_CENTER, 40, Flag, GridEditorKind::CheckBox, 0, 203);
    addToggleColumn(Flip, "Flip", LVCFMT_CENTER, 50, Flip, GridEditorKind::Toggle, 0, "on", "off");
    addColumn(Path, "Path", LVCFMT_CENTER, 90, Path, GridEditorKind::Tree, 0, 204);
    addColumn(Mixed, "Mixed", LVCFMT_CENTER, 90, Mixed, GridEditorKind::TreeOrEdit, 0, 205, 206);
    column(Choice)->listBox()->AddString("alpha");
    column(Choice)->listBox()->AddString("beta");
  }
  bool isPlaceholderRow(int row) override { return row == GetItemCount() - 1; }
};

// A dialog around the test grid; its trees are filled when a branch opens:
// "Top" holds "Inner" (a branch) and "Leaf"; "Inner" holds "Deep".
class GridDialog : public VormDialog {
 public:
  explicit GridDialog(std::vector<std::vector<std::string>> rows) : VormDialog(kGridTemplate), rows_(std::move(rows)) {
    RegisterGridTemplate();
  }
  BOOL OnInitDialog() override {
    VormDialog::OnInitDialog();
    grid.SubclassDlgItem(kGrid, this);
    grid.setupColumns();
    for (size_t r = 0; r < rows_.size(); ++r)
      for (size_t c = 0; c < rows_[r].size(); ++c)
        grid.setCellText(static_cast<int>(r), static_cast<int>(c), rows_[r][c], c == Mixed ? mixedMode : -1);
    for (int c : {Path, Mixed}) grid.column(c)->tree()->insertItem(nullptr, "Top", true);
    grid.autoSizeColumns();
    if (onOpen) onOpen(*this);
    return TRUE;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == kGridMsgBranchOpening) {
      auto* tree = reinterpret_cast<VormPathTree*>(lParam);
      HTREEITEM pending = tree->pendingExpansion();
      std::vector<VormString> names;
      tree->pathOf(pending, names);
      if (names.size() == 1) {
        tree->insertItem(pending, "Inner", true);
        tree->insertItem(pending, "Leaf", false);
      } else {
        tree->insertItem(pending, "Deep", false);
      }
      ++fills;
      return TRUE;
    }
    if (message == kGridMsgEditing) editing.push_back(static_cast<int>(wParam));
    return VormDialog::OnWndMsg(message, wParam, lParam, result);
  }

  // The cells as they stood when OK was pressed (the window goes with the dialog).
  void OnOK() override {
    for (int r = 0; r < grid.GetItemCount(); ++r)
      for (int c = 0; c < grid.columnCount(); ++c) cells_[{r, c}] = grid.cellText(r, c).str();
    VormDialog::OnOK();
  }
  std::string cell(int row, int column) const {
    auto found = cells_.find({row, column});
    return found == cells_.end() ? "<none>" : found->second;
  }

  TestGrid grid;
  int mixedMode = 0;
  int fills = 0;
  std::vector<int> editing;
  std::function<void(GridDialog&)> onOpen;

 private:
  std::vector<std::vector<std::string>> rows_;
  std::map<std::pair<int, int>, std::string> cells_;
};

std::vector<std::vector<std::string>> TwoRows() {
  return {{"a", "one", "gamma", "X", "on", "", ""}, {"b", kClickHereToAdd, "", "", "", "", ""}};
}

TEST(EditableGrid, CellsTakeTheValuesTheirEditorsAreGiven) {
  struct Case {
    const char* step;
    int column;
    std::string expected;
  };
  const Case cases[] = {
      {"cell 100 0 1 \"typed text\"", Text, "typed text"},
      // A cell whose text is not in the list is emptied and opens at the first entry.
      {"cell 100 0 2", Choice, ""},
      {"cell 100 0 2 beta", Choice, "beta"},
      // "X" opens unchecked, so leaving it writes a single blank.
      {"cell 100 0 3 off", Flag, " "},
      {"cell 100 0 3 on", Flag, "X"},
      // A toggle flips on opening.
      {"cell 100 0 4", Flip, "off"},
      // The tree fills as its branches open; the path is joined by the separator.
      {"cell 100 0 5 Top Leaf", Path, "Top.Leaf"},
      {"cell 100 0 5 Top Inner Deep", Path, "Top.Inner.Deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    auto driver = vorm::testing::ScriptDialogs(std::string("dialog 9812\n  ") + c.step + "\n  click ok\n");
    GridDialog dialog(TwoRows());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
    EXPECT_EQ(dialog.cell(0, c.column), c.expected);
  }
}

TEST(EditableGrid, EditingIsAnnouncedAndAToggleFlipsBackWhenOpenedAgain) {
  auto driver = vorm::testing::ScriptDialogs("dialog 9812\n  cell 100 0 4\n  cell 100 0 4\n  cell 100 1 1 x\n  click ok\n");
  GridDialog dialog(TwoRows());
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.cell(0, Flip), "on");
  EXPECT_EQ(dialog.cell(1, Text), "x");
  // The edit box announced its start (row 1) and its end (-1); a toggle has no editor.
  EXPECT_EQ(dialog.editing, (std::vector<int>{1, -1}));
}

TEST(EditableGrid, AModeDependentColumnEditsByTheRowsMode) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const char* value = mode == 0 ? "\"typed\"" : "Top Inner Deep";
    auto driver = vorm::testing::ScriptDialogs(std::string("dialog 9812\n  cell 100 0 6 ") + value + "\n  click ok\n");
    GridDialog dialog(TwoRows());
    dialog.mixedMode = mode;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
    EXPECT_EQ(dialog.cell(0, Mixed), mode == 0 ? "typed" : "Top.Inner.Deep");
  }
}

// A tree cell loaded with a path the tree does not hold shows the
// placeholder, as a tree column does and a mode-dependent column in the
// tree's mode does too; in the edit box's mode the text stays.
TEST(EditableGrid, APathTheTreeDoesNotHoldLoadsAsThePlaceholder) {
  struct Case {
    int column;
    int mode;
    const char* expected;
  };
  const Case cases[] = {
      {Path, 0, kClickHereToAdd},
      {Mixed, 1, kClickHereToAdd},
      {Mixed, 0, "Nowhere.Gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.mode));
    auto driver = vorm::testing::ScriptDialogs("dialog 9812\n  click ok\n");
    GridDialog dialog({{"a", "", "", "", "", "Nowhere.Gone", "Nowhere.Gone"}, {"b", "", "", "", "", "", ""}});
    dialog.mixedMode = c.mode;
    std::string loaded;
    dialog.onOpen = [&](GridDialog& d) {
      d.grid.transferCell(c.column, 0, kTransferLoad);
      loaded = d.grid.cellText(0, c.column).str();
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(loaded, c.expected);
  }
}

// Modes for rows past 127, and modes that move with their rows, are kept on
// purpose (edit/README.md, Decisions).
TEST(EditableGrid, RowModesHoldForEveryRowAndFollowDeletedRows) {
  std::vector<std::vector<std::string>> rows(300, std::vector<std::string>{"r", "", "", "", "", "", ""});
  auto driver = vorm::testing::ScriptDialogs("dialog 9812\n  click ok\n");
  GridDialog dialog(rows);
  dialog.onOpen = [](GridDialog& d) {
    d.grid.setRowModeAt(250, Mixed, 1);
    d.grid.setRowModeAt(251, Mixed, 2);
    EXPECT_EQ(d.grid.rowModeAt(250, Mixed), 1);
    // Deleting a row before them moves their modes with them.
    d.grid.setCurrentRow(10);
    d.grid.SetItemState(10, LVIS_SELECTED, LVIS_SELECTED);
    d.grid.deleteSelectedRow();
    EXPECT_EQ(d.grid.rowModeAt(249, Mixed), 1);
    EXPECT_EQ(d.grid.rowModeAt(250, Mixed), 2);
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST(EditableGrid, DeletingTheLastRowSelectsTheNewLastAndWaitsForOpenEditors) {
  auto driver = vorm::testing::ScriptDialogs("dialog 9812\n  click ok\n");
  GridDialog dialog({{"a"}, {"b"}, {"c"}});
  dialog.onOpen = [](GridDialog& d) {
    d.grid.setCurrentRow(2);
    d.grid.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    d.grid.beginEdit(2, Text);
    EXPECT_FALSE(d.grid.canDeleteRow());
    d.grid.beginEdit(-1, Text);
    d.grid.deleteSelectedRow();
    EXPECT_EQ(d.grid.GetItemCount(), 2);
    EXPECT_EQ(d.grid.currentRow(), 1);
    EXPECT_TRUE(d.grid.GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED);
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST(EditableGrid, BoundariesHitNoCellAndWidthsKeepTheirMinimum) {
  auto driver = vorm::testing::ScriptDialogs("dialog 9812\n  click ok\n");
  GridDialog dialog(TwoRows());
  dialog.onOpen = [](GridDialog& d) {
    const CRect cell = d.grid.cellRect(0, Text);
    int row, column;
    EXPECT_TRUE(d.grid.hitTest(cell.left + 2, cell.top + 2, row, column));
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(0, int{Text}));
    EXPECT_FALSE(d.grid.hitTest(cell.left, cell.top + 2, row, column));
    EXPECT_FALSE(d.grid.hitTest(cell.left + 2, cell.top, row, column));
    d.grid.setFirstColumnExtraWidth(30);
    d.grid.autoSizeColumns();
    EXPECT_GE(d.grid.GetColumnWidth(Flag), 40);
    EXPECT_EQ(d.grid.GetColumnWidth(Name), d.grid.contentWidth(Name) + 16 + 30);
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

TEST(EditableGrid, TheCellStepSaysWhyItCannotBeDone) {
  struct Case {
    const char* step;
    const char* reason;
  };
  const Case cases[] = {
      {"cell 100 5 1 x", "has no cell 5,1"},
      {"cell 100 0 0 x", "opened no editor"},
      {"cell 100 0 2 delta", "has no item \"delta\""},
      {"cell 100 0 5 Top Nowhere", "has no item \"Top > Nowhere\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    auto driver = vorm::testing::ScriptDialogs(std::string("dialog 9812\n  ") + c.step + "\n  click ok\n");
    driver->SetFailureHandler([](const std::string&) {});
    GridDialog dialog(TwoRows());
    dialog.DoModal();
    ASSERT_TRUE(driver->Failed());
    EXPECT_NE(driver->Failures().front().find(c.reason), std::string::npos) << driver->Failures().front();
  }
}

TEST(PathTree, PathsOfAnyLengthReadBackAndUnknownPathsLeaveTheSelection) {
  auto driver = vorm::testing::ScriptDialogs("dialog 9812\n  click ok\n");
  GridDialog dialog(TwoRows());
  dialog.onOpen = [](GridDialog& d) {
    VormPathTree& tree = *d.grid.column(Path)->tree();
    // A deep chain of branches, deeper than any fixed table would hold.
    HTREEITEM item = tree.insertItem(nullptr, "n0", true);
    std::vector<VormString> names{"n0"};
    for (int i = 1; i < 200; ++i) {
      item = tree.insertItem(item, VormString("n" + std::to_string(i)), i < 199);
      names.push_back(VormString("n" + std::to_string(i)));
    }
    EXPECT_EQ(tree.selectPath(names, nullptr), item);
    EXPECT_EQ(tree.selectedLeafText(), JoinPathText(names));
    std::vector<VormString> back;
    ASSERT_TRUE(tree.pathOf(item, back));
    EXPECT_EQ(back.size(), 200u);
    EXPECT_FALSE(tree.selectPathText("n0.missing"));
    EXPECT_EQ(tree.selectedLeaf(), item);
    EXPECT_EQ(tree.GetItemData(item), 199u);
  };
  ASSERT_EQ(dialog.DoModal(), IDOK);
}

constexpr UINT kFolderTemplate = 9813;
constexpr int kFolderEdit = 300;

// A dialog with one folder edit box, whose text it keeps when OK is pressed.
class FolderDialog : public VormDialog {
 public:
  explicit FolderDialog(std::string start) : VormDialog(kFolderTemplate), text(std::move(start)) {
    vorm::mfc::DialogTemplates::Register(kFolderTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.title = "Folder";
      t.Edit(kFolderEdit, {10, 10, 300, 30});
      t.DefaultButton(IDOK, "OK", {10, 40, 90, 64});
    });
  }
  BOOL OnInitDialog() override {
    VormDialog::OnInitDialog();
    edit.SubclassDlgItem(kFolderEdit, this);
    edit.SetWindowText(text);
    return TRUE;
  }
  void OnOK() override {
    edit.GetWindowText(text);
    VormDialog::OnOK();
  }
  VormFolderEdit edit;
  std::string text;
};

TEST(FolderEdit, ADoubleClickPicksAFolderAndACancelledPickerKeepsTheText) {
  struct Case {
    const char* answer;
    const char* expected;
  };
  for (const Case& c : {Case{"folder /tmp", "/tmp"}, Case{"folder cancel", "/start"}}) {
    SCOPED_TRACE(c.answer);
    auto driver = vorm::testing::ScriptDialogs(std::string("dialog 9813\n  dblclick 300\n  click ok\n") + c.answer + "\n");
    FolderDialog dialog("/start");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
    EXPECT_EQ(dialog.text, c.expected);
    // The picker opened at the box's folder.
    bool asked = false;
    for (const auto& shown : driver->Transcript()) asked = asked || shown.kind == "folder";
    EXPECT_TRUE(asked);
  }
}

TEST(ChoiceDialog, EachButtonEndsItWithItsOwnId) {
  for (int button : {kChoiceFileButton, kChoiceFolderButton, IDCANCEL}) {
    auto driver = vorm::testing::ScriptDialogs("dialog 513\n  click " + std::to_string(button) + "\n");
    VormChoiceDialog dialog;
    EXPECT_EQ(dialog.DoModal(), button);
  }
}

}  // namespace
