// The standard controls as CWnd classes: CStatic, CButton, CEdit, CListBox,
// CComboBox, and the common controls CProgressCtrl and CTabCtrl. Each
// member sends the control's message (controls.h, commctrl.h of
// platform/win), so a control of another thread is reached through its
// thread, as a progress bar on a worker thread is.
#pragma once

#include <string>

#include "platform/mfc/wnd.h"
#include "platform/win/commctrl.h"

class CImageList;

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  // The default id is for labels that no code looks up; 0xFFFF is -1 in 16 bits, so several labels
  // may share it.
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // 0 is unchecked, 1 checked and 2 the third state of a three-state button.
  int GetCheck() const;
  void SetCheck(int check);
  // A set of BST_ bits (check, pushed, focus), so test it with a mask rather than comparing it
  // whole.
  UINT GetState() const;
  void SetState(BOOL highlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
  // Limits later typing; text already in the control is not cut. A count of 0 means the control's
  // largest limit, not an empty field.
  void LimitText(int count = 0);
  void SetLimitText(UINT count);
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void SetPasswordChar(char ch);
  char GetPasswordChar() const;
  // The flag is set when the user edits the text and stays set until SetModify(FALSE).
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  int GetLineCount() const;
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  // For single-selection lists; -1 means that nothing is selected.
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, LPSTR buffer) const;
  // Sizes the string itself, so prefer it to the buffer overload; a bad index leaves text empty.
  void GetText(int index, std::string& text) const;
  int GetTextLen(int index) const;
  int FindString(int startAfter, LPCSTR text) const;
  int FindStringExact(int startAfter, LPCSTR text) const;
  int SelectString(int startAfter, LPCSTR text);
  DWORD_PTR GetItemData(int index) const;
  // The list stores the bare value: if it is a pointer, the caller still owns what it points to
  // and must free it before the item goes.
  int SetItemData(int index, DWORD_PTR data);
  int GetTopIndex() const;
  int SetTopIndex(int index);
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCSTR text);
  int InsertString(int index, LPCSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  // Writes a terminated string without knowing the buffer's size; the std::string overload avoids
  // that precondition.
  int GetLBText(int index, LPSTR buffer) const;
  void GetLBText(int index, std::string& text) const;
  int GetLBTextLen(int index) const;
  int FindString(int startAfter, LPCSTR text) const;
  int FindStringExact(int startAfter, LPCSTR text) const;
  int SelectString(int startAfter, LPCSTR text);
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  // Applies to the edit part, so it has no bearing on the list's own items.
  BOOL LimitText(int count);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper);
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int position);  // the previous position
  int GetPos() const;
  // Moves by delta from the current position, whereas StepIt moves by the amount given to SetStep.
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();
};

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  LONG InsertItem(int index, LPCSTR text);
  // Returns the new tab's index, or -1 on failure.
  LONG InsertItem(int index, TCITEMA* item);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  // Returns the tab selected before. The parent gets no TCN_SELCHANGE for this call, so the caller
  // must switch the visible page itself.
  int SetCurSel(int index);
  BOOL GetItem(int index, TCITEMA* item) const;
  BOOL SetItem(int index, TCITEMA* item);
  BOOL GetItemRect(int index, LPRECT rect) const;
  CImageList* SetImageList(CImageList* images);
};
