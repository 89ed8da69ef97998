// FlatSplitterWnd: flat pane borders, etched bars.
#include "ui/commandbuilder/flatsplitter.h"

#include "platform/mfc/dc.h"

namespace vorm::commandbuilder {

namespace {

// Paints a splitter in the system button colours. One override paints a single border, box or bar
// by its kind; the other lets the base class paint the bars, then lays edge lines over them at
// offsets summed from the pane sizes. With no device context, both mark an area for repaint and
// draw nothing of their own.
COLORREF Colour(int index) { return static_cast<COLORREF>(::GetSysColor(index)); }

void Shrink(CRect& rect) { rect.DeflateRect(1, 1); }

// The caller's rectangle comes back one pixel smaller on each side, because the ring is drawn
// first and only the inside is filled.
void RaisedBox(CDC& dc, CRect& rect) {
  dc.Draw3dRect(&rect, Colour(COLOR_BTNHIGHLIGHT), Colour(COLOR_BTNSHADOW));
  Shrink(rect);
  dc.FillSolidRect(&rect, Colour(COLOR_BTNFACE));
}

}  // namespace

void FlatSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (dc == nullptr) {
    InvalidateRect(&rect, FALSE);
    return;
  }
  CRect r = rect;
  switch (type) {
    case splitBorder:
      // Two rings in the face colour: the border does not show.
      dc->Draw3dRect(&r, Colour(COLOR_BTNFACE), Colour(COLOR_BTNFACE));
      Shrink(r);
      dc->Draw3dRect(&r, Colour(COLOR_BTNFACE), Colour(COLOR_BTNFACE));
      return;
    case splitBox:
      // A 10 by 10 box gets its outer ring at 0 to 10, the raised ring at 1 to 9 and the fill from
      // 2 to 8.
      dc->Draw3dRect(&r, Colour(COLOR_BTNFACE), Colour(COLOR_WINDOWFRAME));
      Shrink(r);
      RaisedBox(*dc, r);
      return;
    case splitBar:
      dc->FillSolidRect(&r, Colour(COLOR_BTNFACE));
      return;
    case splitIntersection:
      dc->FillSolidRect(&r, Colour(COLOR_BTNFACE));
      return;
  }
}

void FlatSplitterWnd::DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight) {
  CSplitterWnd::DrawAllSplitBars(dc, insideWidth, insideHeight);
  CRect client;
  GetClientRect(&client);
  if (dc == nullptr) {
    InvalidateRect(&client, FALSE);
    return;
  }
  int x = 0;
  // Bars lie between panes, so the last column has none: columns of 100, 50 and 30 with bars 7
  // wide give bars at 100 and 157.
  for (int column = 0; column + 1 < GetColumnCount(); ++column) {
    int current = 0, minimum = 0;
    GetColumnInfo(column, current, minimum);
    x += current;
    // Once a bar would start at or past the inner width, those after it would too.
    if (x >= insideWidth) break;
    CRect bar(x, client.top, x + m_cxSplitter, client.bottom);
    dc->DrawEdge(&bar, EDGE_RAISED, BF_LEFT);
    x += m_cxSplitter;
  }
  int y = 0;
  for (int row = 0; row + 1 < GetRowCount(); ++row) {
    int current = 0, minimum = 0;
    GetRowInfo(row, current, minimum);
    y += current;
    if (y >= insideHeight) break;
    CRect bar(client.left, y, client.right, y + m_cySplitter);
    dc->DrawEdge(&bar, EDGE_ETCHED, BF_TOP);
    y += m_cySplitter;
  }
  CRect edges = client;
  dc->DrawEdge(&edges, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
}

}  // namespace vorm::commandbuilder
