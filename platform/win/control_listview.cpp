// The list view (report view) and its header.
//
// Every change of an item's state, from code or from the user, is announced
// with LVN_ITEMCHANGING (which the parent may refuse) and LVN_ITEMCHANGED.
// One item at most has the focus; with LVS_SINGLESEL one at most is
// selected. Clicks on the header reach the list view through the header
// window, so a disabled header takes no column clicks.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

namespace {

// LayoutHeader sizes the header window with this, while HitTest, PageRows and ItemRect shift or
// shorten the row area by it, so all of them have to use the same value.
constexpr int kHeaderHeight = 20;
constexpr int kIconWidth = 16;
constexpr int kColumnPadding = 12;

struct Column {
  std::string text;
  int fmt = LVCFMT_LEFT;
  int width = 0;
  // Stored and handed back to the parent only; drawing no link to the cells, which are found by
  // the column's index in ListViewData::columns.
  int subItem = 0;
  int image = -1;
};

// One item. Its texts are indexed by column position and may be fewer than the columns: cells that
// were never set have no entry and read as empty.
struct Row {
  std::vector<std::string> texts;  // by column
  int image = 0;
  UINT state = 0;
  LPARAM data = 0;
  int indent = 0;

  // Falls back to a static empty string for a column out of range, so the returned reference is
  // valid even for a cell the row does not hold.
  const std::string& Text(int column) const {
    static const std::string empty;
    return column >= 0 && static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : empty;
  }
  // Grows the row up to the column, leaving empty texts between: with one text, SetText(3, "x")
  // makes four, of which 1 and 2 are empty. The column must not be negative, since the cast would
  // turn it into a huge size; callers check this first.
  void SetText(int column, const std::string& text) {
    if (static_cast<size_t>(column) >= texts.size()) texts.resize(static_cast<size_t>(column) + 1);
    texts[static_cast<size_t>(column)] = text;
  }
};

// The state behind one list view window, attached at WM_NCCREATE. A notification can lead the
// parent to change or destroy the list, so a pointer to this, or to a row in it, has to be fetched
// again after one.
struct ListViewData : ControlData {
  std::vector<Column> columns;
  std::vector<Row> rows;
  // Indexed by LVSIL_*. Only the LVSIL_SMALL entry affects hit testing, item rectangles and
  // automatic widths. The handles are stored and given back, not destroyed here.
  HIMAGELIST images[3] = {};
  DWORD exStyle = 0;
  // Index of the first row in view; the vertical position counts whole rows, while scrollX counts
  // pixels.
  int top = 0;
  int scrollX = 0;
  // The selection mark, a row index or -1 for none. InsertItem and DeleteItem shift it so that it
  // stays with its row.
  int mark = -1;
  HWND header = nullptr;
  HFONT font = nullptr;
  bool leftDown = false;
  bool rightDown = false;
  // Recorded on button down and reported on button up, so a click names the row that was pressed
  // and not the one under the pointer at release.
  int pressedItem = -1;
  int pressedSubItem = -1;

