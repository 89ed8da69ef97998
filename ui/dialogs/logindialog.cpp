// The login dialog; see logindialog.h. Its layout is registered when a
// dialog is made, so no static initialiser has to run first.
#include "ui/dialogs/logindialog.h"

#include <memory>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialogtemplate.h"

namespace {

void RegisterLoginTemplate() {
  vorm::mfc::DialogTemplates::Register(kLoginDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = LoadResourceString(kMsgLoginCaption).str();
    t.rect = {0, 0, 300, 130};
    t.Static(-1, "User name:", {10, 14, 90, 30});
    t.Edit(kLoginUserNameEdit, {95, 10, 285, 32});
    t.Static(-1, "Password:", {10, 46, 90, 62});
    t.Password(kLoginPasswordEdit, {95, 42, 285, 64});
    t.DefaultButton(IDOK, "OK", {115, 90, 195, 114});
    t.Button(IDCANCEL, "Cancel", {205, 90, 285, 114});
    // No safe default: with nobody to answer, the login is cancelled.
  });
}

// The dialog behind the domains' prompt: OK gives the typed texts, Cancel
// cancels, and a dialog that could not be shown says so. One dialog serves
// every attempt of a request, so an attempt after a refusal shows the
// password typed before (masked) with the user name it is given.
class DialogPrompt : public vorm::domains::LoginPrompt {
 public:
  explicit DialogPrompt(const VormString& caption) : dialog_(caption) {}
  vorm::domains::LoginAnswer ask(VormString& user, VormString& password) override {
    dialog_.userName = user.str();
    const INT_PTR answer = dialog_.DoModal();
    if (answer == IDCANCEL) return vorm::domains::LoginAnswer::kCancel;
    if (answer != IDOK) return vorm::domains::LoginAnswer::kFailed;
    user = VormString(dialog_.userName);
    password = VormString(dialog_.password);
    return vorm::domains::LoginAnswer::kOk;
  }

 private:
  LoginDialog dialog_;
};

}  // namespace

std::unique_ptr<vorm::domains::LoginPrompt> NewLoginDialogPrompt(const VormString& caption) {
  return std::make_unique<DialogPrompt>(caption);
}

LoginDialog::LoginDialog(const VormString& domain, CWnd* parent)
    : CDialog(kLoginDialogTemplate, parent), domainName(domain.str()) {
  RegisterLoginTemplate();
}

LoginDialog::~LoginDialog() = default;

BOOL LoginDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(domainName + " " + LoadResourceString(kMsgLoginCaption).str());
  // The login may come while another program is in front.
  SetForegroundWindow();
  return TRUE;
}

void LoginDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLoginUserNameEdit, userName);
  DDX_Text(dx, kLoginPasswordEdit, password);
}
