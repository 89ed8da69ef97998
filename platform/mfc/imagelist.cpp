/*
 * Wraps an image list handle in an object that destroys it at the end, unless the object came from
 * FromHandle. The Create methods hand a new handle to Attach, and DeleteImageList takes it out
 * with Detach before destroying it.
 */
#include "platform/mfc/imagelist.h"

#include <map>
#include <memory>
#include <mutex>

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::CImageList() = default;

CImageList::~CImageList() {
  if (!temporary_) DeleteImageList();
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (!list) return nullptr;
  static std::mutex mutex;
  static auto* temporaries = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
  std::lock_guard<std::mutex> lock(mutex);
  // The same handle gives the same object each time; the lock covers the map, not later use of the
  // object.
  auto& entry = (*temporaries)[list];
  if (!entry) {
    entry = std::make_unique<CImageList>();
    entry->m_hImageList = list;
    entry->temporary_ = true;
  }
  return entry.get();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(::ImageList_Create(cx, cy, flags, initial, grow));
}

// The pictures are taken as square: a `cx` of 16 makes 16 by 16 images. The resource id and the
// mask colour are not used.
BOOL CImageList::Create(UINT, int cx, int grow, COLORREF) {
  return Attach(::ImageList_Create(cx, cx, ILC_COLOR | ILC_MASK, 0, grow));
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  return ::ImageList_Destroy(Detach());
}

BOOL CImageList::Attach(HIMAGELIST list) {
  // Refuses a second handle, so the one already held is not overwritten.
  if (!list || m_hImageList) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

int CImageList::GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT count) { return ::ImageList_SetImageCount(m_hImageList, count); }