  bool Valid(int i) const { return i >= 0 && static_cast<size_t>(i) < rows.size(); }
  int Count() const { return static_cast<int>(rows.size()); }
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool HasHeader(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
}

// Zero without a visible header, so that callers can add or subtract it without asking about the
// style themselves.
int HeaderHeight(HWND hwnd) { return HasHeader(hwnd) ? kHeaderHeight : 0; }

int PageRows(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  // At least 1 even when the window is too small for a row. With 0, EnsureVisible would set top to
  // item + 1 and scroll the wanted row out of view.
  return std::max(1, static_cast<int>((r.bottom - HeaderHeight(hwnd)) / kLineHeight));
}

// Left edge in client coordinates, after scrolling. A column past the end yields the right edge of
// the last one, so ColumnLeft(c + 1) serves as the right edge of c. With widths 50 and 80 and
// scrollX 10, columns 0, 1 and 2 give -10, 40 and 120.
int ColumnLeft(const ListViewData& d, int column) {
  int x = -d.scrollX;
  for (int c = 0; c < column && static_cast<size_t>(c) < d.columns.size(); ++c) x += d.columns[static_cast<size_t>(c)].width;
  return x;
}

// The right edge of the last column in client coordinates, so scrollX is already taken off; add it
// back to get the full width of the columns.
int TotalWidth(const ListViewData& d) { return ColumnLeft(d, static_cast<int>(d.columns.size())); }

bool WholeRowHits(HWND hwnd, const ListViewData& d) {
  return (d.exStyle & LVS_EX_FULLROWSELECT) || (StyleOf(hwnd) & LVS_OWNERDRAWFIXED);
}

// Returns the row under a client point, or -1. subItem receives the column, and keeps it even when
// the answer is -1 because the point lies in a later column that does not count as a hit.
int HitTest(HWND hwnd, const ListViewData& d, POINT p, UINT& flags, int& subItem) {
  RECT client{};
  GetClientRect(hwnd, &client);
  subItem = -1;
  flags = 0;
  if (p.y < 0) flags |= LVHT_ABOVE;
  if (p.y >= client.bottom) flags |= LVHT_BELOW;
  if (p.x < 0) flags |= LVHT_TOLEFT;
  if (p.x >= client.right) flags |= LVHT_TORIGHT;
  // Outside the client area the direction flags can combine, such as LVHT_ABOVE with LVHT_TOLEFT,
  // and no row is looked for.
  if (flags) return -1;
  int y = p.y - HeaderHeight(hwnd);
  // The header needs its own test: division rounds toward zero, so a small negative y would
  // otherwise land on the top row.
  int row = y < 0 ? -1 : d.top + y / kLineHeight;
  if (!d.Valid(row)) {
    flags = LVHT_NOWHERE;
    return -1;
  }
  for (int c = 0; static_cast<size_t>(c) < d.columns.size(); ++c)
    if (p.x >= ColumnLeft(d, c) && p.x < ColumnLeft(d, c + 1)) subItem = c;
  bool inFirst = subItem == 0;
  // subItem is still -1 to the right of the last column, which is a miss even with full row
  // selection. Later columns count only when the whole row reacts.
  if (subItem < 0 || (!inFirst && !WholeRowHits(hwnd, d))) {
    flags = LVHT_NOWHERE;
    return -1;
  }
  bool icon = inFirst && d.images[LVSIL_SMALL] && p.x < ColumnLeft(d, 0) + kIconWidth;
  flags = icon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  return row;
}

// Returns the parent's answer, which matters for LVN_ITEMCHANGING and LVN_DELETEALLITEMS; the
// other callers ignore it.
LRESULT NotifyItem(HWND hwnd, UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                   LPARAM data, POINT where = POINT{}) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = data;
  nm.ptAction = where;
  return NotifyParent(hwnd, nm.hdr, code);
}

void NotifyActivate(HWND hwnd, UINT code, int item, int subItem, POINT where) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.ptAction = where;
  NotifyParent(hwnd, nm.hdr, code);
}

// Changes one item's state, announcing it; the parent may refuse.
bool ChangeState(HWND hwnd, int item, UINT state, UINT mask) {
  // Returns true also when there was nothing to change, and false for a bad index, a refusal, or a
  // list or row that went away during the notification.
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d || !d->Valid(item)) return false;
  UINT old = d->rows[static_cast<size_t>(item)].state;
  // Only bits in the mask change. With focused (1) and selected (2) set, old is 3; state 0 with
  // mask 2 gives (3 & ~2) | 0 = 1, so the focus survives.
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  LPARAM data = d->rows[static_cast<size_t>(item)].data;
  if (NotifyItem(hwnd, LVN_ITEMCHANGING, item, 0, now, old, LVIF_STATE, data)) return false;
  // The parent has just run its own code and may have deleted rows or the list, so both are
  // checked again before the write.
  d = ControlAs<ListViewData>(hwnd);
  if (!d || !d->Valid(item)) return false;
  d->rows[static_cast<size_t>(item)].state = now;
  // Sent after the state is stored, so a parent that asks for it now sees the new one. Nothing in
  // the list's data is touched afterwards.
  NotifyItem(hwnd, LVN_ITEMCHANGED, item, 0, now, old, LVIF_STATE, data);
  return true;
}

// Sets a state on one item (or on all with -1), keeping the focus on one
// item and, for single selection, the selection on one item.
bool SetItemState(HWND hwnd, int item, UINT state, UINT mask) {
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d) return false;
  if (item == -1) {
    bool ok = true;
    // The data is fetched again after each row, and the loop then tests both the pointer and the
    // current count, since each change notifies the parent. One refusal makes the result false but
    // the remaining rows are still tried.
    for (int i = 0; d && i < d->Count(); ++i) {
      ok = ChangeState(hwnd, i, state, mask) && ok;
      d = ControlAs<ListViewData>(hwnd);
    }
    return ok;
  }
  if (!d->Valid(item)) return false;
  // The bits being switched on that may sit on one row only. They are taken off the other rows
  // first, and the wanted row is set last, so the parent hears of the loss before the gain.
  UINT exclusive = 0;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) exclusive |= LVIS_SELECTED;
  if (exclusive) {
    for (int i = 0; d && i < d->Count(); ++i) {
      if (i != item && (d->rows[static_cast<size_t>(i)].state & exclusive)) ChangeState(hwnd, i, 0, exclusive);
      d = ControlAs<ListViewData>(hwnd);
    }
  }
  return ChangeState(hwnd, item, state, mask);
}

