// VormReplicatorDialog: the window of the REPEAT editor. The tree of the
// sources in scope with their relations (to-one relations as branches,
// to-many relations as the leaves to repeat over), the class of the
// repeated objects or a subclass, their name, the nested form, and a
// lower part that folds away with a check box: the condition grid with its
// connector, the sort-key grid with the unique check box, and the summary
// of the recursion step of a chained REPEAT with the button that adds or
// changes it. While the recursion step is edited the same controls show the
// step: OK accepts it, Cancel goes back to the REPEAT and button 10 removes
// the step. The dialog lays out and reads its controls; every decision is
// its owner's.
//
// OK refuses an empty name (kMsgEnterObjectsName), an incomplete condition
// row (kMsgConditionRowIncomplete) and a sort key that does not lead to an
// attribute (kMsgSortKeyRowInvalid), and stays open when the owner does
// not accept.
#pragma once

#include "edit/condition/regiondialog.h"
#include "edit/repeat/orderinggrid.h"

inline constexpr UINT kRepeatDialogTemplate = 427;
inline constexpr int kRepeatNestedCheck = 1710;
inline constexpr int kRepeatSortGrid = 1669;
inline constexpr int kRepeatUniqueCheck = 1680;
inline constexpr int kRepeatRecursionSummary = 1731;
inline constexpr int kRepeatRecursionButton = 1042;
inline constexpr int kRepeatConditionLabel = 1672;
inline constexpr int kRepeatConnectorLabel = 1695;
inline constexpr int kRepeatSortLabel = 1673;
inline constexpr int kRepeatPrompt = 1732;

inline constexpr int kRepeatRemoveRecursion = 10;
inline constexpr int kRepeatRecursionLabel = 1647;
inline constexpr int kRepeatRecursionNote = 1733;

// What the sort-key grid reports, and the editing of the recursion step,
// for the REPEAT editor.
class OrderingOwner {
 public:
  virtual ~OrderingOwner() = default;
  virtual void refillSortTree() = 0;
  virtual void onSortTreeExpanding(HTREEITEM item) = 0;
  // The dialog turns to the recursion step only when this answers true.
  virtual bool enterRecursion() = 0;
  // The dialog turns back to the REPEAT only when this answers true.
  virtual bool acceptRecursion() = 0;
  virtual void cancelRecursion() = 0;
  virtual void removeRecursion() = 0;
};

class VormReplicatorDialog : public VormRegionDialog {
 public:
  VormReplicatorDialog(CWnd* parent, RegionDialogOwner* owner, OrderingOwner* ordering);
  ~VormReplicatorDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  VormOrderingGrid& sortGrid() { return sortGrid_; }
  // Sets up the sort-key grid afresh, emptied.
  void resetSortKeys();
  // Sets the lower part's check box and folds or unfolds it.
  void showSections(bool shown);
  bool nested() const { return IsDlgButtonChecked(kRepeatNestedCheck) == BST_CHECKED; }
  void setNested(bool on) { CheckDlgButton(kRepeatNestedCheck, on ? BST_CHECKED : BST_UNCHECKED); }
  bool unique() const { return IsDlgButtonChecked(kRepeatUniqueCheck) == BST_CHECKED; }
  void setUnique(bool on) { CheckDlgButton(kRepeatUniqueCheck, on ? BST_CHECKED : BST_UNCHECKED); }
  void setRecursionSummary(const VormString& text);
  bool recursionMode() const { return recursionMode_; }
  void OnCancel() override;
  // Help puts an enlarged grid back first.
  void refreezeWordWindow() override;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // Incomplete condition rows and sort keys that lead to no attribute are
  // selected and reported; false then. Otherwise their placeholder rows go.
  bool validateGrids();
  // The dialog edits the recursion step (on) or the REPEAT again (off):
  // what belongs to the REPEAT alone is hidden meanwhile, OK accepts the
  // step and Cancel goes back to the REPEAT.
  void setRecursionMode(bool on);
  void onRecursionButton();
  // While a cell of one grid is edited, that grid takes the room of the
  // other (and of its labels); they come back when the edit ends.
  void enlargeConditionGrid(bool editing);
  void enlargeOrderingGrid(bool editing);
  // Puts an enlarged grid back, as before OK, Cancel, Help or the recursion.
  void restoreGrids();

  OrderingOwner* ordering_;
  VormOrderingGrid sortGrid_;
  bool recursionMode_ = false;
  bool conditionEnlarged_ = false;
  bool orderingEnlarged_ = false;
  int conditionBottom_ = 0;  // the condition grid's own bottom while enlarged
  int orderingRise_ = 0;     // how far the sort-key part moved up while enlarged
};
