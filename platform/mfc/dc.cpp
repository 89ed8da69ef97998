/*
 * Remembers the selected pen and the current point, handing back the previous one on a change; the
 * other calls store nothing.
 */
#include "platform/mfc/dc.h"

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  style_ = style;
  width_ = width;
  color_ = color;
  return TRUE;
}

// The first call returns null, as no pen is selected at the start.
CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = pen_;
  pen_ = pen;
  return old;
}

CPoint CDC::MoveTo(int x, int y) {
  CPoint old = position_;
  position_ = CPoint(x, y);
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  position_ = CPoint(x, y);
  return TRUE;
}

void CDC::FillSolidRect(LPCRECT, COLORREF) {}
void CDC::FillSolidRect(int, int, int, int, COLORREF) {}
void CDC::Draw3dRect(LPCRECT, COLORREF, COLORREF) {}
void CDC::Draw3dRect(int, int, int, int, COLORREF, COLORREF) {}
BOOL CDC::DrawEdge(LPRECT, UINT, UINT) { return TRUE; }