// What a click on a row does: that row alone is selected and focused.
void SelectOnly(HWND hwnd, int item) {
  // With item -1, as after a click on empty space, the selection is cleared while the focus and
  // the mark stay where they were.
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d) return;
  for (int i = 0; d && i < d->Count(); ++i) {
    if (i != item) ChangeState(hwnd, i, 0, LVIS_SELECTED);
    d = ControlAs<ListViewData>(hwnd);
  }
  if (item >= 0) {
    SetItemState(hwnd, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if ((d = ControlAs<ListViewData>(hwnd))) d->mark = item;
  }
}

// Scrolls as little as possible. With 10 rows to a page and top 0, item 12 gives top 12 - 10 + 1 =
// 3, which puts it on the last line of the page.
void EnsureVisible(HWND hwnd, ListViewData& d, int item) {
  if (item < d.top) d.top = item;
  int page = PageRows(hwnd);
  if (item >= d.top + page) d.top = item - page + 1;
}

int AutoWidth(HWND hwnd, const ListViewData& d, int column, bool useHeader) {
  int width = 0;
  for (const Row& r : d.rows) width = std::max(width, TextWidth(r.Text(column)));
  // Room for the icon is added before the header text is compared, because the icon stands beside
  // the row texts and not beside the header text.
  if (column == 0 && d.images[LVSIL_SMALL]) width += kIconWidth + 2;
  if (useHeader) {
    width = std::max(width, TextWidth(d.columns[static_cast<size_t>(column)].text));
    if (static_cast<size_t>(column) + 1 == d.columns.size()) {
      // The last column fills what is left of the control.
      RECT client{};
      GetClientRect(hwnd, &client);
      // ColumnLeft has scrollX taken off, so adding it back leaves the plain sum of the widths
      // before this column. With 100 before it and a client width of 300, the last column gets
      // 200, or more if its text needs it.
      int others = ColumnLeft(d, column) + d.scrollX;
      width = std::max(width + kColumnPadding, static_cast<int>(client.right) - others);
      return width;
    }
  }
  return width + kColumnPadding;
}

// Cuts the text to the buffer and always terminates what it writes: "abcdef" into size 5 becomes
// "abcd" with copied 4. With no buffer or no room it writes nothing and reports 0.
void CopyOut(const std::string& text, LPSTR buffer, int size, int& copied) {
  copied = 0;
  if (!buffer || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  copied = static_cast<int>(n);
}

int InsertItem(HWND hwnd, ListViewData& d, const LVITEMA* item) {
  if (!item || item->iSubItem != 0) return -1;
  Row row;
  // The pointer value -1 is the marker for text supplied by callback, not a string, and must not
  // be read; such a row starts with an empty text.
  if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != reinterpret_cast<LPSTR>(-1))
    row.SetText(0, item->pszText);
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  if (item->mask & LVIF_PARAM) row.data = item->lParam;
  if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
  // An index past the end appends and a negative one goes to the front: with 3 rows, 99 becomes 3.
  int at = std::clamp(item->iItem, 0, d.Count());
  DWORD style = StyleOf(hwnd);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    std::string key = Upper(row.Text(0));
    bool descending = style & LVS_SORTDESCENDING;
    // A sorted list ignores the index asked for. The search stops at the first row that must
    // follow the new one, so equal keys keep the order of insertion. Ascending, "B" goes to 1
    // between "A" and "C". With both sort styles set, descending wins.
    at = 0;
    while (at < d.Count()) {
      std::string other = Upper(d.rows[static_cast<size_t>(at)].Text(0));
      if (descending ? other < key : other > key) break;
      ++at;
    }
  }
  // The bits the new row brings that no other row may keep: the focus, and under LVS_SINGLESEL the
  // selection. They are cleared before the insertion, while the new row is not yet among the rows.
  UINT exclusive = (row.state & LVIS_FOCUSED) | ((style & LVS_SINGLESEL) ? (row.state & LVIS_SELECTED) : 0);
  if (exclusive)
    for (Row& r : d.rows) r.state &= ~exclusive;
  d.rows.insert(d.rows.begin() + at, std::move(row));
  // The marked row moved down by one if the new row went in at or before it: mark 2 with an
  // insertion at 1 becomes 3. A mark of -1 stays, as the position is never negative.
  if (d.mark >= at) ++d.mark;
  NotifyItem(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, 0);
  return at;
}

