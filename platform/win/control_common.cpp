// The tab control, the progress bar and image lists.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/lasterror.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

namespace {

// ---------------------------------------------------------------- tab control

constexpr int kTabHeight = 20;
// Added once to the text width of each tab. With the display's 7-pixel characters a tab named
// "Log" is 3 * 7 + 16 = 37 pixels wide.
constexpr int kTabPadding = 16;

// What the parent supplied for one tab. Parts its mask left out at insertion keep these defaults,
// so an image of -1 means none was given.
struct Tab {
  std::string text;
  int image = -1;
  LPARAM data = 0;
  DWORD state = 0;
};

// State of one tab control. The selection is an index into tabs or -1 for none, and each insertion
// or deletion has to adjust it so that it stays on the same tab. The image list and font are only
// remembered handles; nothing here frees them.
struct TabData : ControlData {
  std::vector<Tab> tabs;
  int selection = -1;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  // The unsigned comparison also rejects negative indexes: -1 passed as a WPARAM becomes a huge
  // number.
  bool Valid(WPARAM i) const { return static_cast<size_t>(i) < tabs.size(); }
};

// Tabs have no stored positions: the left edge is the sum of the widths before it, so a text
// change moves all later tabs at once. The index must be valid. For tabs "Log" and "Data" the
// second one runs from 37 to 37 + 28 + 16 = 81.
RECT TabRect(const TabData& d, size_t index) {
  int x = 0;
  for (size_t i = 0; i < index; ++i) x += TextWidth(d.tabs[i].text) + kTabPadding;
  return RECT{x, 0, x + TextWidth(d.tabs[index].text) + kTabPadding, kTabHeight};
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two tabs belongs to
// the right-hand one only.
int TabAt(const TabData& d, POINT p) {
  for (size_t i = 0; i < d.tabs.size(); ++i) {
    RECT r = TabRect(d, i);
    if (PtInRect(&r, p)) return static_cast<int>(i);
  }
  return -1;
}

// Cuts the text to fit and always ends it with a null, given a usable buffer: "Hello" with size 4
// arrives as "Hel". A null buffer or a size of 0 or less writes nothing.
void CopyOut(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

// Only mouse selection and focus changes notify the parent; messages that insert, delete or select
// tabs change the state silently.
LRESULT TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The data does not exist until WM_NCCREATE has stored it, so that message alone may go on with
  // a null pointer; others without data get the default handling.
  auto* d = message == WM_NCCREATE ? nullptr : ControlAs<TabData>(hwnd);
  if (!d && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControl(hwnd, std::make_unique<TabData>());
      break;
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(d->images);
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = d->images;
      d->images = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(d->tabs.size());
    case TCM_INSERTITEMA: {
      auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      if (!item) return -1;
      Tab tab;
      if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
      if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
      if (item->mask & TCIF_PARAM) tab.data = item->lParam;
      if (item->mask & TCIF_STATE) tab.state = item->dwState & item->dwStateMask;
      // An index past the end appends, and so does -1, which is huge as a size_t.
      size_t at = std::min(static_cast<size_t>(wParam), d->tabs.size());
      d->tabs.insert(d->tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
      // A tab put at or before the selected one pushes it right: with selection 1, inserting at 0
      // makes it 2. A selection of -1 is never shifted, because at is not negative.
      if (d->selection >= static_cast<int>(at)) ++d->selection;
      if (d->selection < 0) d->selection = 0;  // the first tab comes selected
      return static_cast<LRESULT>(at);
    }
    case TCM_DELETEITEM: {
      if (!d->Valid(wParam)) return FALSE;
      int at = static_cast<int>(wParam);
      d->tabs.erase(d->tabs.begin() + at);
      // Deleting the selected tab leaves nothing selected rather than moving to a neighbour.
      // Deleting an earlier one shifts the index: selection 3 becomes 2 when tab 1 goes.
      if (d->selection == at)
        d->selection = -1;
      else if (d->selection > at)
        --d->selection;
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      d->tabs.clear();
      d->selection = -1;
      return TRUE;
    case TCM_GETITEMA: {
      auto* item = reinterpret_cast<TCITEMA*>(lParam);
      if (!item || !d->Valid(wParam)) return FALSE;
      const Tab& tab = d->tabs[wParam];
      if (item->mask & TCIF_TEXT) CopyOut(tab.text, item->pszText, item->cchTextMax);
      if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
      if (item->mask & TCIF_PARAM) item->lParam = tab.data;
      if (item->mask & TCIF_STATE) item->dwState = tab.state & item->dwStateMask;
      return TRUE;
    }
    case TCM_SETITEMA: {
      auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      if (!item || !d->Valid(wParam)) return FALSE;
      Tab& tab = d->tabs[wParam];
      if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
      if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
      if (item->mask & TCIF_PARAM) tab.data = item->lParam;
      // Only bits named in dwStateMask change: state 3 with mask 2 and new value 0 becomes 1.
      if (item->mask & TCIF_STATE) tab.state = (tab.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
      return TRUE;
    }
    case TCM_GETITEMRECT:
      if (!d->Valid(wParam) || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(*d, wParam);
      return TRUE;
    case TCM_GETCURSEL:
      return d->selection;
    case TCM_SETCURSEL: {
      // A bad index leaves the selection alone. The answer -1 can also mean success when no tab
      // was selected before.
      if (!d->Valid(wParam)) return -1;
      int old = d->selection;
      d->selection = static_cast<int>(wParam);
      return old;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      int at = TabAt(*d, info->pt);
      info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return at;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // Changing the focus runs the parent's handlers, which may destroy this control, so the data
      // is looked up again before use.
      if (!(d = ControlAs<TabData>(hwnd))) return 0;
      int at = TabAt(*d, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (at < 0 || at == d->selection) return 0;
      NMHDR nm{};
      if (NotifyParent(hwnd, nm, TCN_SELCHANGING)) return 0;  // the parent keeps the current tab
      // The parent's answer to TCN_SELCHANGING may have involved deleting tabs or the control
      // itself, so both the data and the index are checked anew.
      if (!(d = ControlAs<TabData>(hwnd)) || !d->Valid(static_cast<WPARAM>(at))) return 0;
      // Set before TCN_SELCHANGE goes out, so a parent that asks for the current tab in its
      // handler gets the new one.
      d->selection = at;
      NotifyParent(hwnd, nm, TCN_SELCHANGE);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      NotifyParent(hwnd, nm, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    }
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- progress bar

namespace {

// A fresh bar runs from 0 to 100 in steps of 10. The limits are stored as given, so low may be
// larger than high.
struct ProgressData : ControlData {
  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = message == WM_NCCREATE ? nullptr : ControlAs<ProgressData>(hwnd);
  if (!d && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Shared by the messages that set a position; returns the old one as their answer. It must not
  // be called for WM_NCCREATE, where d is null.
  auto setPosition = [d](int position) {
    int old = d->position;
    // std::clamp needs its lower bound first, hence the min and max for a reversed range. In 0 to
    // 100, a position of 150 becomes 100.
    d->position = std::clamp(position, std::min(d->low, d->high), std::max(d->low, d->high));
    return old;
  };
  switch (message) {
    case WM_NCCREATE:
      SetControl(hwnd, std::make_unique<ProgressData>());
      break;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // The old limits are packed into two 16-bit words, so larger values lose their upper bits:
      // 70000 is reported as 4464. PBM_GETRANGE with a PBRANGE gives them in full.
      LRESULT old = MAKELRESULT(static_cast<WORD>(d->low), static_cast<WORD>(d->high));
      if (message == PBM_SETRANGE) {
        // Both limits arrive as unsigned words in lParam, which allows 0 to 65535; negative or
        // larger limits need PBM_SETRANGE32.
        d->low = static_cast<WORD>(LOWORD(lParam));
        d->high = static_cast<WORD>(HIWORD(lParam));
      } else {
        d->low = static_cast<int>(wParam);
        d->high = static_cast<int>(lParam);
      }
      // Pulls the position into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
      setPosition(d->position);
      return old;
    }
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{d->low, d->high};
      return wParam ? d->low : d->high;
    case PBM_SETPOS:
      return setPosition(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      // The cast to int restores the sign, so a negative delta moves the bar back.
      return setPosition(d->position + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      int old = d->step;
      d->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      int old = d->position;
      // The overshoot is dropped: from 95 a step of 10 leads to 0, not 5, while 90 reaches 100 and
      // stays there until the next step. A negative step that passes the low end goes to the high
      // end.
      int next = d->position + d->step;
      // Past the end the bar starts over from the beginning.
      d->position = next > d->high ? d->low : next < d->low ? d->high : next;
      return old;
    }
    case PBM_GETPOS:
      return d->position;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vorm::win::detail

// ---------------------------------------------------------------- image lists

namespace {

struct ImageList {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int count = 0;
};

// Guards both the map and the handle counter; each ImageList function holds it while it touches
// either.
std::mutex g_imageListMutex;
// Allocated once and never deleted, so the map outlives the destruction of static objects at exit.
// Call it with the mutex held.
std::map<HIMAGELIST, ImageList>& ImageLists() {
  static auto* lists = new std::map<HIMAGELIST, ImageList>;
  return *lists;
}
// Handles are plain numbers, not addresses, and must never be dereferenced. The counter is raised
// before use, so the first handle is 0x40004, and values are not reused after a list is destroyed.
ULONG_PTR g_nextImageList = 0x40000;

}  // namespace

// The initial and grow sizes are ignored, since no pictures are stored; a new list starts with a
// count of 0.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_imageListMutex);
  auto handle = reinterpret_cast<HIMAGELIST>(g_nextImageList += 4);
  ImageLists().emplace(handle, ImageList{cx, cy, flags, 0});
  return handle;
}

// Destroying an unknown or already destroyed handle finds nothing to erase and returns FALSE.
BOOL ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard<std::mutex> lock(g_imageListMutex);
  return ImageLists().erase(list) ? TRUE : FALSE;
}

// An unknown handle answers 0, just like an empty list.
int ImageList_GetImageCount(HIMAGELIST list) {
  std::lock_guard<std::mutex> lock(g_imageListMutex);
  auto it = ImageLists().find(list);
  return it == ImageLists().end() ? 0 : it->second.count;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  std::lock_guard<std::mutex> lock(g_imageListMutex);
  auto it = ImageLists().find(list);
  if (it == ImageLists().end()) return FALSE;
  it->second.count = static_cast<int>(count);
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP, HBITMAP) {
  std::lock_guard<std::mutex> lock(g_imageListMutex);
  auto it = ImageLists().find(list);
  if (it == ImageLists().end()) return -1;
  // The old count is the index of the new image: the first call returns 0, the next 1.
  return it->second.count++;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  std::lock_guard<std::mutex> lock(g_imageListMutex);
  auto it = ImageLists().find(list);
  // Both output pointers are required; on failure neither is written.
  if (it == ImageLists().end() || !cx || !cy) return FALSE;
  *cx = it->second.cx;
  *cy = it->second.cy;
  return TRUE;
}
