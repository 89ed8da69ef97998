// The LINK dialogs; see linkdialogs.h.
#include "ui/dialogs/linkdialogs.h"

#include "platform/mfc/dialogtemplate.h"

namespace {

// Both layouts are registered together, whichever of the two dialogs is made.
void RegisterLinkTemplates() {
  vorm::mfc::DialogTemplates::Register(kLinkListTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 480, 240};
    t.Static(kLinkListText, "", {10, 10, 360, 30});
    // LBS_NOTIFY makes the list box report double clicks, which the dialog's constructor maps to
    // OK; LBS_SORT keeps the entries in order.
    t.ListBox(kLinkListBox, {10, 40, 360, 230}, LBS_NOTIFY | LBS_SORT | WS_VSCROLL);
    AddOkCancelHelp(t, 380);
  });
  vorm::mfc::DialogTemplates::Register(kLinkAdjustTemplate, [](vorm::mfc::DialogTemplate& t) {
    // The first text is the new beginning of the paths, the second the old
    // one; cleared, the first box makes both name files of beginnings.
    t.rect = {0, 0, 480, 200};
    t.Static(-1, "New beginning of the paths:", {10, 6, 360, 22});
    t.Edit(kLinkAdjustFirstText, {10, 24, 360, 46});
    t.Static(-1, "Old beginning of the paths:", {10, 54, 360, 70});
    t.Edit(kLinkAdjustSecondText, {10, 72, 360, 94});
    t.CheckBox(kLinkAdjustFirstCheck, "One beginning each (clear: the boxes name two files of them)", {10, 106, 360, 128});
    t.CheckBox(kLinkAdjustSecondCheck, "List the changes in a document", {10, 136, 360, 158});
    AddOkCancelHelp(t, 380);
  });
}

std::string ItemText(const CWnd& dialog, int id) {
  std::string text;
  dialog.GetDlgItemText(id, text);
  return text;
}

}  // namespace

// -------------------------------------------------------------------- list

LinkListDialog::LinkListDialog(Controller& controller, CWnd* parent)
    : AcceptingDialog(kLinkListTemplate, controller, parent) {
  RegisterLinkTemplates();
  // A double click takes the same path as the OK button, so the controller can refuse it too and
  // the dialog then stays open.
  MapControl(LBN_DBLCLK, kLinkListBox, [this] { OnOK(); });
}

// The first entry is deleted until none is left; a negative count, which signals an error, also
// ends the loop.
void LinkListDialog::clearList() {
  while (SendDlgItemMessage(kLinkListBox, LB_GETCOUNT, 0, 0) > 0) SendDlgItemMessage(kLinkListBox, LB_DELETESTRING, 0, 0);
}

// The box sorts each entry into place, so an entry's position can shift as others are added;
// entries are therefore handed back by text, not by index.
void LinkListDialog::addEntry(const VormString& text) {
  SendDlgItemMessage(kLinkListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

VormString LinkListDialog::selectedEntry() const {
  const LRESULT selected = SendDlgItemMessage(kLinkListBox, LB_GETCURSEL, 0, 0);
  if (selected < 0) return VormString();
  const LRESULT length = SendDlgItemMessage(kLinkListBox, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  // The length reported leaves out the closing null, but LB_GETTEXT writes it, hence the extra
  // byte: a text of 5 characters gets a buffer of 6 and is cut back to 5 below. An error length
  // (-1) is treated as 0.
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  SendDlgItemMessage(kLinkListBox, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

void LinkListDialog::setText(const VormString& text) { SetDlgItemText(kLinkListText, text.c_str()); }

BOOL LinkListDialog::OnInitDialog() {
  AcceptingDialog::OnInitDialog();
  // The base step comes first, and the controller can then fill the list and the text, as the
  // controls exist by now.
  setUpByController();
  return TRUE;
}

// ------------------------------------------------------------------ adjust

LinkAdjustDialog::LinkAdjustDialog(Controller& controller, CWnd* parent)
    : AcceptingDialog(kLinkAdjustTemplate, controller, parent) {
  RegisterLinkTemplates();
}

VormString LinkAdjustDialog::firstText() const { return ItemText(*this, kLinkAdjustFirstText); }
VormString LinkAdjustDialog::secondText() const { return ItemText(*this, kLinkAdjustSecondText); }
// Only a plain check mark counts; any other state reads as false.
bool LinkAdjustDialog::isFirstChecked() const { return IsDlgButtonChecked(kLinkAdjustFirstCheck) == BST_CHECKED; }
bool LinkAdjustDialog::isSecondChecked() const { return IsDlgButtonChecked(kLinkAdjustSecondCheck) == BST_CHECKED; }

BOOL LinkAdjustDialog::OnInitDialog() {
  AcceptingDialog::OnInitDialog();
  // Boxes and check marks are cleared before the controller is called, so whatever it fills in
  // stays. With the first check clear, as it is here, the texts name two files of beginnings
  // unless the controller or the user checks it.
  SetDlgItemText(kLinkAdjustFirstText, "");
  SetDlgItemText(kLinkAdjustSecondText, "");
  CheckDlgButton(kLinkAdjustFirstCheck, BST_UNCHECKED);
  CheckDlgButton(kLinkAdjustSecondCheck, BST_UNCHECKED);
  setUpByController();
  return TRUE;
}
