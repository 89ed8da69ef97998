/*
 * Divides a window's client area into a grid of child windows. Creation fixes the number of rows
 * and columns, and each pane is then found by a child id computed from its position, with no pane
 * pointers stored. Ideal and minimum sizes are only recorded when set; RecalcLayout turns them
 * into current sizes and moves the panes. It runs by itself on a resize, so a caller that changes
 * sizes calls it to see them sooner.
 */
#include "platform/mfc/splitter.h"

#include <algorithm>

#include "platform/mfc/dc.h"
#include "platform/mfc/view.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
  // Ids leave 16 columns to a row, so a 17th column would collide with the next row's first pane.
  if (!parent || rows < 1 || columns < 1 || rows > 16 || columns > 16) return FALSE;
  rows_.assign(static_cast<size_t>(rows), Info{});
  columns_.assign(static_cast<size_t>(columns), Info{});
  RECT client{};
  parent->GetClientRect(&client);
  return CreateEx(0, AfxWndClass(), "", style | WS_CHILD, CRect(0, 0, client.right, client.bottom), parent, id);
}

// Row 2, column 3 gives AFX_IDW_PANE_FIRST + 35.
int CSplitterWnd::IdFromRowCol(int row, int column) const { return AFX_IDW_PANE_FIRST + row * 16 + column; }

CWnd* CSplitterWnd::GetPane(int row, int column) const { return GetDlgItem(IdFromRowCol(row, column)); }

BOOL CSplitterWnd::CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context) {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount() || !viewClass) return FALSE;
  // The cast gives null for a class without dynamic creation as well as for an object that is no
  // window.
  auto* view = dynamic_cast<CWnd*>(viewClass->CreateObject());
  if (!view) return FALSE;
  // The size is stored for the whole column and row, so the pane created last in each decides it.
  columns_[static_cast<size_t>(column)].ideal = initialSize.cx;
  rows_[static_cast<size_t>(row)].ideal = initialSize.cy;
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, initialSize.cx, initialSize.cy), this,
                    static_cast<UINT>(IdFromRowCol(row, column)), context))
    return FALSE;  // the view is gone with its window
  return TRUE;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= GetRowCount()) return;
  rows_[static_cast<size_t>(row)].ideal = ideal;
  rows_[static_cast<size_t>(row)].minimum = minimum;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
  if (column < 0 || column >= GetColumnCount()) return;
  columns_[static_cast<size_t>(column)].ideal = ideal;
  columns_[static_cast<size_t>(column)].minimum = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  if (row < 0 || row >= GetRowCount()) return;
  current = rows_[static_cast<size_t>(row)].current;
  minimum = rows_[static_cast<size_t>(row)].minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
  current = minimum = 0;
  if (column < 0 || column >= GetColumnCount()) return;
  current = columns_[static_cast<size_t>(column)].current;
  minimum = columns_[static_cast<size_t>(column)].minimum;
}

// The bars come off first, then each entry takes its ideal size from what remains. With space 300,
// gap 7 and ideals 100 and 50, left starts at 293: the first gets 100 and the last 193, its own
// ideal being ignored.
void CSplitterWnd::Layout(std::vector<Info>& infos, int space, int gap) {
  int left = space - gap * (static_cast<int>(infos.size()) - 1);
  for (size_t i = 0; i < infos.size(); ++i) {
    Info& info = infos[i];
    int size = i + 1 == infos.size() ? left : std::min(info.ideal, left);
    // A size of 0 takes nothing from left, so a first column with ideal 100 and minimum 120 leaves
    // all 293 to the last.
    if (size < info.minimum || size < 0) size = 0;  // too small to show
    info.current = size;
    left = std::max(left - size, 0);
  }
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  Layout(rows_, client.Height(), m_cySplitter);
  Layout(columns_, client.Width(), m_cxSplitter);
  int y = 0;
  for (int r = 0; r < GetRowCount(); ++r) {
    int x = 0;
    int h = rows_[static_cast<size_t>(r)].current;
    for (int c = 0; c < GetColumnCount(); ++c) {
      int w = columns_[static_cast<size_t>(c)].current;
      if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c))) ::MoveWindow(pane, x, y, w, h, TRUE);
      x += w + m_cxSplitter;
    }
    y += h + m_cySplitter;
  }
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Minimising leaves no client area, and a layout then would set the panes to size 0.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* wnd) {
  CWnd* pane = wnd ? wnd : GetPane(row, column);
  if (!pane) return;
  if (auto* view = dynamic_cast<CView*>(pane))
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(view);
  ::SetFocus(pane->m_hWnd);
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* column) {
  CFrameWnd* frame = GetParentFrame();
  CWnd* active = frame ? static_cast<CWnd*>(frame->GetActiveView()) : nullptr;
  // Falls back on the keyboard focus when the frame's active view is outside this splitter. Only a
  // pane itself matches below: focus in a control inside a pane gives null.
  if (!active || !IsChild(active)) active = CWnd::GetFocus();
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c)
      if (CWnd* pane = GetPane(r, c); pane && active && pane->m_hWnd == active->m_hWnd) {
        if (row) *row = r;
        if (column) *column = c;
        return pane;
      }
  return nullptr;
}

void CSplitterWnd::OnDrawSplitter(CDC*, ESplitType, const CRect&) {}
void CSplitterWnd::OnInvertTracker(const CRect&) {}
void CSplitterWnd::DrawAllSplitBars(CDC*, int, int) {}
