// The kinds of the command builder's items and commands, shared by the comment
// editor, the tree model and the tree view. The tree view picks its images by
// them.
#pragma once

namespace vorm::builder {

enum CommandItemType {
  kItemOpen = 0,
  kItemDisplay = 1,
  kItemRepeat = 3,
  kItemRepeatEnd = 4,
  kItemMasterStart = 5,
  kItemMasterEnd = 6,
  kItemLimit = 7,
  kItemLimitEnd = 8,
  kItemOmit = 9,
  kItemOtherwise = 10,
};

}  // namespace vorm::builder
