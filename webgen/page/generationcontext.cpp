// The bindings of one page generation (see generationcontext.h).
#include "webgen/page/generationcontext.h"

#include "commands/connector.h"

namespace vorm::webgen {

int GenerationContext::pushBinding(const SourceBinding& binding) {
  bindings_.Push(binding);
  return 1;
}

// A count larger than the depth empties the stack and stops there: with two bindings,
// popBindings(3) pops twice.
void GenerationContext::popBindings(int count) {
  for (int i = 0; i < count && !bindings_.IsEmpty(); ++i) bindings_.Pop();
}

// The command is evaluated before its own binding is pushed, so it sees only the enclosing ones.
// The result can go straight to popBindings, since 0 pops nothing.
int GenerationContext::openConnector(const VormString& text, VormStatus& status) {
  Connector connector(status, text);
  if (!status.isOk()) return 0;
  const VormObjectSet objects = connector.evaluate(status, bindings_, false);
  if (!status.isOk()) return 0;
  const VormObject object = objects.Length() > 0 ? *objects.ItemAt(0) : VormObject::undefinedObject();
  return pushBinding(SourceBinding(connector, object, 0));
}

}  // namespace vorm::webgen
