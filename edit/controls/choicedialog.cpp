// VormChoiceDialog; see choicedialog.h. Its layout is registered when a
// dialog is made, so no static initialiser has to run first.
#include "edit/controls/choicedialog.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/mfc/dialogtemplate.h"

namespace {

void RegisterChoiceTemplate() {
  vorm::mfc::DialogTemplates::Register(kChoiceDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = LoadResourceString(kMsgBrowseForWhat).str();
    t.rect = {0, 0, 260, 70};
    t.DefaultButton(kChoiceFileButton, LoadResourceString(kMsgBrowseForFile).str(), {10, 20, 85, 44});
    t.Button(kChoiceFolderButton, LoadResourceString(kMsgBrowseForFolder).str(), {92, 20, 167, 44});
    t.Button(IDCANCEL, "Cancel", {174, 20, 249, 44});
  });
}

}  // namespace

VormChoiceDialog::VormChoiceDialog(CWnd* parent) : VormDialog(kChoiceDialogTemplate, parent) {
  RegisterChoiceTemplate();
  setTitle(kMsgBrowseForWhat);
  MapCommand(kChoiceFileButton, [this] { EndDialog(kChoiceFileButton); });
  MapCommand(kChoiceFolderButton, [this] { EndDialog(kChoiceFolderButton); });
}

BOOL VormChoiceDialog::OnInitDialog() { return VormDialog::OnInitDialog(); }
