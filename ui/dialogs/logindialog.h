// The login dialog of the remote domains: asks for a user name and a password
// before a session on the tool behind a domain is opened, naming the domain
// in its caption. The password box never shows its text, and the dialog
// driver keeps what is typed there out of transcripts and logs. Cancel (also
// what a run with nobody to answer gives) leaves the typed texts as they were
// before the run; the dialog itself reports no other failure.
//
//   LoginDialog login(domainAlias);
//   if (login.DoModal() == IDOK) Connect(login.userName, login.password);
//
// The remote domains ask through the domain layer's log-in prompt; a
// program shows them this dialog by installing it there:
//
//   vorm::domains::SetLoginPromptFactory(NewLoginDialogPrompt);
#pragma once

#include <memory>
#include <string>

#include "base/vormstring.h"
#include "domains/loginprompt.h"
#include "platform/mfc/dialog.h"

inline constexpr UINT kLoginDialogTemplate = 487;
inline constexpr int kLoginUserNameEdit = 1728;
inline constexpr int kLoginPasswordEdit = 1729;

class LoginDialog : public CDialog {
 public:
  explicit LoginDialog(const VormString& domainName, CWnd* parent = nullptr);
  ~LoginDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Exchanged with the edit boxes: shown when the dialog opens (so a retry
  // shows what was typed), read back on OK only.
  std::string password;
  std::string userName;
  // Shown in the caption, before the login message.
  std::string domainName;
};

// The domains' log-in prompt as this dialog, captioned with the domain's
// name; one dialog serves every attempt of the prompt.
std::unique_ptr<vorm::domains::LoginPrompt> NewLoginDialogPrompt(const VormString& caption);
