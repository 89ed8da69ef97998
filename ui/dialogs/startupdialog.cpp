// The start-up window; see startupdialog.h.
#include "ui/dialogs/startupdialog.h"

#include "platform/mfc/dialogtemplate.h"

namespace {

void RegisterStartupTemplate() {
  vorm::mfc::DialogTemplates::Register(kStartupDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "Vorm";
    t.style = WS_POPUP;
    t.rect = {0, 0, 400, 200};
    t.passive = true;
    // The picture: its window gives the start-up window its size.
    t.Static(kStartupPicture, "Vorm is starting. Please wait...", {0, 0, 320, 60}, SS_CENTER);
  });
}

}  // namespace

StartupDialog::StartupDialog() { RegisterStartupTemplate(); }

StartupDialog::~StartupDialog() {
  // No window exists when create() failed or was not called, so the handle is tested before it is
  // destroyed.
  if (m_hWnd) DestroyWindow();
}

bool StartupDialog::create() {
  if (!Create(kStartupDialogTemplate)) return false;
  // Centring has to follow Create: by then OnInitDialog has cut the window from the template's 400
  // by 200 down to the picture, and centring the larger window first would leave the smaller one
  // off centre.
  CenterWindow();
  return true;
}

BOOL StartupDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT picture{};
  if (CWnd* shown = GetDlgItem(kStartupPicture)) shown->GetWindowRect(&picture);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, picture.right - picture.left, picture.bottom - picture.top, SWP_NOMOVE);
  return TRUE;
}
