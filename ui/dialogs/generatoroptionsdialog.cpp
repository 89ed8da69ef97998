// The generator's options dialog; see generatoroptionsdialog.h. The
// template holds four further buttons below the boxes (kept for the layout
// the controllers expect); the dialog cuts itself off above them.
#include "ui/dialogs/generatoroptionsdialog.h"

#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/mfc/dialogtemplate.h"

namespace {

// The order is that of the boxes: the label at an index is written on the box at the same index in
// kItemIds.
constexpr unsigned kOptionLabels[kGeneratorOptionCount] = {kMsgGeneratorOptionProcess, kMsgGeneratorOptionSecond,
                                                           kMsgGeneratorOptionThird, kMsgGeneratorOptionFourth};
// The controls by index: the four boxes, then the further buttons.
constexpr int kItemIds[] = {1638, 1639, 1640, 1641, 1642, 1643, 1646, 1647};
// These two ids mark the lowest box and the lowest button; hideBelowOptions measures between them,
// so they must follow any change to the layout.
constexpr int kLastOption = 1641;
constexpr int kLastItem = 1647;
constexpr const char* kGeneratorCaption = "Vorm Generator";

void RegisterGeneratorOptionsTemplate() {
  vorm::mfc::DialogTemplates::Register(kGeneratorOptionsTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = kGeneratorCaption;
    t.rect = {0, 0, 480, 260};
    for (int i = 0; i < kGeneratorOptionCount; ++i) {
      const int top = 10 + 28 * i;
      t.CheckBox(kItemIds[i], "", {10, top, 360, top + 22});
    }
    for (int i = kGeneratorOptionCount; i < 8; ++i) {
      // The buttons start below the last box, which ends at 116: the first (i = 4) spans 140 to
      // 162, the last (i = 7) 224 to 246.
      const int top = 140 + 28 * (i - kGeneratorOptionCount);
      t.Button(kItemIds[i], "", {10, top, 120, top + 22});
    }
    AddOkCancelHelp(t, 380);
  });
}

// A missing control gives an all-zero rectangle.
RECT ScreenRectOf(const CWnd& dialog, int id) {
  RECT r{};
  if (CWnd* control = dialog.GetDlgItem(id)) control->GetWindowRect(&r);
  return r;
}

}  // namespace

GeneratorOptionsDialog::GeneratorOptionsDialog(Controller& controller, CWnd* parent)
    : ControlledDialog(kGeneratorOptionsTemplate, controller, parent) {
  RegisterGeneratorOptionsTemplate();
  MapCommand(kGeneratorFirstOption, [this] { followProcessOption(); });
}

// Adding the index to the first id works only for the four boxes, whose ids are consecutive. The
// further items jump from 1643 to 1646, so enableItem and disableItem go through kItemIds.
bool GeneratorOptionsDialog::isChecked(int index) const {
  return IsDlgButtonChecked(kGeneratorFirstOption + index) == BST_CHECKED;
}

VormString GeneratorOptionsDialog::firstOptionText() const { return isChecked(0) ? "Remove" : "Hide"; }

void GeneratorOptionsDialog::setChecked(int index, bool state) {
  CheckDlgButton(kGeneratorFirstOption + index, state ? BST_CHECKED : BST_UNCHECKED);
  // A box checked from code sends no click, so the other boxes are brought in line here. The size
  // test comes first because labels_ is empty until the dialog opens; the cast also turns a
  // negative index into a huge one that fails it.
  if (static_cast<size_t>(index) < labels_.size() && labels_[static_cast<size_t>(index)] == LoadResourceString(kMsgGeneratorOptionProcess))
    followProcessOption();
}

void GeneratorOptionsDialog::enableItem(int index) {
  if (CWnd* item = GetDlgItem(kItemIds[index])) item->EnableWindow(TRUE);
}

void GeneratorOptionsDialog::disableItem(int index) {
  if (CWnd* item = GetDlgItem(kItemIds[index])) item->EnableWindow(FALSE);
}

// The older process takes none of the other options.
void GeneratorOptionsDialog::followProcessOption() {
  // Disabled boxes keep their check marks, and the choice's accept still copies them, so callers
  // should look at processRequested before the other options.
  const bool process = isChecked(0);
  for (int index = 1; index < kGeneratorOptionCount; ++index) process ? disableItem(index) : enableItem(index);
}

BOOL GeneratorOptionsDialog::OnInitDialog() {
  ControlledDialog::OnInitDialog();
  // Made afresh at each opening, never added to what an earlier one made.
  labels_.clear();
  for (unsigned id : kOptionLabels) labels_.push_back(LoadResourceString(id));
  for (int index = 0; index < kGeneratorOptionCount; ++index) {
    SetDlgItemText(kItemIds[index], labels_[static_cast<size_t>(index)].c_str());
    if (CWnd* box = GetDlgItem(kItemIds[index])) {
      box->ShowWindow(SW_SHOW);
      box->EnableWindow(TRUE);
    }
  }
  hideBelowOptions();
  // The controller comes last: its setChecked calls need labels_ filled, and the enabling loop
  // above would undo any box they had disabled.
  setUpByController();
  return TRUE;
}

void GeneratorOptionsDialog::hideBelowOptions() {
  // With the layout's own numbers the cut is 246 - 116 + 1 = 131, which takes a height of 260 to
  // 129, above the first button at 140. Both bottoms are screen positions, so the window's place
  // drops out of the difference.
  const int cut = ScreenRectOf(*this, kLastItem).bottom - ScreenRectOf(*this, kLastOption).bottom + 1;
  RECT window{};
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top - cut,
               SWP_NOMOVE | SWP_NOZORDER);
}

void GeneratorOptionsDialog::OnOK() {
  // The boxes are read while the dialog still exists, before the base step ends it.
  acceptByController();
  ControlledDialog::OnOK();
}

int GeneratorOptionsChoice::run(CWnd* parent) {
  // Only accept clears this flag, so a dialog that never opens counts as cancelled.
  cancelled_ = true;
  GeneratorOptionsDialog dialog(*this, parent);
  if (dialog.DoModal() != IDOK || cancelled_) {
    // A cancelled run drops an earlier request for the process, but options_ keeps the values of
    // the last OK.
    processRequested_ = false;
    return 0;
  }
  return 1;
}

void GeneratorOptionsChoice::setUp(GeneratorOptionsDialog& dialog) { dialog.setTitle(VormString(kGeneratorCaption)); }

void GeneratorOptionsChoice::accept(GeneratorOptionsDialog& dialog) {
  cancelled_ = false;
  for (int index = 0; index < kGeneratorOptionCount; ++index) options_[static_cast<size_t>(index)] = dialog.isChecked(index);
  processRequested_ = options_[0];
}

void GeneratorOptionsChoice::cancel() { cancelled_ = true; }

void GeneratorOptionsChoice::help() { ShowHelpTopic(kResTopicGeneratorOptions); }
