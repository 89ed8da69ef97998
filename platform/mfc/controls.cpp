/*
 * Turns each method into a window message to the control and casts the result back to the method's
 * type. The objects hold no copy of the control's state, so a getter asks the control each time,
 * and error results such as LB_ERR and CB_ERR (-1) reach the caller as they are. The Create
 * methods pass the matching window class name to CWnd::Create, and the other methods need the
 * window to exist first. Two helpers serve the list classes: Text prepares string arguments and
 * ItemText reads an item into a std::string.
 */
#include "platform/mfc/controls.h"

#include "platform/mfc/imagelist.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

// A null pointer becomes an empty string, so the control receives a readable string in either
// case.
LPARAM Text(LPCSTR text) { return reinterpret_cast<LPARAM>(text ? text : ""); }

// Shared by list boxes and combo boxes, which differ in the two messages used. The length is asked
// first to size the buffer: for "Red" it is 3, so 4 bytes are made, the control writes the text
// and its terminator, and the resize drops the terminator.
std::string ItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index) {
  LRESULT n = control.SendMessage(lengthMessage, static_cast<WPARAM>(index), 0);
  // LB_ERR and CB_ERR are negative, so a bad index gives an empty string; cast to size_t, the
  // value would ask for a wrong buffer size.
  if (n < 0) return "";
  std::string text(static_cast<size_t>(n) + 1, '\0');
  control.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_STATICA, text, style, rect, parent, id);
}

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_BUTTONA, text, style, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
// The low 16 bits of a window style belong to the control's class; the mask removes the general
// WS_ bits above them.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_EDITA, "", style, rect, parent, id);
}
// By the EM_SETSEL convention, 0 and -1 select the whole text, and a start of -1 removes the
// selection. The last argument has no effect here.
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  // The start is in the low word and the end in the high word. Going through short keeps -1
  // intact: 0xFFFF0000 gives 0 and -1, the whole text, where a plain HIWORD would give 65535.
  SetSel(static_cast<short>(LOWORD(selection)), static_cast<short>(HIWORD(selection)), noScroll);
}
void CEdit::GetSel(int& start, int& end) const {
  // The control writes DWORDs through both pointers, so locals of that type receive them before
  // the conversion to int.
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
// Both ends are packed into one value, 16 bits each; for positions above 65535 use the overload
// with two references.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
// Null text acts as empty text, which deletes the current selection.
void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, Text(text)); }
void CEdit::LimitText(int count) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(count)); }
void CEdit::SetLimitText(UINT count) { SendMessage(EM_SETLIMITTEXT, count); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
// The cast to unsigned char stops sign extension: where char is signed, 0xB7 would otherwise be
// sent as a huge WPARAM. A zero character turns masking off.
void CEdit::SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
char CEdit::GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, modified); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTBOXA, "", style, rect, parent, id);
}
// The result is the index where the item landed, which in a sorted list box need not be the end.
int CListBox::AddString(LPCSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(text))); }
// An index of -1 appends; unlike AddString, this does not sort the item into place.
int CListBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
// Returns the number of items left, not the deleted index. Items after it move down by one, so
// delete from the end when removing several.
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
// Passing -1 clears the selection, and the result is then LB_ERR although nothing went wrong.
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
// The caller's buffer must hold GetTextLen(index) + 1 bytes, as no size is sent with the message.
int CListBox::GetText(int index, LPSTR buffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, std::string& text) const { text = ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index); }
int CListBox::GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
// Matches the start of an item without regard to case: "re" finds "Red". The search begins after
// startAfter and wraps round, so -1 searches from the first item.
int CListBox::FindString(int startAfter, LPCSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
// The whole item must match, still without regard to case.
int CListBox::FindStringExact(int startAfter, LPCSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text)));
}
// Finds by prefix as FindString does and also selects the match; without a match the selection
// stays as it was.
int CListBox::SelectString(int startAfter, LPCSTR text) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
// A bad index yields LB_ERR, which looks the same as stored data of -1.
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_COMBOBOXA, "", style, rect, parent, id);
}
int CComboBox::AddString(LPCSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(text))); }
int CComboBox::InsertString(int index, LPCSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
// Gives CB_ERR (-1) when no item is selected, which includes text typed into the edit part.
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
// An index of -1 clears both the selection and the text shown in the edit part.
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
// As with CListBox::GetText, the buffer needs GetLBTextLen(index) + 1 bytes.
int CComboBox::GetLBText(int index, LPSTR buffer) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, std::string& text) const { text = ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}
int CComboBox::FindString(int startAfter, LPCSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text)));
}
int CComboBox::SelectString(int startAfter, LPCSTR text) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
BOOL CComboBox::LimitText(int count) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(count))); }
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(PROGRESS_CLASSA, "", style, rect, parent, id);
}
void CProgressCtrl::SetRange(short lower, short upper) {
  // Both ends share one LPARAM, lower in the low word: 0 and 100 become 0x00640000. Ends outside
  // 16 bits need SetRange32.
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
}
void CProgressCtrl::SetRange32(int lower, int upper) {
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
  // Zeroed first, so both ends read as 0 if the message does not fill it in.
  PBRANGE range{};
  SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  lower = range.iLow;
  upper = range.iHigh;
}
int CProgressCtrl::SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
// Like SetPos, returns the position before the move.
int CProgressCtrl::OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TABCONTROLA, "", style, rect, parent, id);
}
LONG CTabCtrl::InsertItem(int index, LPCSTR text) {
  TCITEMA item{};
  // The mask makes the control read the text alone and ignore the zeroed image and parameter
  // fields.
  item.mask = TCIF_TEXT;
  // The cast is needed because TCITEMA also serves for reading text back; inserting does not write
  // through the pointer.
  item.pszText = const_cast<LPSTR>(text ? text : "");
  return InsertItem(index, &item);
}
LONG CTabCtrl::InsertItem(int index, TCITEMA* item) {
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
// The caller sets item->mask to choose the fields wanted; for text it must also supply pszText and
// cchTextMax.
BOOL CTabCtrl::GetItem(int index, TCITEMA* item) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::SetItem(int index, TCITEMA* item) {
  return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
CImageList* CTabCtrl::SetImageList(CImageList* images) {
  // A null argument sends a null handle, which takes the images off the tabs. The control hands
  // back its former list, and that handle is turned into an object for the caller.
  auto old = reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr)));
  return CImageList::FromHandle(old);
}
