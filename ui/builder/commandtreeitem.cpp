// Building an item's command to mark it, and reading the name it defines.
#include "ui/builder/commandtreeitem.h"

#include "base/status.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "generator/core/annotationcommand.h"

namespace vorm::builder {

// Tries a command's stored text on the constructor its tag selects and reads the outcome from the
// status; the built object is thrown away when validity is all that counts, and asked for its name
// otherwise.
bool CommandTextBuilds(const AnnotationCommand& command) {
  const VormString text = command.textString();
  VormStatus status;
  if (command.isDisplay()) Field field(status, text);
  else if (command.isOpen()) Connector open(status, text);
  else if (command.isRepeat()) Replicator repeat(status, text);
  else if (command.isLimit()) Stipulator limit(status, text);
  else return false;
  return status.isOk();
}

VormString OwnName(const AnnotationCommand& command) {
  const VormString text = command.textString();
  VormStatus status;
  VormString name;
  if (command.isOpen()) name = Connector(status, text).getName();
  else if (command.isRepeat()) name = Replicator(status, text).getName();
  else if (command.isLimit()) name = Stipulator(status, text).Source::getName();
  // A DISPLAY enters no branch, so its answer is empty whatever the status says.
  return status.isOk() ? name : VormString();
}

bool CommandTreeItem::testText() {
  // The null test comes first, as the build needs a command to read.
  invalid = command == nullptr || !CommandTextBuilds(*command);
  return invalid;
}

}  // namespace vorm::builder
