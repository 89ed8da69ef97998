// Dialog data exchange: moving values between a dialog's controls and its
// members (UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads them
// back and validates). A value that does not validate is told to the user in
// a message box, the control gets the focus, and the exchange fails.
#pragma once

#include <string>

#include "platform/win/window.h"

class CWnd;

// Thrown by CDataExchange::Fail; UpdateData catches it and answers FALSE.
class CUserException {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  // The control with this id (remembered for Fail); a missing control fails
  // the exchange.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Focuses the last control (selecting an edit box's text) and throws.
  [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of its group; the value is the index of the
// checked one (-1 for none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
