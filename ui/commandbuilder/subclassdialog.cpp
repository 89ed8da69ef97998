// SubclassChooserDialog: the list of classes, its prompt and its answers.
#include "ui/commandbuilder/subclassdialog.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/mfc/dialogtemplate.h"

namespace vorm::commandbuilder {

namespace {

void RegisterSubclassTemplate() {
  static const bool registered = [] {
    vorm::mfc::DialogTemplates::Register(kSubclassTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.rect = {0, 0, 360, 220};
      t.Static(kSubclassPrompt, "", {10, 10, 250, 50});
      t.ListBox(kSubclassList, {10, 55, 250, 200});
      t.DefaultButton(IDOK, "OK", {265, 10, 345, 35});
      t.Button(IDCANCEL, "Cancel", {265, 45, 345, 70});
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

SubclassChooserDialog::SubclassChooserDialog() : VormDialog(kSubclassTemplate) {
  RegisterSubclassTemplate();
  MapControl(LBN_SELCHANGE, kSubclassList, [this] { storeSelection(); });
  MapControl(LBN_DBLCLK, kSubclassList, [this] {
    storeSelection();
    if (!chosen_.empty()) EndDialog(IDOK);
  });
}

std::string SubclassChooserDialog::choose(const std::vector<std::string>& names, const VormString& relationName) {
  names_ = names;
  relationName_ = relationName;
  chosen_.clear();
  setTitle(kMsgBuilderSubclassTitle);
  return DoModal() == IDOK ? chosen_ : std::string();
}

BOOL SubclassChooserDialog::OnInitDialog() {
  VormDialog::OnInitDialog();
  for (const std::string& name : names_)
    SendDlgItemMessage(kSubclassList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendDlgItemMessage(kSubclassList, LB_SETCURSEL, 0, 0);
  storeSelection();
  SetDlgItemText(kSubclassPrompt, FormatResourceString(kMsgBuilderSubclassPrompt, relationName_).c_str());
  return TRUE;
}

// OK follows the list's selection only: it is not disabled when the list
// loses the focus, since a click on OK itself takes the focus from the list
// and would disable the button being clicked (ui/commandbuilder/README.md).
void SubclassChooserDialog::storeSelection() {
  const auto index = static_cast<int>(SendDlgItemMessage(kSubclassList, LB_GETCURSEL, 0, 0));
  chosen_.clear();
  if (index != LB_ERR) {
    const auto length = static_cast<int>(SendDlgItemMessage(kSubclassList, LB_GETTEXTLEN, index, 0));
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendDlgItemMessage(kSubclassList, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    chosen_ = text.c_str();
  }
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!chosen_.empty());
}

}  // namespace vorm::commandbuilder
