// List boxes and combo boxes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/controls.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

namespace {

struct Item {
  std::string text;
  // A value the owner attaches with the SETITEMDATA messages; it is stored and returned but not
  // interpreted here.
  LPARAM data = 0;
};

// The items shared by both controls. Searches ignore case, as the platform's
// do; FindString matches a prefix, FindStringExact the whole text.
struct Items {
  std::vector<Item> items;
  // An index into items, or -1 for no selection. Insert and Delete keep it on the same item.
  int selection = -1;

  // The unsigned comparison rejects negative indexes too, since they turn into huge values.
  bool Valid(WPARAM index) const { return static_cast<size_t>(index) < items.size(); }

  // Returns the index the text ended up at. The sorted search expects the items to be in order
  // already; Insert places text wherever it is told and can break that order.
  int Add(const std::string& text, bool sorted) {
    size_t at = items.size();
    // The scan passes equal keys, so a new text lands after its equals: "b" added to "A", "B", "C"
    // gets index 2.
    if (sorted) {
      std::string key = Upper(text);
      at = 0;
      while (at < items.size() && Upper(items[at].text) <= key) ++at;
    }
    return Insert(static_cast<int>(at), text);
  }

  int Insert(int index, const std::string& text) {
    // A negative index appends. An index equal to the size is also an append, and anything beyond
    // it fails with -1.
    if (index < 0) index = static_cast<int>(items.size());
    if (static_cast<size_t>(index) > items.size()) return -1;
    items.insert(items.begin() + index, Item{text, 0});
    // An item put at or before the selected one moves it down by one. Without a selection nothing
    // shifts, because index is no longer negative here.
    if (selection >= index) ++selection;
    return index;
  }

  // Returns how many items remain, or -1 for a bad index. Deleting the selected item clears the
  // selection; deleting one above it lowers the index by one.
  int Delete(WPARAM index) {
    if (!Valid(index)) return -1;
    int i = static_cast<int>(index);
    items.erase(items.begin() + i);
    if (selection == i)
      selection = -1;
    else if (selection > i)
      --selection;
    return static_cast<int>(items.size());
  }

  // Looks at each item once, starting after start and wrapping round, so the start item itself
  // comes last. That lets a caller pass the last hit to find the next one. Null text or an empty
  // list gives -1.
  int Find(WPARAM start, LPCSTR text, bool exact) const {
    if (!text || items.empty()) return -1;
    std::string key = Upper(text);
    int n = static_cast<int>(items.size());
    // A start of -1 or one past the end begins at item 0. With three items and start 1 the order
    // is 2, 0, 1; with start 2, first is 3 and the modulo below turns it into 0.
    int first = static_cast<int>(start) < 0 || static_cast<int>(start) >= n ? 0 : static_cast<int>(start) + 1;
    for (int k = 0; k < n; ++k) {
      const std::string item = Upper(items[static_cast<size_t>((first + k) % n)].text);
      // The compare covers only the key's length, which makes it a prefix match; an item shorter
      // than the key does not match, and an empty key matches the first item looked at.
      if (exact ? item == key : item.compare(0, key.size(), key) == 0) return (first + k) % n;
    }
    return -1;
  }

