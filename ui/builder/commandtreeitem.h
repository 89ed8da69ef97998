// One item of the command builder's tree: a template command as the tree
// shows it, with its readable text, its kind, the command-list entry it
// stands for, the tree item that shows it and its marks. Items belong to the
// tree model; the tree view points at them from its items' data.
#pragma once

#include "base/vormstring.h"
#include "platform/win/commctrl.h"

class AnnotationCommand;

namespace vorm::builder {

struct CommandTreeItem {
  VormString text;
  int type = 0;
  AnnotationCommand* command = nullptr;
  HTREEITEM treeHandle = nullptr;
  bool invalid = false;
  bool expanded = false;
  bool removed = false;

  // Builds the command of the entry's tag from its stored text against the
  // loaded schema; `invalid` tells whether that failed, and is answered.
  bool testText();
};

// True when the stored text builds the command of its tag without error.
bool CommandTextBuilds(const AnnotationCommand& command);
// The name the command defines (OPEN, REPEAT, LIMIT), "" when it does not
// build or defines none.
VormString OwnName(const AnnotationCommand& command);

}  // namespace vorm::builder
