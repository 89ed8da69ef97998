// LimitCommandDialog: the window of the LIMIT editor. A tree of the sources
// in scope with their to-one relations (a "Self" leaf under each chooses
// the objects reached so far), the class of those objects or one of its
// subclasses, the LIMIT's name, and a condition part (the condition grid
// with its connector) that folds away with a check box. The dialog lays
// out and reads its controls; every decision is its owner's.
//
// OK refuses an empty name (kMsgEnterObjectsName) and an incomplete
// condition row (kMsgConditionRowIncomplete) and stays open when the owner
// does not accept.
#pragma once

#include "edit/condition/regiondialog.h"

inline constexpr UINT kLimitDialogTemplate = 429;
inline constexpr int kLimitConditionLabel = 1672;
inline constexpr int kLimitConnectorLabel = 1695;

class LimitCommandDialog : public VormRegionDialog {
 public:
  LimitCommandDialog(CWnd* parent, RegionDialogOwner* owner);
  ~LimitCommandDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Sets the condition check box and folds or unfolds the condition part.
  void showCondition(bool shown);
};
