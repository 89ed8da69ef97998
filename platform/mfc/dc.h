// Device contexts for the drawing code of windows. Nothing is painted here:
// the drawing calls are accepted and do nothing, so window classes keep their
// drawing code without a screen behind it.
#pragma once

#include "platform/mfc/types.h"

#define PS_SOLID 0
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

class CWnd;

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) : style_(style), width_(width), color_(color) {}
  BOOL CreatePen(int style, int width, COLORREF color);

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = 0;
};

class CDC {
 public:
  virtual ~CDC() = default;
  HDC m_hDC = nullptr;
  HDC GetSafeHdc() const { return m_hDC; }

  CPen* SelectObject(CPen* pen);
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);

 private:
  CPen* pen_ = nullptr;
  CPoint position_;
};

// The device context of a window's client area.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd) {}
};
