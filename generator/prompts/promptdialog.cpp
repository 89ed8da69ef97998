// The prompt dialog; see promptdialog.h. Its layout is registered when a
// dialog is made, so no static initialiser has to run first.
#include "generator/prompts/promptdialog.h"

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "generator/prompts/promptcontroller.h"
#include "platform/mfc/dialogtemplate.h"

namespace {

void RegisterPromptTemplate() {
  vorm::mfc::DialogTemplates::Register(kPromptDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 470, 290};
    t.Static(kPromptInstructions, "", {10, 10, 460, 40});
    t.List(kPromptList, {10, 45, 460, 230}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    // The in-place value editor, shown over a cell while a value is typed.
    t.Edit(kPromptValueEdit, {0, 0, 145, 20});
    t.DefaultButton(IDOK, "OK", {200, 250, 280, 274});
    t.Button(IDCANCEL, "Cancel", {290, 250, 370, 274});
    t.Button(kDialogHelpButton, "Help", {380, 250, 460, 274});
    // No safe default: with nobody to answer, no value is invented.
  });
}

}  // namespace

VormPromptDialog::VormPromptDialog(VormPromptController& controller)
    : VormDialog(kPromptDialogTemplate), controller_(controller) {
  RegisterPromptTemplate();
  MapControl(EN_KILLFOCUS, kPromptValueEdit, [this] { list_.endEdit(); });
}

VormPromptDialog::~VormPromptDialog() = default;

BOOL VormPromptDialog::OnInitDialog() {
  VormDialog::OnInitDialog();
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  CenterWindow();
  SetDlgItemText(kPromptInstructions, LoadResourceString(kMsgPromptInstructions).c_str());
  GetDlgItem(kPromptValueEdit)->ShowWindow(SW_HIDE);
  list_.SubclassDlgItem(kPromptList, this);
  list_.setupColumns();
  controller_.fillRows();
  list_.ShowWindow(SW_SHOW);
  return TRUE;
}

void VormPromptDialog::OnOK() {
  if (list_.isEditing()) {
    // Enter ends the value being typed; a second Enter closes the dialog.
    list_.endEdit();
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    SetFocus();
    return;
  }
  const int missing = list_.firstRowWithoutValue(0, 0);
  if (missing >= 0) {
    list_.showRow(missing);
    ShowWarning(kMsgPromptValueMissing);
    return;
  }
  controller_.applyValues();
  accepted_ = true;
  VormDialog::OnOK();
}

void VormPromptDialog::refreezeWordWindow() {
  ShowHelpTopic(kResTopicPromptValues);
  VormDialog::refreezeWordWindow();
}

void VormPromptDialog::OnLButtonDown(UINT, CPoint) {
  // A press beside the list ends the value being typed.
  SetFocus();
}
