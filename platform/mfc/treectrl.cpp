/*
 * Wraps a tree view window: calls become TVM_ messages to the control, which holds all items, so
 * nothing is cached here. The convenience overloads fill an item structure and funnel into one
 * sending method for inserting, one for reading and one for writing. In these structures the mask
 * names the fields that count, and the rest are ignored. Item handles come from the control and
 * are valid only while their item exists.
 */
#include "platform/mfc/treectrl.h"

#include <cstring>

#include "platform/mfc/imagelist.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// Message parameters are integers, so pointers and handles go through this cast.
LPARAM P(const void* p) { return reinterpret_cast<LPARAM>(p); }

}  // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_TREEVIEWA, "", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT insert) {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, P(insert)));
}

// Images, state and data are passed as 0 but have no effect, because the mask names the text
// alone.
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

// The overloads that take a text end up here. A null text becomes an empty one, so the control
// gets a valid string whenever the mask includes TVIF_TEXT. The cast drops const only because the
// structure is shared with reading; inserting does not write to the text.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = mask;
  insert.item.pszText = const_cast<LPSTR>(text ? text : "");
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = data;
  return InsertItem(&insert);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, P(item))); }
// TVI_ROOT stands for the invisible parent of the top-level items, so deleting it empties the
// tree.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, P(item))); }

// The caller sets hItem and mask first, and pszText with cchTextMax too when asking for the text.
// The results are written into the same structure.
BOOL CTreeCtrl::GetItem(TVITEMA* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, P(item))); }
BOOL CTreeCtrl::SetItem(TVITEMA* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, P(item))); }

// Changes just the fields named in mask. The setters below pass nullptr or 0 for the others, and
// those values do not reach the item.
BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                        UINT stateMask, LPARAM data) {
  TVITEMA tv{};
  tv.hItem = item;
  tv.mask = mask;
  tv.pszText = const_cast<LPSTR>(text ? text : "");
  tv.iImage = image;
  tv.iSelectedImage = selectedImage;
  tv.state = state;
  tv.stateMask = stateMask;
  tv.lParam = data;
  return SetItem(&tv);
}

// Returns an empty string both for an item without text and when the item can't be read.
std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
  // Texts are read into a growing buffer until the whole text fits.
  for (int size = 256;; size *= 4) {
    std::string buffer(static_cast<size_t>(size), '\0');
    TVITEMA tv{};
    tv.hItem = item;
    tv.mask = TVIF_TEXT;
    tv.pszText = buffer.data();
    tv.cchTextMax = size;
    if (!GetItem(&tv)) return "";
    size_t n = std::strlen(buffer.c_str());
    // A text that fills the buffer may have been cut off, so one character must stay spare. With
    // 256 bytes, 254 characters are accepted; 255 cause another round with 1024.
    if (n + 1 < static_cast<size_t>(size)) return buffer.substr(0, n);
  }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) { return SetItem(item, TVIF_TEXT, text, 0, 0, 0, 0, 0); }

// Gives 0 when the item can't be read, which looks the same as a stored 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMA tv{};
  tv.hItem = item;
  tv.mask = TVIF_PARAM;
  return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
}

// On failure both references keep the values the caller had in them.
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMA tv{};
  tv.hItem = item;
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  if (!GetItem(&tv)) return FALSE;
  image = tv.iImage;
  selectedImage = tv.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  return SetItem(item, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, image, selectedImage, 0, 0, 0);
}

// Unlike the other item queries this one passes the handle in wParam, with the mask of the wanted
// bits in lParam.
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT stateMask) const {
  return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), stateMask));
}

// Only bits set in stateMask change. TVIS_BOLD in both arguments turns bold on; state 0 with mask
// TVIS_BOLD turns it off and leaves the selection and expansion bits alone.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
  return SetItem(item, TVIF_STATE, nullptr, 0, 0, state, stateMask, 0);
}

// Asks for the item's child count field and treats any non-zero value as yes; an unreadable item
// counts as having none.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  TVITEMA tv{};
  tv.hItem = item;
  tv.mask = TVIF_CHILDREN;
  return GetItem(&tv) && tv.cChildren != 0;
}

// The walking methods below differ only in the code they send. Those that start from the tree as a
// whole, such as root or selection, pass no item. A null result means there is no such item, which
// is how a loop over siblings ends.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, P(item)));
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
// The same message serves three purposes, told apart by its code: here it moves the selection and
// notifies the parent, below it marks a drop target or scrolls an item to the top. A null item
// clears the selection.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, P(item))); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, P(item)));
}
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, P(item)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, P(item))); }
BOOL CTreeCtrl::SortChildren(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, P(item))); }

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }

// The point is in client coordinates of the tree. The flags can be read only after the call, which
// fills them in; a caller who does not need them passes null.
HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  TVHITTESTINFO info{point, 0, nullptr};
  HTREEITEM item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, P(info)));
}

// The rectangle is input as well as output: its first bytes carry the handle to the control, so it
// must not be null, and its old contents are lost even if the call fails. Copying bytes avoids
// writing a handle through a pointer of another type. With textOnly the result covers the label
// instead of the whole line.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  std::memcpy(rect, &item, sizeof item);  // the platform passes the item in the rectangle
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, P(rect)));
}

// Passing null removes the current list. The replaced one is returned and not destroyed here, so
// it remains the caller's concern. The parameter which selects between the normal and the state
// images.
CImageList* CTreeCtrl::SetImageList(CImageList* images, int which) {
  auto old = reinterpret_cast<HIMAGELIST>(
      SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(which), P(images ? images->m_hImageList : nullptr)));
  return CImageList::FromHandle(old);
}

CImageList* CTreeCtrl::GetImageList(UINT which) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, which)));
}
