// VormRowGrid: the common part of the condition grid and the sort-key grid,
// grids of rows that always keep one placeholder row ("Click here to add")
// at the bottom for the next entry. It inserts and removes placeholder
// rows, finds the first row that is not complete, and offers the row menu
// (insert a row, delete a row). What a placeholder row holds and when a row
// is valid are the derived grid's.
//
// Nothing here fails: an invalid row is reported to the caller, which
// decides what to tell the user.
#pragma once

#include "edit/controls/gridctrl.h"

// Where a placeholder row goes (the negative indexes of setCondition and
// setKey): after the last row, at the top, after or at the current row.
inline constexpr int kPlaceholderAtEnd = -4;
inline constexpr int kPlaceholderAtTop = -3;
inline constexpr int kPlaceholderAfterCurrent = -2;
inline constexpr int kPlaceholderAtCurrent = -1;

// The commands of the row menu.
inline constexpr UINT kRowMenuInsert = 4000;
inline constexpr UINT kRowMenuDelete = 4001;

class VormRowGrid : public VormGridCtrl {
 public:
  // Appends a placeholder row when the grid is empty or its last row is
  // not one.
  void afterEdit() override;
  virtual bool validateRow(int row, bool checkPaths) = 0;
  // The first row in [from, to) that is not valid; `to` 0 means every row.
  int firstInvalidRow(int from, int to, bool checkPaths);
  void removePlaceholderRows();
  // A placeholder row at a position of the kinds above; selected when
  // every row was valid before.
  void insertPlaceholder(int where, int rowMode);

  void OnContextMenu(CWnd* wnd, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // Fills the cells of a new placeholder row (inserted by writing column 0).
  virtual void writePlaceholder(int row, int rowMode) = 0;
  // Whether every row passes validateRow without path checks.
  bool allRowsValid();
};
