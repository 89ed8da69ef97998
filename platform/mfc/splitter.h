// CSplitterWnd: a static splitter, a window divided into rows and columns of
// panes (views, or further splitters) separated by splitter bars. Each row
// and column has an ideal and a minimum size: the panes get their ideal
// sizes in order and the last one what is left; a pane smaller than its
// minimum is hidden (size 0). Nothing is drawn; the drawing operations are
// kept for classes that change how the bars would look.
#pragma once

#include <vector>

#include "platform/mfc/frame.h"

class CDC;

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

  CSplitterWnd();
  BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  // Makes the pane's view from its runtime class; the size is its ideal size.
  virtual BOOL CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);
  CWnd* GetPane(int row, int column) const;
  int IdFromRowCol(int row, int column) const;
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  void SetRowInfo(int row, int ideal, int minimum);
  void SetColumnInfo(int column, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;
  void GetColumnInfo(int column, int& current, int& minimum) const;
  virtual void RecalcLayout();
  virtual void SetActivePane(int row, int column, CWnd* wnd = nullptr);
  virtual CWnd* GetActivePane(int* row = nullptr, int* column = nullptr);

  virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
  virtual void OnInvertTracker(const CRect& rect);
  virtual void DrawAllSplitBars(CDC* dc, int insideWidth, int insideHeight);

  void OnSize(UINT type, int cx, int cy) override;

 protected:
  int m_cxSplitter = 7;  // the width of a bar between columns
  int m_cySplitter = 7;  // and between rows

 private:
  struct Info {
    int ideal = 0;
    int minimum = 0;
    int current = 0;
  };
  void Layout(std::vector<Info>& infos, int space, int gap);

  std::vector<Info> rows_;
  std::vector<Info> columns_;
};
