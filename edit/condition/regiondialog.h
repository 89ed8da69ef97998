// VormRegionDialog: what the LIMIT and REPEAT dialogs share besides the
// condition part: the tree of sources and relation paths (1663), the class
// choice (1664), the name of the objects (1665) and the check box that
// shows the condition part (1657). The dialog presents and reads; the
// decisions are its owner's (RegionDialogOwner), told of every event.
// OK is enabled only while a leaf of the tree is selected.
#pragma once

#include <vector>

#include "edit/condition/conditiondialog.h"
#include "edit/controls/pathtree.h"

inline constexpr int kRegionSourceTree = 1663;
inline constexpr int kRegionClassCombo = 1664;
inline constexpr int kRegionNameEdit = 1665;
inline constexpr int kRegionConditionCheck = 1657;

class RegionDialogOwner {
 public:
  virtual ~RegionDialogOwner() = default;
  virtual void initDialog() = 0;
  // A branch of the source tree opens without children yet.
  virtual void onExpand(HTREEITEM item) = 0;
  virtual void onSelectLeaf(HTREEITEM item) = 0;
  virtual void onClassChosen() = 0;
  // OK with a name and complete rows; the owner sets the close flag.
  virtual void apply() = 0;
  virtual void showHelp() = 0;
};

class VormRegionDialog : public VormConditionDialog {
 public:
  VormRegionDialog(UINT templateId, CWnd* parent, RegionDialogOwner* owner);
  ~VormRegionDialog() override;

  VormPathTree& sourceTree() { return tree_; }
  // The names from the item's top-level ancestor down, without the ancestor.
  std::vector<VormString> namesBelowTop(HTREEITEM item) const;
  VormString topText(HTREEITEM item) const;
  // Expands the top-level item with that text (the first for an empty
  // text) and selects its first child; false when there is none.
  bool openSource(const VormString& text);

  void clearClasses();
  void addClass(const VormString& alias);
  void selectClass(const VormString& alias);
  VormString chosenClass();
  VormString name();
  void setName(const VormString& text);
  bool conditionShown() const;
  void setCloseFlag(bool close) { close_ = close; }
  void endAsCancelled() { EndDialog(IDCANCEL); }

 protected:
  // From the derived dialog's OnInitDialog, after binding its controls.
  void bindRegionControls();
  // The common start of OK: an open cell editor is finished (OK ends
  // there), an empty name is refused, an incomplete row is selected and
  // reported. With `hiddenRowsToo` false the rows are checked only while the
  // condition part is shown. True when the owner may apply.
  bool checkBeforeApply(bool hiddenRowsToo);
  void onTreeSelection();
  void onTreeExpanding();

  RegionDialogOwner* owner_;
  bool close_ = false;

 private:
  VormPathTree tree_;
  CComboBox classes_;
};