bool DeleteItem(HWND hwnd, int item) {
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d || !d->Valid(item)) return false;
  // Announced while the row still exists, so the parent can still query it and release what its
  // data stands for.
  NotifyItem(hwnd, LVN_DELETEITEM, item, 0, 0, 0, 0, d->rows[static_cast<size_t>(item)].data);
  d = ControlAs<ListViewData>(hwnd);
  if (!d || !d->Valid(item)) return false;
  d->rows.erase(d->rows.begin() + item);
  if (d->mark == item)
    d->mark = -1;
  else if (d->mark > item)
    --d->mark;
  // Keeps the first visible row inside the list: with 5 rows and top 4, deleting one leaves top at
  // 3, and an empty list gets 0.
  d->top = std::clamp(d->top, 0, std::max(0, d->Count() - 1));
  return true;
}

bool DeleteAll(HWND hwnd) {
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d) return false;
  // A parent answering TRUE to LVN_DELETEALLITEMS wants no notice per item.
  bool quiet = NotifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
  // Deleting from the end spares the remaining rows a move and keeps their indexes steady for the
  // parent. The condition fetches the data each time because every deletion notifies.
  if (!quiet) {
    while ((d = ControlAs<ListViewData>(hwnd)) && d->Count()) DeleteItem(hwnd, d->Count() - 1);
  }
  if ((d = ControlAs<ListViewData>(hwnd))) {
    d->rows.clear();
    d->top = 0;
    d->mark = -1;
  }
  return true;
}

void LayoutHeader(HWND hwnd, ListViewData& d) {
  // WM_SIZE can arrive before the header window has been created.
  if (!d.header) return;
  RECT client{};
  GetClientRect(hwnd, &client);
  MoveWindow(d.header, 0, 0, client.right, kHeaderHeight, FALSE);
  bool show = HasHeader(hwnd);
  // ShowWindow is called only when the visibility differs from what the style asks for.
  if (show != (IsWindowVisible(d.header) != 0)) ShowWindow(d.header, show ? SW_SHOWNA : SW_HIDE);
}

void Keyboard(HWND hwnd, UINT key) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  // The parent hears of the key first, even when the list is empty or the key moves nothing, so
  // the data is fetched only afterwards.
  NotifyParent(hwnd, nm.hdr, LVN_KEYDOWN);
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d || !d->Count()) return;
  int focus = -1;
  for (int i = 0; i < d->Count(); ++i)
    if (d->rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) focus = i;
  int target = focus;
  switch (key) {
    case VK_UP:
      // Without a focused row focus is -1, and both directions start at row 0: up gives max(-2,
      // 0), down gives min(0, last).
      target = std::max(focus - 1, 0);
      break;
    case VK_DOWN:
      target = std::min(focus + 1, d->Count() - 1);
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = d->Count() - 1;
      break;
    default:
      return;
  }
  // Scrolling comes first because SelectOnly notifies the parent, after which this reference may
  // no longer be valid.
  EnsureVisible(hwnd, *d, target);
  SelectOnly(hwnd, target);
}

}  // namespace

