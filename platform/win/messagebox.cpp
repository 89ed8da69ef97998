/*
 * Turns a message box call into a request for the current dialog driver and turns the driver's
 * reply into a button the box really has. The style bits give the button list, and the default and
 * cancel answers are derived from that list before the driver is asked. The beeps go to the same
 * driver.
 */
#include "platform/win/messagebox.h"

#include <algorithm>

#include "platform/win/dialogdriver.h"
#include "platform/win/lasterror.h"

namespace {

bool Has(const std::vector<int>& buttons, int answer) {
  return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  vorm::win::MessageBoxRequest request;
  request.owner = owner;
  request.text = text ? text : "";
  request.caption = caption ? caption : "Error";
  request.type = type;
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      request.buttons = {IDOK};
      break;
    case MB_OKCANCEL:
      request.buttons = {IDOK, IDCANCEL};
      break;
    case MB_ABORTRETRYIGNORE:
      request.buttons = {IDABORT, IDRETRY, IDIGNORE};
      break;
    case MB_YESNOCANCEL:
      request.buttons = {IDYES, IDNO, IDCANCEL};
      break;
    case MB_YESNO:
      request.buttons = {IDYES, IDNO};
      break;
    case MB_RETRYCANCEL:
      request.buttons = {IDRETRY, IDCANCEL};
      break;
    case MB_CANCELTRYCONTINUE:
      request.buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
      break;
    default:
      SetLastError(ERROR_INVALID_MSGBOX_STYLE);
      return 0;
  }
  // MB_DEFBUTTON2 is 0x100, so the index is 1 and MB_YESNO defaults to IDNO. MB_DEFBUTTON3 on that
  // box gives 2, past the end, and falls back to the first button.
  size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  request.defaultAnswer = request.buttons[defaultIndex < request.buttons.size() ? defaultIndex : 0];
  request.cancelAnswer = Has(request.buttons, IDCANCEL) ? IDCANCEL
                         : Has(request.buttons, IDNO)   ? IDNO
                                                        : request.defaultAnswer;
  int answer = vorm::win::CurrentDialogDriver()->ShowMessageBox(request);
  // An answer the box does not offer becomes the cancel answer, so 0 stays the mark of an unknown
  // style.
  return Has(request.buttons, answer) ? answer : request.cancelAnswer;
}

BOOL MessageBeep(UINT type) {
  vorm::win::CurrentDialogDriver()->Beep(type);
  return TRUE;
}

BOOL Beep(DWORD frequency, DWORD) {
  if (frequency < 37 || frequency > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vorm::win::CurrentDialogDriver()->Beep(0xFFFFFFFF);
  return TRUE;
}
