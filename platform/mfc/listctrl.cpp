/*
 * Turns method calls into LVM_ messages to a list view window and converts the results back. The
 * class adds no fields of its own: columns, rows, texts and selection live in the control, so the
 * window must exist before they are used. The short forms of InsertColumn, InsertItem and HitTest
 * fill a structure and pass it to the overload that sends it.
 */
#include "platform/mfc/listctrl.h"

#include <cstring>

#include "platform/mfc/imagelist.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Messages carry a structure by its address. SendMessage returns only when the message has been
// handled, so the address of a local is valid long enough.
LPARAM P(const void* p) { return reinterpret_cast<LPARAM>(p); }

}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_LISTVIEWA, "", style, rect, parent, id);
}

// A width or sub-item of -1 means "not given": its mask bit stays clear and the control ignores
// the field. LVSCW_AUTOSIZE is also -1, so that width has to be set afterwards with
// SetColumnWidth.
int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMNA info{};
  info.mask = LVCF_TEXT | LVCF_FMT;
  info.fmt = format;
  // The structure serves for reading and writing, hence its non-const text pointer; an insert only
  // reads the text. A null heading becomes an empty one.
  info.pszText = const_cast<LPSTR>(heading ? heading : "");
  if (width != -1) {
    info.mask |= LVCF_WIDTH;
    info.cx = width;
  }
  if (subItem != -1) {
    info.mask |= LVCF_SUBITEM;
    info.iSubItem = subItem;
  }
  return InsertColumn(column, &info);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMNA* info) {
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), P(info)));
}
BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
BOOL CListCtrl::GetColumn(int column, LVCOLUMNA* info) const {
  return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(column), P(info)));
}
BOOL CListCtrl::SetColumn(int column, const LVCOLUMNA* info) {
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(column), P(info)));
}
int CListCtrl::GetColumnWidth(int column) const {
  return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}
BOOL CListCtrl::SetColumnWidth(int column, int width) {
  // The width travels in the low 16 bits, so LVSCW_AUTOSIZE (-1) is sent as 65535.
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
}

int CListCtrl::InsertItem(int item, LPCSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int item, LPCSTR text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
}
int CListCtrl::InsertItem(const LVITEMA* item) { return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, P(item))); }
// `mask` decides which fields the control reads, which is why the short forms can pass 0 for the
// rest. The result is the index of the new row, or -1 on failure; in a sorted list it can differ
// from `item`.
int CListCtrl::InsertItem(UINT mask, int item, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data) {
  LVITEMA info{};
  info.mask = mask;
  info.iItem = item;
  info.pszText = const_cast<LPSTR>(text ? text : "");
  info.state = state;
  info.stateMask = stateMask;
  info.iImage = image;
  info.lParam = data;
  return InsertItem(&info);
}

BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::GetItem(LVITEMA* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, P(item))); }
BOOL CListCtrl::SetItem(const LVITEMA* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, P(item))); }

// The control cuts a text that does not fit, so a result that fills the buffer may be incomplete.
// With 256 bytes, 254 characters are accepted, while 255 might be a cut text and lead to another
// try with 1024.
std::string CListCtrl::GetItemText(int item, int subItem) const {
  for (int size = 256;; size *= 4) {
    std::string buffer(static_cast<size_t>(size), '\0');
    int n = GetItemText(item, subItem, buffer.data(), size);
    if (n + 1 < size) return buffer.substr(0, static_cast<size_t>(n));
  }
}

// The row goes in wParam and only the sub-item in the structure; sub-item 0 is the row's own text.
// Returns the number of characters copied, without the closing zero.
int CListCtrl::GetItemText(int item, int subItem, LPSTR buffer, int size) const {
  LVITEMA info{};
  info.iSubItem = subItem;
  info.pszText = buffer;
  info.cchTextMax = size;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), P(&info)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
  LVITEMA info{};
  info.iSubItem = subItem;
  info.pszText = const_cast<LPSTR>(text ? text : "");
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), P(&info)));
}

// Gives 0 for a row that does not exist as well as for one whose data is 0, so the result alone
// cannot tell them apart.
DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEMA info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEMA info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  info.lParam = static_cast<LPARAM>(data);
  return SetItem(&info);
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

// Only the bits in `mask` change: state 0 with mask LVIS_SELECTED deselects the row and leaves its
// focus as it was. An `item` of -1 applies the change to all rows.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMA info{};
  info.state = state;
  info.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), P(&info)));
}

// The search begins after `item`, which is itself left out; -1 therefore starts at the first row.
// Returns -1 when no further row matches.
int CListCtrl::GetNextItem(int item, int flags) const {
  return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(item), MAKELPARAM(flags, 0)));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }

// A position is the row index plus one, so that row 0 becomes 1 and "nothing selected" (-1)
// becomes null, which ends the caller's loop.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int first = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<INT_PTR>(first + 1));
}

// Returns the row at the position and moves the position to the next selected one. With rows 2 and
// 5 selected, position 3 returns 2 and becomes 6; the next call returns 5 and leaves null. Do not
// call it with null: it would return -1 and start over at the first selected row. The position
// holds an index, so inserting or deleting rows before it during the loop makes it mean another
// row.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
  int item = static_cast<int>(reinterpret_cast<INT_PTR>(position)) - 1;
  int next = GetNextItem(item, LVNI_SELECTED);
  position = reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
  return item;
}

int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
// The new mark travels in lParam and the previous one is returned.
int CListCtrl::SetSelectionMark(int item) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, item)); }
BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
  return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOK));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
BOOL CListCtrl::RedrawItems(int first, int last) {
  return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
}
BOOL CListCtrl::Update(int item) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(item))); }

int CListCtrl::GetStringWidth(LPCSTR text) const { return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHA, 0, P(text))); }

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  // Starts with no flags and item -1; the control fills in both. The flags can be read only after
  // the message has been sent.
  LVHITTESTINFO info{point, 0, -1, 0};
  int item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, P(info))); }
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
  return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, P(info)));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
  // LVM_GETITEMRECT reads from `left` which part of the row is wanted, then overwrites the whole
  // rectangle, so `rect` must not be null.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), P(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, CRect& rect) const {
  // Here the rectangle carries two inputs, the sub-item in `top` and the wanted part in `left`,
  // and both are replaced by the result.
  rect.top = subItem;
  rect.left = code;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), P(static_cast<RECT*>(&rect))));
}

CWnd* CListCtrl::GetHeaderCtrl() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))); }
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
// A wParam of 0 means no mask, so the whole extended style is replaced. To add one style, combine
// it with GetExtendedStyle first. Returns the previous style.
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}

// Returns the list used before, or null if there was none; a null `images` takes the current list
// away. The result is a FromHandle object, so deleting the old list is still up to whoever owns
// it.
CImageList* CListCtrl::SetImageList(CImageList* images, int which) {
  auto old = reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), P(images ? images->m_hImageList : nullptr)));
  return CImageList::FromHandle(old);
}

CImageList* CListCtrl::GetImageList(int which) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which))));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