  // The message carries no buffer size, so the caller must provide room for the text length plus
  // the null. The returned length leaves the null out, and a null buffer just asks for the length.
  LRESULT CopyText(WPARAM index, LPARAM buffer) const {
    if (!Valid(index)) return -1;
    const std::string& text = items[index].text;
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
  }
};

// ---------------------------------------------------------------- list box

struct ListBoxData : ControlData {
  Items list;
  // Index of the row drawn at the top of the client area; positions in mouse and rectangle
  // messages are worked out from it.
  int top = 0;
  HFONT font = nullptr;
};

// Read afresh at each use, so a style changed after creation takes effect at once.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// Counts whole rows only. The minimum of 1 matters to EnsureVisible, which with 0 rows would
// scroll the wanted row out above the top.
int VisibleRows(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return std::max(1, static_cast<int>(r.bottom / kLineHeight));
}

// Scrolls as little as possible: a row above the top becomes the top row, one below becomes the
// last. With 5 rows and top 0, index 7 gives top 3, which shows rows 3 to 7.
void EnsureVisible(HWND hwnd, ListBoxData& d, int index) {
  if (index < d.top) d.top = index;
  int rows = VisibleRows(hwnd);
  if (index >= d.top + rows) d.top = index - rows + 1;
}

// A click on a row by the user.
void UserSelect(HWND hwnd, ListBoxData& d, int index) {
  if (index < 0 || static_cast<size_t>(index) >= d.list.items.size()) return;
  // Must be taken before the selection is overwritten. Selecting the current row again scrolls it
  // into view but sends no notice.
  bool changed = d.list.selection != index;
  d.list.selection = index;
  EnsureVisible(hwnd, d, index);
  // Sent last, when the selection and scroll position are already final for a parent that queries
  // them. LB_SETCURSEL and LB_SELECTSTRING do not come through here and so stay silent.
  if (changed && (StyleOf(hwnd) & LBS_NOTIFY)) NotifyCommand(hwnd, LBN_SELCHANGE);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = message == WM_NCCREATE ? nullptr : ControlAs<ListBoxData>(hwnd);
  if (!d && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControl(hwnd, std::make_unique<ListBoxData>());
      break;
    case LB_ADDSTRING:
      return d->list.Add(lParam ? reinterpret_cast<LPCSTR>(lParam) : "", StyleOf(hwnd) & LBS_SORT);
    case LB_INSERTSTRING:
      // Inserts at the given place even in a list with LBS_SORT; only LB_ADDSTRING sorts.
      return d->list.Insert(static_cast<int>(wParam), lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
    case LB_DELETESTRING:
      return d->list.Delete(wParam);
    case LB_RESETCONTENT:
      // A fresh Items clears the texts, their data and the selection together; the scroll position
      // lives outside it and is reset separately.
      d->list = Items{};
      d->top = 0;
      return 0;
    case LB_SETCURSEL:
      if (static_cast<int>(wParam) == -1) {
        d->list.selection = -1;
        return LB_ERR;  // as the platform answers, though nothing failed
      }
      // A bad index leaves the old selection in place, unlike CB_SETCURSEL, which clears it.
      if (!d->list.Valid(wParam)) return LB_ERR;
      d->list.selection = static_cast<int>(wParam);
      EnsureVisible(hwnd, *d, d->list.selection);
      return d->list.selection;
    case LB_GETCURSEL:
      return d->list.selection;
    case LB_GETSEL:
      if (!d->list.Valid(wParam)) return LB_ERR;
      return d->list.selection == static_cast<int>(wParam) ? 1 : 0;
    case LB_GETTEXT:
      return d->list.CopyText(wParam, lParam);
    case LB_GETTEXTLEN:
      return d->list.Valid(wParam) ? static_cast<LRESULT>(d->list.items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(d->list.items.size());
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return d->list.Find(wParam, reinterpret_cast<LPCSTR>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      // A prefix search, ignoring case. Without a hit the selection stays as it was.
      int found = d->list.Find(wParam, reinterpret_cast<LPCSTR>(lParam), false);
      if (found < 0) return LB_ERR;
      d->list.selection = found;
      EnsureVisible(hwnd, *d, found);
      return found;
    }
    case LB_GETTOPINDEX:
      return d->top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted even in an empty list, where Valid would refuse it.
      if (!d->list.Valid(wParam) && wParam != 0) return LB_ERR;
      d->top = static_cast<int>(wParam);
      return 0;
    case LB_GETITEMRECT: {
      if (!d->list.Valid(wParam) || !lParam) return LB_ERR;
      RECT client{};
      GetClientRect(hwnd, &client);
      // Relative to the top row, so a row scrolled out above gets a negative y: row 2 with top 5
      // lies three row heights above the client area.
      int y = (static_cast<int>(wParam) - d->top) * kLineHeight;
      *reinterpret_cast<RECT*>(lParam) = RECT{0, y, client.right, y + kLineHeight};
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return kLineHeight;
    case LB_GETITEMDATA:
      // An item whose stored data is -1 cannot be told from the error answer.
      return d->list.Valid(wParam) ? d->list.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!d->list.Valid(wParam)) return LB_ERR;
      d->list.items[wParam].data = lParam;
      return 0;
    case LB_ITEMFROMPOINT: {
      int y = GET_Y_LPARAM(lParam);
      // Division rounds towards zero, so a small negative y would name the top row; the -1 picks
      // the row above it instead. With top 3 that is row 2, with top 0 it is -1 and counts as
      // outside.
      int index = d->top + (y >= 0 ? y / kLineHeight : -1);
      int count = static_cast<int>(d->list.items.size());
      bool outside = index < 0 || index >= count;
      // The low word holds the nearest existing row, the high word 1 for a point outside the rows.
      // The inner max keeps the bounds in order for an empty list, which answers row 0, outside.
      return MAKELRESULT(std::clamp(index, 0, std::max(count - 1, 0)), outside ? 1 : 0);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      int y = GET_Y_LPARAM(lParam);
      int index = d->top + y / kLineHeight;
      // The test on y is needed because the division above would turn a slightly negative y into
      // the top row. A click below the last row keeps the selection.
      if (y < 0 || static_cast<size_t>(index) >= d->list.items.size()) return 0;
      UserSelect(hwnd, *d, index);
      // By now the row is selected, so a handler for LBN_DBLCLK that asks for the selection gets
      // the clicked row.
      if (message == WM_LBUTTONDBLCLK && (StyleOf(hwnd) & LBS_NOTIFY)) NotifyCommand(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      int count = static_cast<int>(d->list.items.size());
      if (!count) return 0;
      // May be -1 for no selection; both the up and the down key then go to row 0.
      int at = d->list.selection;
      switch (wParam) {
        case VK_UP:
          at = std::max(at - 1, 0);
          break;
        case VK_DOWN:
          at = std::min(at + 1, count - 1);
          break;
        case VK_HOME:
          at = 0;
          break;
        case VK_END:
          at = count - 1;
          break;
        default:
          return 0;
      }
      // At either end the row stays the same, so the key press sends no LBN_SELCHANGE.
      UserSelect(hwnd, *d, at);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyCommand(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyCommand(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
  }
  // The message number comes from a call, so it is compared here rather than in a case label.
  // WM_NCCREATE also reaches this point, with d still null.
  if (message == UserSelectMessage() && d) {
    UserSelect(hwnd, *d, static_cast<int>(wParam));
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- combo box

namespace {

// The text shown is not kept here: it is the window's own text, set through DefWindowProcA. The
// edit offsets only record a selection, and a limit of 0 means no limit.
struct ComboBoxData : ControlData {
  Items list;
  bool dropped = false;
  DWORD editStart = 0;
  DWORD editEnd = 0;
  UINT limit = 0;
  HFONT font = nullptr;
};

// The two low style bits hold the kind of combo box as a number, and CBS_DROPDOWNLIST is 3. They
// must be compared as a whole, as the other kinds share single bits with it.
bool IsDropList(HWND hwnd) { return (StyleOf(hwnd) & 3) == CBS_DROPDOWNLIST; }

// Copies the selected item's text to the window, or empties it without a selection. It calls
// DefWindowProcA directly because a WM_SETTEXT sent to the control would, in a drop-down list,
// search the items and come back here.
void ShowSelection(HWND hwnd, const ComboBoxData& d) {
  const char* text = d.list.selection >= 0 ? d.list.items[static_cast<size_t>(d.list.selection)].text.c_str() : "";
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = message == WM_NCCREATE ? nullptr : ControlAs<ComboBoxData>(hwnd);
  if (!d && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControl(hwnd, std::make_unique<ComboBoxData>());
      break;
    case WM_SETTEXT:
      if (IsDropList(hwnd)) {
        // A drop-down list shows only its items: the text selects one.
        int found = d->list.Find(static_cast<WPARAM>(-1), lParam ? reinterpret_cast<LPCSTR>(lParam) : "", true);
        // Text that matches no item in full changes neither the selection nor the window text.
        if (found < 0) return CB_ERR;
        d->list.selection = found;
        ShowSelection(hwnd, *d);
        return TRUE;
      }
      break;
    case CB_ADDSTRING:
      return d->list.Add(lParam ? reinterpret_cast<LPCSTR>(lParam) : "", StyleOf(hwnd) & CBS_SORT);
    case CB_INSERTSTRING:
      return d->list.Insert(static_cast<int>(wParam), lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
    case CB_DELETESTRING: {
      // Has to be read before Delete, which clears the selection of a deleted item.
      bool wasSelected = d->list.selection == static_cast<int>(wParam);
      LRESULT r = d->list.Delete(wParam);
      // Only a drop-down list blanks its text with the item; the other kinds keep what their edit
      // part shows.
      if (wasSelected && IsDropList(hwnd)) ShowSelection(hwnd, *d);
      return r;
    }
    case CB_RESETCONTENT:
      d->list = Items{};
      DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(d->list.items.size());
    case CB_GETCURSEL:
      return d->list.selection;
    case CB_SETCURSEL:
      // An index of -1 arrives here too and is the way to clear the selection; the answer is
      // CB_ERR even though the clearing worked.
      if (!d->list.Valid(wParam)) {
        d->list.selection = -1;
        ShowSelection(hwnd, *d);
        return CB_ERR;
      }
      d->list.selection = static_cast<int>(wParam);
      ShowSelection(hwnd, *d);
      return d->list.selection;
    case CB_GETLBTEXT:
      return d->list.CopyText(wParam, lParam);
    case CB_GETLBTEXTLEN:
      return d->list.Valid(wParam) ? static_cast<LRESULT>(d->list.items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return d->list.Find(wParam, reinterpret_cast<LPCSTR>(lParam), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int found = d->list.Find(wParam, reinterpret_cast<LPCSTR>(lParam), false);
      if (found < 0) return CB_ERR;
      d->list.selection = found;
      ShowSelection(hwnd, *d);
      return found;
    }
    case CB_GETITEMDATA:
      return d->list.Valid(wParam) ? d->list.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!d->list.Valid(wParam)) return CB_ERR;
      d->list.items[wParam].data = lParam;
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      // Notifies only on a real change. The flag is set before the notice, so a parent that asks
      // during CBN_DROPDOWN sees the list as open.
      if (d->dropped != (wParam != 0)) {
        d->dropped = wParam != 0;
        NotifyCommand(hwnd, d->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return d->dropped;
    case CB_LIMITTEXT:
      if (IsDropList(hwnd)) return CB_ERR;
      // Applies only to text typed by the user; WM_SETTEXT and item selection do not look at it.
      d->limit = static_cast<UINT>(wParam);
      return TRUE;
    case CB_GETEDITSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = d->editStart;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = d->editEnd;
      // The return value has just 16 bits for each offset, while the two pointers receive the full
      // values.
      return MAKELRESULT(d->editStart, d->editEnd);
    case CB_SETEDITSEL:
      if (IsDropList(hwnd)) return CB_ERR;
      d->editStart = LOWORD(lParam);
      d->editEnd = HIWORD(lParam);
      return TRUE;
    case WM_LBUTTONDOWN:
      // A click only takes the focus; the list opens and closes through CB_SHOWDROPDOWN alone.
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      NotifyCommand(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyCommand(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
  }
  if (d && message == UserSelectMessage()) {
    // The user picks an item from the list.
    if (!d->list.Valid(wParam)) return FALSE;
    // Selection and window text are both updated before the notices, so the parent can read either
    // in its handler. CB_SETCURSEL does the same without notices.
    d->list.selection = static_cast<int>(wParam);
    ShowSelection(hwnd, *d);
    NotifyCommand(hwnd, CBN_SELCHANGE);
    NotifyCommand(hwnd, CBN_SELENDOK);
    return TRUE;
  }
  if (d && message == UserTypeMessage()) {
    // The user replaces the text of the edit part.
    if (IsDropList(hwnd)) return FALSE;
    std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
    // With a limit of 5, "abcdefg" becomes "abcde".
    if (d->limit && text.size() > d->limit) text.resize(d->limit);
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Typed text belongs to no item, even when it equals one, so CB_GETCURSEL answers -1
    // afterwards.
    d->list.selection = -1;
    // Leaves an empty selection at the end of the text, where the caret stands after typing.
    d->editStart = d->editEnd = static_cast<DWORD>(text.size());
    NotifyCommand(hwnd, CBN_EDITUPDATE);
    NotifyCommand(hwnd, CBN_EDITCHANGE);
    return TRUE;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vorm::win::detail
