// VormConditionGrid: the grid of the LIMIT and REPEAT dialogs in which the
// user writes a condition, one comparison per row: an attribute path
// (picked in a tree), an operator (from a list), a value (an attribute path
// from a tree or a typed literal between double quotes) and, unless the
// setting HelmswayApplication is "true", a prompt mark "x" that leaves the
// value to be asked for when the document is generated. Condition i is row
// count - 1 - i: conditions are numbered from the bottom row up.
//
// Tells the dialog: kGridMsgLeafSelected and kGridMsgBranchOpening from its
// trees, kGridMsgEditing from the base grid and kGridMsgOperatorChosen when
// the operator list closes with a choice. Refusals of a click are information boxes; rows
// that are not complete are the caller's to report (firstInvalidRow).
#pragma once

#include "edit/condition/rowgrid.h"

class VormPathTree;

inline constexpr UINT kGridMsgOperatorChosen = 1054;  // wParam the row

// Control ids of the grid's editors.
inline constexpr int kConditionAttributeTree = 1682;
inline constexpr int kConditionValueTree = 1683;
inline constexpr int kConditionOperatorList = 1684;
inline constexpr int kConditionLiteralEdit = 1687;

// Columns.
inline constexpr int kConditionAttributeColumn = 0;
inline constexpr int kConditionOperatorColumn = 1;
inline constexpr int kConditionValueColumn = 2;
inline constexpr int kConditionPromptColumn = 3;

// The operator texts, in the order the list offers them, and the mark of a
// prompted row.
extern const char* const kConditionOperators[9];
inline constexpr const char* kOperatorIs = "IS";
inline constexpr const char* kOperatorEqual = "=";
inline constexpr const char* kPromptMark = "x";

class VormConditionGrid : public VormRowGrid {
 public:
  VormConditionGrid();
  ~VormConditionGrid() override;

  void setupColumns() override;
  void beginEdit(int row, int column) override;
  bool isPlaceholderRow(int row) override;
  bool validateRow(int row, bool checkPaths) override;

  // -1 beyond the last condition or when the top row is a placeholder.
  int getCondition(int index, VormString& attribute, VormString& op, VormString& value, bool& prompted);
  // A negative index inserts a placeholder row (see rowgrid.h); from 0 a
  // row with these texts at that index.
  void setCondition(int index, const VormString& attribute, const VormString& op, const VormString& value,
                    bool prompted, int rowMode);
  // Ends an open edit; true when one was open (a typed literal is taken).
  bool finishOpenEdit();
  bool isOperatorIs();
  bool hasPromptColumn() const { return promptColumn_; }
  VormPathTree* attributeTree() const;
  VormPathTree* valueTree() const;

  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void writePlaceholder(int row, int rowMode) override;

 private:
  bool isPrompted(int row) const;
  // The click rules of the operator, value and prompt columns; false when
  // the click goes no further.
  bool allowClick(int row, int column);
  void offerIs(bool offered);
  // Takes the operator the open list shows and tells the dialog.
  void takeOperator();

  bool promptColumn_ = true;
};
