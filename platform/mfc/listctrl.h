// CListCtrl: the list view (report view) as a CWnd class: columns, rows with
// sub-item texts, an image and item data per row, and selection. Every state
// change is announced to the parent with LVN_ITEMCHANGED.
#pragma once

#include <string>

#include "platform/mfc/wnd.h"
#include "platform/win/commctrl.h"

class CImageList;

// An iteration position over the selected rows.
struct __POSITION;
using POSITION = __POSITION*;

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumn(int column, const LVCOLUMNA* info);
  BOOL DeleteColumn(int column);
  BOOL GetColumn(int column, LVCOLUMNA* info) const;
  BOOL SetColumn(int column, const LVCOLUMNA* info);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);  // LVSCW_AUTOSIZE, LVSCW_AUTOSIZE_USEHEADER

  int InsertItem(int item, LPCSTR text);
  int InsertItem(int item, LPCSTR text, int image);
  int InsertItem(const LVITEMA* item);
  int InsertItem(UINT mask, int item, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL GetItem(LVITEMA* item) const;
  BOOL SetItem(const LVITEMA* item);
  std::string GetItemText(int item, int subItem) const;
  int GetItemText(int item, int subItem, LPSTR buffer, int size) const;
  BOOL SetItemText(int item, int subItem, LPCSTR text);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetItemState(int item, UINT state, UINT mask);

  int GetNextItem(int item, int flags) const;
  UINT GetSelectedCount() const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& position) const;
  int GetSelectionMark() const;
  int SetSelectionMark(int item);
  BOOL EnsureVisible(int item, BOOL partialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL Scroll(CSize size);
  BOOL RedrawItems(int first, int last);
  BOOL Update(int item);

  int GetStringWidth(LPCSTR text) const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  int HitTest(LVHITTESTINFO* info) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;
  BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
  BOOL GetSubItemRect(int item, int subItem, int code, CRect& rect) const;
  CWnd* GetHeaderCtrl() const;
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD style);
  CImageList* SetImageList(CImageList* images, int which);
  CImageList* GetImageList(int which) const;

  // Owner-drawn rows (LVS_OWNERDRAWFIXED) draw here; nothing is painted, so
  // it is not called.
  virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
};
