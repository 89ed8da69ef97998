/*
 * Moves values between a dialog's controls and variables, in the direction given by
 * m_bSaveAndValidate: TRUE reads the controls, FALSE fills them. A DDX function first has the
 * control looked up and recorded as the last one, and Fail and DDV_MaxChars act on that record. A
 * DDV call must therefore directly follow the DDX call for its control. A failure leaves by a
 * CUserException, so the exchanges after it do not run.
 */
#include "platform/mfc/ddx.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"
#include "platform/win/controls.h"

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  if (!control) {
    std::fprintf(stderr, "vorm: data exchange: the dialog has no control %d\n", id);
    throw CUserException();
  }
  m_hWndLastControl = control;
  // PrepareEditCtrl sets this back to TRUE afterwards; without the reset, a button following an
  // edit control would be treated as one.
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

// Does not return. When saving, it first puts the focus on the last control and selects an edit's
// whole text, so the user can retype it.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw CUserException();
}

namespace {

std::string TextOf(HWND control) {
  int n = ::GetWindowTextLengthA(control);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  // The resize uses the count actually copied, which drops the spare byte for the terminator.
  text.resize(static_cast<size_t>(::GetWindowTextA(control, text.data(), n + 1)));
  return text;
}

// Collects the radio buttons from first on, in sibling order, up to the next control with
// WS_GROUP. Other controls in between are skipped and do not use up an index.
std::vector<HWND> RadioGroup(HWND first) {
  std::vector<HWND> group;
  for (HWND c = first; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    LONG style = ::GetWindowLongA(c, GWL_STYLE);
    if (c != first && (style & WS_GROUP)) break;
    LONG type = style & BS_TYPEMASK;
    char cls[16] = {};
    ::GetClassNameA(c, cls, sizeof cls);
    // The class name is checked too, because the same low style bits mean other things in other
    // classes.
    if ((type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) && std::string(cls) == "Button") group.push_back(c);
  }
  return group;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = TextOf(control);
  else
    ::SetWindowTextA(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, std::to_string(value).c_str());
    return;
  }
  std::string text = TextOf(control);
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  // Cuts blanks at both ends: for "  42 " first is 2 and last is 3, giving "42". Text of blanks
  // alone becomes empty.
  std::string digits = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  char* end = nullptr;
  errno = 0;
  long long parsed = digits.empty() ? 0 : std::strtoll(digits.c_str(), &end, 10);
  // The empty test comes first because end is still null then. *end rejects trailing characters as
  // in "12a", errno catches overflow of long long, and the comparisons catch what does not fit an
  // int. Fail throws, so value keeps its old content.
  if (digits.empty() || *end || errno || parsed < INT_MIN || parsed > INT_MAX) {
    AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
  value = static_cast<int>(parsed);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  std::vector<HWND> group = RadioGroup(first);
  if (dx->m_bSaveAndValidate) {
    // Stays -1 if no button is checked; with the third button of the group checked the result is
    // 2.
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (::SendMessageA(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) value = static_cast<int>(i);
    return;
  }
  // Each button is set explicitly, so a value of -1 clears the whole group.
  for (size_t i = 0; i < group.size(); ++i)
    ::SendMessageA(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object that already has a window is left alone, so the exchange can run again after the
  // first call has attached it.
  if (control.m_hWnd) return;
  HWND item = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(item)) {
    std::fprintf(stderr, "vorm: data exchange: control %d has an object already\n", id);
    dx->Fail();
  }
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(control);
    return;
  }
  // CB_SELECTSTRING matches by prefix: "Re" selects "Red" if that is the first match.
  if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())) == CB_ERR)
    ::SetWindowTextA(control, value.c_str());  // the edit part shows it; a drop-down list stays as it was
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    int sel = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    value.clear();
    // Without a selection LB_GETCURSEL gives -1, and value stays empty.
    if (sel >= 0) {
      LRESULT n = ::SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
      // One byte more than the length, for the terminator that LB_GETTEXT writes; the resize
      // removes it.
      value.assign(static_cast<size_t>(n) + 1, '\0');
      ::SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(value.data()));
      value.resize(static_cast<size_t>(n));
    }
    return;
  }
  ::SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count) {
  // When filling the dialog, it limits typing in the edit just exchanged; the length itself is
  // checked on saving.
  if (!dx->m_bSaveAndValidate) {
    if (dx->m_hWndLastControl && dx->m_bEditLastControl)
      ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    return;
  }
  if (static_cast<int>(value.size()) > count) {
    AfxMessageBox(("Please enter no more than " + std::to_string(count) + " characters.").c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  // Both bounds are allowed values: with 1 and 10, 10 passes and 11 brings the message and Fail.
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  AfxMessageBox(("Please enter an integer between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".")
                    .c_str(),
                MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}
