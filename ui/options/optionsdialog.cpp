// The options dialog; see optionsdialog.h. Its layout is registered when a
// dialog is made, so no static initialiser has to run first.
#include "ui/options/optionsdialog.h"

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "platform/mfc/childdialog.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"

namespace {

enum : int { kFolderTab = 0, kGeneralTab = 1 };

void RegisterOptionsTemplate() {
  vorm::mfc::DialogTemplates::Register(kOptionsDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.rect = {0, 0, 420, 320};
    t.Tabs(kOptionsTabs, {10, 10, 410, 270});
    t.Static(kOptionsPagePlace, "", {20, 40, 400, 260});
    t.DefaultButton(IDOK, "OK", {160, 282, 240, 306});
    t.Button(IDCANCEL, "Cancel", {245, 282, 325, 306});
    t.Button(kOptionsHelpButton, "Help", {330, 282, 410, 306});
    // No safe default: with nobody to answer, nothing is written.
  });
}

}  // namespace

OptionsDialog::OptionsDialog(CWnd* parent)
    : CDialog(kOptionsDialogTemplate, parent),
      folderPage_(std::make_unique<FolderOptionsPage>()),
      generalPage_(std::make_unique<GeneralOptionsPage>()) {
  RegisterOptionsTemplate();
  MapNotify(TCN_SELCHANGE, kOptionsTabs, [this](NMHDR*, LRESULT*) { showPage(tabs_.GetCurSel()); });
  MapCommand(kOptionsHelpButton, [] { ShowHelpTopic(kResTopicOptions); });
}

// The pages go first: their windows are children of the dialog's.
OptionsDialog::~OptionsDialog() {
  generalPage_.reset();
  folderPage_.reset();
}

void OptionsDialog::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, kOptionsTabs, tabs_); }

BOOL OptionsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(LoadResourceString(kMsgOptionsCaption).str());
  tabs_.InsertItem(kFolderTab, LoadResourceString(kMsgOptionsFoldersTab).c_str());
  tabs_.InsertItem(kGeneralTab, LoadResourceString(kMsgOptionsGeneralTab).c_str());

  CWnd* place = GetDlgItem(kOptionsPagePlace);
  RECT where{};
  place->GetWindowRect(&where);
  ScreenToClient(&where);
  place->ShowWindow(SW_HIDE);
  for (CDialog* page : {static_cast<CDialog*>(folderPage_.get()), static_cast<CDialog*>(generalPage_.get())}) {
    if (!CreateChildDialog(*page, this)) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    page->MoveWindow(&where);
  }
  showPage(kFolderTab);
  return TRUE;
}

void OptionsDialog::showPage(int tab) {
  if (tab != kFolderTab && tab != kGeneralTab) return;
  tabs_.SetCurSel(tab);
  folderPage_->ShowWindow(tab == kFolderTab ? SW_SHOW : SW_HIDE);
  generalPage_->ShowWindow(tab == kGeneralTab ? SW_SHOW : SW_HIDE);
}

void OptionsDialog::OnOK() {
  // Both pages are checked before either is written, so a refused page
  // never leaves the other's options half saved: the user may cancel after
  // the refusal, and Cancel writes nothing (ui/options/README.md).
  showPage(kFolderTab);
  if (!folderPage_->validate()) return;
  showPage(kGeneralTab);
  if (!generalPage_->validate()) return;
  const bool foldersWritten = folderPage_->write();
  const bool generalWritten = generalPage_->write();
  // A write that failed is told and the dialog stays open: closing as if
  // saved would let the user believe options the next run will not see.
  if (!foldersWritten || !generalWritten) {
    VormString file = SettingsDirectory();
    file.append('/');
    file.append(LoadResourceString(kResSettingsFileName));
    ShowWarning(kMsgOptionsNotWritten, file);
    return;
  }
  EndDialog(IDOK);
}
