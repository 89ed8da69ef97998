// VormConditionDialog: the base of the LIMIT and REPEAT dialogs, which both
// let the user write a condition in a VormConditionGrid (control 1666)
// joined by a connector (drop-down 1686, AND or OR). The predicate editor
// reads and fills the condition part only through the operations here, so
// the two dialogs share them: the grid, the connector and the grid's two
// trees (attribute tree 1682, value tree 1683) live in this base, and the
// grid's messages about them reach the predicate editor the owner hands in.
//
// The tree operations do nothing and answer 0 until initConditions has run.
#pragma once

#include <vector>

#include "edit/condition/conditiongrid.h"
#include "platform/mfc/controls.h"
#include "ui/dialogs/vormdialog.h"

class VormPathTree;
class VormPredicateEditor;

inline constexpr int kConditionGridId = 1666;
inline constexpr int kConnectorCombo = 1686;
inline constexpr const char* kConnectorAnd = "AND";
inline constexpr const char* kConnectorOr = "OR";

// The text of a drop-down list's chosen entry; empty without one.
VormString SelectedComboText(const CComboBox& combo);

class VormConditionDialog : public VormDialog {
 public:
  VormConditionDialog(UINT templateId, CWnd* parent);
  ~VormConditionDialog() override;

  void setPredicateEditor(VormPredicateEditor* editor) { predicates_ = editor; }
  VormConditionGrid& conditionGrid() { return grid_; }

  void initConditions();
  void resetConditions();
  void clearConditions();
  void autoSizeConditions();
  void selectCondition(int row);
  int getConditionAt(int index, VormString& attribute, VormString& op, VormString& value, bool& prompted);
  void setConditionAt(int index, const VormString& attribute, const VormString& op, const VormString& value,
                      bool prompted, int rowMode);
  bool currentOperatorIsIs();
  bool selectConnector(const VormString& text);
  VormString getConnector();

  // Tree 0 is the attribute tree, 1 the value tree.
  void clearTree(int tree);
  HTREEITEM addTreeItem(int tree, HTREEITEM parent, const VormString& text, bool isBranch);
  bool treePath(int tree, HTREEITEM item, std::vector<VormString>& names);
  void selectTreeItem(int tree, HTREEITEM item);
  VormString treeItemText(int tree, HTREEITEM item);

  void OnLButtonDown(UINT flags, CPoint point) override;

 protected:
  // Binds the grid and the connector; from the derived OnInitDialog.
  void bindConditionControls();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  VormPathTree* tree(int which) const;

  VormConditionGrid grid_;
  CComboBox connector_;
  VormPathTree* attributeTree_ = nullptr;
  VormPathTree* valueTree_ = nullptr;
  VormPredicateEditor* predicates_ = nullptr;
};
