// CTreeCtrl: the tree view as a CWnd class. Items carry a text, an image and
// a selected image, a state (expanded, bold, ...) and 32 or 64 bits of item
// data. The tree tells its parent about selection changes with their cause
// (TVC_BYMOUSE, TVC_BYKEYBOARD, TVC_UNKNOWN), expansions, drags and clicks.
#pragma once

#include <string>

#include "platform/mfc/wnd.h"
#include "platform/win/commctrl.h"

// Declares a tree view control whose items are reached through HTREEITEM handles. The class
// declares no data members of its own, so items, selection and images are not held in fields of
// this class. An insert returns a handle, the navigation calls lead from one handle to others, and
// the text, data, image and state calls read or change the item a handle names. A handle must not
// be used once its item is deleted.
class CImageList;

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  // Hides CWnd::Create rather than overriding it, as the parameters differ: a call through a CWnd
  // pointer takes the base version, which wants a class name too.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  HTREEITEM InsertItem(LPTVINSERTSTRUCT insert);
  // With the defaults the new item becomes the last one at the top level.
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  // The mask says which of the arguments count; stateMask does the same for single bits of the
  // state.
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM data, HTREEITEM parent, HTREEITEM after);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT code);

  BOOL GetItem(TVITEMA* item) const;
  BOOL SetItem(TVITEMA* item);
  BOOL SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
               LPARAM data);
  std::string GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT stateMask) const;
  // Bits outside stateMask keep their value: TVIS_BOLD as the mask with state 0 ends bold and
  // leaves an expanded item expanded.
  BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
  BOOL ItemHasChildren(HTREEITEM item) const;

  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  HTREEITEM GetLastVisibleItem() const;
  HTREEITEM GetSelectedItem() const;
  HTREEITEM GetDropHilightItem() const;
  BOOL SelectItem(HTREEITEM item);
  BOOL SelectDropTarget(HTREEITEM item);
  BOOL SelectSetFirstVisible(HTREEITEM item);
  BOOL EnsureVisible(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item);

  UINT GetCount() const;
  UINT GetVisibleCount() const;
  UINT GetIndent() const;
  void SetIndent(UINT indent);
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const;
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  CImageList* SetImageList(CImageList* images, int which);
  CImageList* GetImageList(UINT which) const;
};
