// CImageList: an image list for tree and list views. Pictures are not kept
// (nothing is drawn); a list knows its image size and how many images it
// holds, and items refer to images by index.
#pragma once

#include "platform/mfc/object.h"
#include "platform/win/commctrl.h"

class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  CImageList();
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // A temporary object for a handle (kept while the process runs; it never
  // destroys the list).
  static CImageList* FromHandle(HIMAGELIST list);

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A list for the strip of `cx`-wide pictures of a bitmap resource; with
  // no pictures at hand it starts empty and takes images as they are added.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  int GetImageCount() const;
  BOOL SetImageCount(UINT count);

 private:
  bool temporary_ = false;
};