// The header keeps no columns of its own: it reads them from the list view that is its parent. It
// lies at the list's left edge, so a click's x can be compared directly with ColumnLeft.
LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetParent(hwnd);
  auto* d = list ? ControlAs<ListViewData>(list) : nullptr;
  switch (message) {
    case HDM_GETITEMCOUNT:
      return d ? static_cast<LRESULT>(d->columns.size()) : 0;
    case WM_LBUTTONDOWN: {
      if (!d || (StyleOf(list) & LVS_NOSORTHEADER)) return 0;
      int x = GET_X_LPARAM(lParam);
      for (int c = 0; static_cast<size_t>(c) < d->columns.size(); ++c) {
        if (x >= ColumnLeft(*d, c) && x < ColumnLeft(*d, c + 1)) {
          NMHEADERA nm{};
          nm.iItem = c;
          NotifyParent(hwnd, nm.hdr, HDN_ITEMCLICKA);
          // The search must end here, since the parent may have changed the columns or destroyed
          // the list while handling the click.
          break;
        }
      }
      return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

namespace {

// The answer of a message family's handler: empty when the family does not
// know the message, which then goes to DefWindowProcA.
using Handled = std::optional<LRESULT>;

LRESULT Create(HWND hwnd, ListViewData* d) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // Created without WS_VISIBLE; LayoutHeader shows it if the style calls for a header. Creating a
  // window sends messages, hence the data is fetched again before use.
  d->header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD, 0, 0, client.right, kHeaderHeight, hwnd, nullptr,
                              nullptr, nullptr);
  if ((d = ControlAs<ListViewData>(hwnd))) LayoutHeader(hwnd, *d);
  return 0;
}

LRESULT SetImageList(ListViewData& d, WPARAM which, LPARAM list) {
  if (which >= 3) return 0;
  HIMAGELIST old = d.images[which];
  d.images[which] = reinterpret_cast<HIMAGELIST>(list);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT GetItem(const ListViewData& d, LVITEMA* item) {
  // The row's own fields are returned whatever iSubItem says; only the text depends on the column.
  if (!item || !d.Valid(item->iItem)) return FALSE;
  const Row& r = d.rows[static_cast<size_t>(item->iItem)];
  if (item->mask & LVIF_TEXT) {
    int copied = 0;
    CopyOut(r.Text(item->iSubItem), item->pszText, item->cchTextMax, copied);
  }
  if (item->mask & LVIF_IMAGE) item->iImage = r.image;
  if (item->mask & LVIF_PARAM) item->lParam = r.data;
  if (item->mask & LVIF_STATE) item->state = r.state & item->stateMask;
  if (item->mask & LVIF_INDENT) item->iIndent = r.indent;
  return TRUE;
}

LRESULT SetItem(HWND hwnd, ListViewData& d, const LVITEMA* item) {
  if (!item || !d.Valid(item->iItem) || item->iSubItem < 0) return FALSE;
  Row& r = d.rows[static_cast<size_t>(item->iItem)];
  if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != reinterpret_cast<LPSTR>(-1))
    r.SetText(item->iSubItem, item->pszText);
  // Subitems have a text but no image, data, indent or state of their own, so the rest applies to
  // the item itself.
  if (item->iSubItem != 0) return TRUE;
  if (item->mask & LVIF_IMAGE) r.image = item->iImage;
  if (item->mask & LVIF_PARAM) r.data = item->lParam;
  if (item->mask & LVIF_INDENT) r.indent = item->iIndent;
  // Comes last because it notifies the parent, after which the row reference may dangle.
  if (item->mask & LVIF_STATE) return SetItemState(hwnd, item->iItem, item->state, item->stateMask);
  return TRUE;
}

LRESULT NextItem(const ListViewData& d, int start, UINT flags) {
  // Above and below return the direct neighbour or -1, without regard to its state.
  if (flags & LVNI_ABOVE) return d.Valid(start - 1) ? start - 1 : -1;
  if (flags & LVNI_BELOW) return d.Valid(start + 1) ? start + 1 : -1;
  // LVNI_SELECTED and LVNI_FOCUSED have the same values as the LVIS_* bits, so they can be
  // compared with a row's state. A row must have all bits asked for; with none, any row matches
  // and the next one is returned.
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  // The start itself is excluded and -1 starts at row 0. With rows 1 and 4 selected, starting from
  // -1 gives 1, from 1 gives 4, from 4 gives -1.
  for (int i = start < 0 ? 0 : start + 1; i < d.Count(); ++i)
    if ((d.rows[static_cast<size_t>(i)].state & want) == want) return i;
  return -1;
}

// LVM_GETITEMRECT and LVM_GETSUBITEMRECT: the rectangle's left names the
// part (LVIR_*), its top the subitem.
LRESULT ItemRect(HWND hwnd, const ListViewData& d, UINT message, int item, RECT* rect) {
  if (!rect || !d.Valid(item)) return FALSE;
  // Both inputs are read out before the rectangle is overwritten with the answer.
  int code = rect->left;
  int subItem = message == LVM_GETSUBITEMRECT ? rect->top : 0;
  // Rows above the first visible one get a y above the header's lower edge, possibly negative; the
  // result is not cut to the window.
  int y = HeaderHeight(hwnd) + (item - d.top) * kLineHeight;
  int left = ColumnLeft(d, 0), right = TotalWidth(d);
  // Subitem 0 with LVIR_BOUNDS means the whole row, so it keeps the span over all columns; other
  // requests narrow to one column.
  if (message == LVM_GETSUBITEMRECT && (subItem > 0 || code != LVIR_BOUNDS)) {
    if (static_cast<size_t>(subItem) >= d.columns.size()) return FALSE;
    left = ColumnLeft(d, subItem);
    right = ColumnLeft(d, subItem + 1);
  }
  bool icon = d.images[LVSIL_SMALL] && subItem == 0;
  // A cell without an icon gets a rectangle of zero width rather than a failure.
  if (code == LVIR_ICON) right = left + (icon ? kIconWidth : 0);
  if (code == LVIR_LABEL) {
    if (icon) left += kIconWidth;
    if (message == LVM_GETITEMRECT) right = ColumnLeft(d, 1);
  }
  *rect = RECT{left, y, right, y + kLineHeight};
  return TRUE;
}

LRESULT HitTestMessage(HWND hwnd, const ListViewData& d, LVHITTESTINFO* info) {
  if (!info) return -1;
  int sub = -1;
  info->iItem = HitTest(hwnd, d, info->pt, info->flags, sub);
  // A miss leaves sub at -1, but the caller gets 0; iItem and the flags tell whether anything was
  // hit.
  info->iSubItem = std::max(sub, 0);
  return info->iItem;
}

LRESULT GetItemText(const ListViewData& d, int row, LVITEMA* item) {
  if (!item || !d.Valid(row)) return 0;
  int copied = 0;
  CopyOut(d.rows[static_cast<size_t>(row)].Text(item->iSubItem), item->pszText, item->cchTextMax, copied);
  return copied;
}

LRESULT SetItemText(ListViewData& d, int row, const LVITEMA* item) {
  if (!item || !d.Valid(row) || item->iSubItem < 0) return FALSE;
  d.rows[static_cast<size_t>(row)].SetText(item->iSubItem, item->pszText ? item->pszText : "");
  return TRUE;
}

LRESULT SetExtendedStyle(ListViewData& d, WPARAM mask, LPARAM style) {
  DWORD old = d.exStyle;
  // A mask of 0 means that all bits are replaced. With old style 1, mask 0x20 and style 0x20 give
  // 0x21, while mask 0 gives 0x20. The old style is returned.
  DWORD bits = mask ? static_cast<DWORD>(mask) : 0xFFFFFFFFu;
  d.exStyle = (d.exStyle & ~bits) | (static_cast<DWORD>(style) & bits);
  return old;
}

// The items: their texts, images, data and states, and where they stand.
Handled ItemMessage(HWND hwnd, ListViewData* d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETITEMCOUNT:
      return d->Count();
    case LVM_GETITEMA:
      return GetItem(*d, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA:
      return SetItem(hwnd, *d, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA:
      return InsertItem(hwnd, *d, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      return DeleteItem(hwnd, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
      return DeleteAll(hwnd);
    case LVM_GETNEXTITEM:
      // The flags are the low word of lParam; wParam carries the start, where -1 is a valid value.
      return NextItem(*d, static_cast<int>(wParam), LOWORD(lParam));
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT:
      return ItemRect(hwnd, *d, message, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
      return HitTestMessage(hwnd, *d, reinterpret_cast<LVHITTESTINFO*>(lParam));
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item) return FALSE;
      return SetItemState(hwnd, static_cast<int>(wParam), item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE:
      return d->Valid(static_cast<int>(wParam)) ? (d->rows[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETITEMTEXTA:
      return GetItemText(*d, static_cast<int>(wParam), reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA:
      return SetItemText(*d, static_cast<int>(wParam), reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(d->rows.begin(), d->rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK:
      return d->mark;
    case LVM_SETSELECTIONMARK: {
      int old = d->mark;
      d->mark = static_cast<int>(lParam);
      return old;
    }
  }
  return std::nullopt;
}

LRESULT GetColumn(const ListViewData& d, size_t at, LVCOLUMNA* col) {
  if (!col || at >= d.columns.size()) return FALSE;
  const Column& c = d.columns[at];
  if (col->mask & LVCF_FMT) col->fmt = c.fmt;
  if (col->mask & LVCF_WIDTH) col->cx = c.width;
  if (col->mask & LVCF_SUBITEM) col->iSubItem = c.subItem;
  if (col->mask & LVCF_IMAGE) col->iImage = c.image;
  // Columns are not reordered here, so the display order equals the index.
  if (col->mask & LVCF_ORDER) col->iOrder = static_cast<int>(at);
  if (col->mask & LVCF_TEXT) {
    int copied = 0;
    CopyOut(c.text, col->pszText, col->cchTextMax, copied);
  }
  return TRUE;
}

// A new empty column at `at` (at most after the last), the rows' texts moved along.
size_t AddColumn(ListViewData& d, size_t at) {
  // Shifts the cells so that they stay under their columns: texts {a, b} with a new column 1
  // become {a, "", b}. Rows that end before the position need no entry, because Row::Text reads
  // missing cells as empty.
  at = std::min(at, d.columns.size());
  d.columns.insert(d.columns.begin() + static_cast<std::ptrdiff_t>(at), Column{});
  d.columns[at].subItem = static_cast<int>(at);
  for (Row& r : d.rows)
    if (r.texts.size() > at) r.texts.insert(r.texts.begin() + static_cast<std::ptrdiff_t>(at), std::string());
  return at;
}

// LVM_SETCOLUMNA and LVM_INSERTCOLUMNA.
LRESULT SetColumn(HWND hwnd, ListViewData& d, UINT message, size_t at, const LVCOLUMNA* col) {
  const bool insert = message == LVM_INSERTCOLUMNA;
  if (!col) return insert ? -1 : FALSE;
  if (insert) {
    at = AddColumn(d, at);
  } else if (at >= d.columns.size()) {
    return FALSE;
  }
  // Taken only after AddColumn, since inserting into the vector invalidates references to its
  // elements.
  Column& c = d.columns[at];
  if (col->mask & LVCF_FMT) c.fmt = col->fmt;
  // Negative widths ask for automatic sizing, either by the row texts alone or with the header
  // text as well.
  if (col->mask & LVCF_WIDTH) c.width = col->cx < 0 ? AutoWidth(hwnd, d, static_cast<int>(at), col->cx == LVSCW_AUTOSIZE_USEHEADER) : col->cx;
  if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
  if (col->mask & LVCF_SUBITEM) c.subItem = col->iSubItem;
  if (col->mask & LVCF_IMAGE) c.image = col->iImage;
  return insert ? static_cast<LRESULT>(at) : TRUE;
}

LRESULT DeleteColumn(ListViewData& d, size_t at) {
  if (at >= d.columns.size()) return FALSE;
  // The reverse of AddColumn: each row drops its text at the same position, or the later cells
  // would show under the wrong columns.
  d.columns.erase(d.columns.begin() + static_cast<std::ptrdiff_t>(at));
  for (Row& r : d.rows)
    if (r.texts.size() > at) r.texts.erase(r.texts.begin() + static_cast<std::ptrdiff_t>(at));
  return TRUE;
}

LRESULT SetColumnWidth(HWND hwnd, ListViewData& d, size_t at, LPARAM lParam) {
  if (at >= d.columns.size()) return FALSE;
  // The width is the low word and has to be sign-extended, or the negative sizing codes would be
  // lost: 0xFFFE becomes -2, LVSCW_AUTOSIZE_USEHEADER, and not 65534.
  int cx = static_cast<int>(static_cast<short>(LOWORD(lParam)));
  d.columns[at].width = cx < 0 ? AutoWidth(hwnd, d, static_cast<int>(at), cx == LVSCW_AUTOSIZE_USEHEADER) : cx;
  return TRUE;
}

// The columns, the header, the image lists, the view's scrolling and styles.
Handled ViewMessage(HWND hwnd, ListViewData* d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETIMAGELIST:
      return wParam < 3 ? reinterpret_cast<LRESULT>(d->images[wParam]) : 0;
    case LVM_SETIMAGELIST:
      return SetImageList(*d, wParam, lParam);
    case LVM_GETSTRINGWIDTHA:
      return lParam ? TextWidth(reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_ENSUREVISIBLE:
      if (!d->Valid(static_cast<int>(wParam))) return FALSE;
      EnsureVisible(hwnd, *d, static_cast<int>(wParam));
      return TRUE;
    case LVM_SCROLL:
      // TotalWidth has scrollX taken off, so adding it back gives the real width as the limit:
      // widths of 130 at scrollX 10 give 120 + 10 = 130.
      d->scrollX = std::clamp(d->scrollX + static_cast<int>(wParam), 0, std::max(0, TotalWidth(*d) + d->scrollX));
      // The distance comes in pixels but top counts rows, so less than one line height moves
      // nothing.
      d->top = std::clamp(d->top + static_cast<int>(lParam) / kLineHeight, 0, std::max(0, d->Count() - 1));
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      return TRUE;
    case LVM_GETCOLUMNA:
      return GetColumn(*d, static_cast<size_t>(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_SETCOLUMNA:
    case LVM_INSERTCOLUMNA:
      return SetColumn(hwnd, *d, message, static_cast<size_t>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
      return DeleteColumn(*d, static_cast<size_t>(wParam));
    case LVM_GETCOLUMNWIDTH:
      return static_cast<size_t>(wParam) < d->columns.size() ? d->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
      return SetColumnWidth(hwnd, *d, static_cast<size_t>(wParam), lParam);
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(d->header);
    case LVM_GETTOPINDEX:
      return d->top;
    case LVM_GETCOUNTPERPAGE:
      return PageRows(hwnd);
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
      return SetExtendedStyle(*d, wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return d->exStyle;
  }
  return std::nullopt;
}

LRESULT HeaderNotified(HWND hwnd, const ListViewData& d, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // Only clicks from the list's own header are passed on, as LVN_COLUMNCLICK with item -1 and the
  // column in iSubItem.
  if (header && header->hwndFrom == d.header && header->code == HDN_ITEMCLICKA) {
    int column = reinterpret_cast<NMHEADERA*>(lParam)->iItem;
    NotifyItem(hwnd, LVN_COLUMNCLICK, -1, column, 0, 0, 0, 0);
  }
  return 0;
}

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK and WM_RBUTTONDOWN. The parent may
// destroy the list while it hears of the press: the list's data is asked
// for again after each notification.
LRESULT ButtonDown(HWND hwnd, UINT message, LPARAM lParam) {
  // Taking the focus makes WM_SETFOCUS notify the parent, which is why the data is fetched after
  // this and not before.
  SetFocus(hwnd);
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  int sub = -1;
  int item = HitTest(hwnd, *d, p, flags, sub);
  bool right = message == WM_RBUTTONDOWN;
  // A right click on a row already selected leaves a multiple selection alone, so that a context
  // menu can act on all of it. A press on empty space passes -1 and clears the selection.
  if (!right || item < 0 || !(d->rows[static_cast<size_t>(item)].state & LVIS_SELECTED)) SelectOnly(hwnd, item);
  if (!(d = ControlAs<ListViewData>(hwnd))) return 0;
  if (message == WM_LBUTTONDBLCLK) NotifyActivate(hwnd, NM_DBLCLK, item, std::max(sub, 0), p);
  if ((d = ControlAs<ListViewData>(hwnd))) {
    (right ? d->rightDown : d->leftDown) = true;
    d->pressedItem = item;
    d->pressedSubItem = std::max(sub, 0);
  }
  return 0;
}

// WM_LBUTTONUP and WM_RBUTTONUP: a click on the item pressed; a right
// click the parent leaves alone asks for the context menu.
LRESULT ButtonUp(HWND hwnd, ListViewData& d, UINT message, LPARAM lParam) {
  bool right = message == WM_RBUTTONUP;
  // A release whose press did not reach this list is no click. The flag is cleared before the
  // notification, as the list may not outlive it.
  if (!(right ? d.rightDown : d.leftDown)) return 0;
  (right ? d.rightDown : d.leftDown) = false;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  NMITEMACTIVATE nm{};
  nm.iItem = d.pressedItem;
  nm.iSubItem = d.pressedSubItem;
  nm.ptAction = p;
  LRESULT handled = NotifyParent(hwnd, nm.hdr, right ? NM_RCLICK : NM_CLICK);
  if (right && !handled) {
    // The notification carries client coordinates but WM_CONTEXTMENU expects screen coordinates;
    // nm already holds its own copy of the point.
    ClientToScreen(hwnd, &p);
    SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
  }
  return 0;
}

LRESULT Scrolled(ListViewData& d, UINT message, WPARAM wParam) {
  if (message == WM_HSCROLL) {
    if (LOWORD(wParam) == SB_LINELEFT) d.scrollX = std::max(0, d.scrollX - kFontWidth);
    if (LOWORD(wParam) == SB_LINERIGHT) d.scrollX += kFontWidth;
    return 0;
  }
  if (LOWORD(wParam) == SB_LINEUP) d.top = std::max(0, d.top - 1);
  // Stops at the last row; the inner max keeps the limit at 0 when the list is empty.
  if (LOWORD(wParam) == SB_LINEDOWN) d.top = std::min(std::max(0, d.Count() - 1), d.top + 1);
  return 0;
}

// The window's own messages: creation, size, mouse, keys, focus, font.
Handled WindowMessage(HWND hwnd, ListViewData* d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return Create(hwnd, d);
    case WM_SIZE:
      LayoutHeader(hwnd, *d);
      return 0;
    case WM_NOTIFY:
      return HeaderNotified(hwnd, *d, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      return ButtonDown(hwnd, message, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      return ButtonUp(hwnd, *d, message, lParam);
    case WM_KEYDOWN:
      Keyboard(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return Scrolled(*d, message, wParam);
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
    case WM_DESTROY:
      // Gives the parent its deletion notices, and so the chance to release each item's data,
      // while the window can still send them.
      DeleteAll(hwnd);
      return 0;
  }
  return std::nullopt;
}

}  // namespace

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The data is attached at the window's first stage, so that WM_CREATE and later messages find
    // it; messages without it go to DefWindowProcA.
    SetControl(hwnd, std::make_unique<ListViewData>());
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  auto* d = ControlAs<ListViewData>(hwnd);
  if (!d) return DefWindowProcA(hwnd, message, wParam, lParam);
  // The families are asked in turn until one answers. An empty answer means that no handler ran
  // and the parent was not notified, so the same pointer can be passed to the next family. The
  // three need identical signatures to stand in one list.
  for (auto* family : {ItemMessage, ViewMessage, WindowMessage})
    if (const Handled answer = family(hwnd, d, message, wParam, lParam)) return *answer;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vorm::win::detail
