// VormOrderingGrid: the sort-key grid of the REPEAT dialog, one key per
// row from the top: the attribute path (picked in tree 1685: to-one
// relations, then the attribute), and three toggles: text order (off:
// numeric), reverse, fold case. A new row starts as text order,
// ascending, case folded.
//
// Tells the dialog as the condition grid does (kGridMsgLeafSelected and
// kGridMsgBranchOpening with tree 1685, kGridMsgEditing). Rows that do not
// lead to an attribute are reported by firstInvalidRow, not here.
#pragma once

#include "edit/condition/rowgrid.h"

class VormPathTree;

inline constexpr int kSortKeyTree = 1685;
inline constexpr int kSortAttributeColumn = 0;
inline constexpr int kSortTextOrderColumn = 1;
inline constexpr int kSortReverseColumn = 2;
inline constexpr int kSortFoldCaseColumn = 3;

class VormOrderingGrid : public VormRowGrid {
 public:
  void setupColumns() override;
  bool isPlaceholderRow(int row) override;
  bool validateRow(int row, bool checkPaths) override;
  // A placeholder row at the bottom when there is none; when there is one
  // and every row is complete, the last row is selected.
  void afterEdit() override;

  // -1 beyond the last row or when row 0 is a placeholder.
  int getKey(int index, VormString& attribute, bool& textOrder, bool& reverse, bool& foldCase);
  // A negative index inserts a placeholder row (see rowgrid.h).
  void setKey(int index, const VormString& attribute, bool textOrder, bool reverse, bool foldCase);
  VormPathTree* tree() const;

 protected:
  void writePlaceholder(int row, int rowMode) override;

 private:
  bool isOn(int row, int column) const;
  VormString toggleText(int column, bool on) const;
};
