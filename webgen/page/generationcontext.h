// The bindings of one page generation: a stack of source bindings, each an
// enclosing OPEN, REPEAT or LIMIT command with its current object, against
// which every command in the page is evaluated.
//
// Failure: openConnector reports a command that does not parse or
// evaluate in its status and pushes nothing.
#pragma once

#include "commands/source.h"

namespace vorm::webgen {

class GenerationContext {
 public:
  // Pushes one binding; answers 1, the number pushed.
  int pushBinding(const SourceBinding& binding);
  // Removes the last `count` bindings (nothing for a count below 1).
  void popBindings(int count);
  // Binds an OPEN command to the first object it opens (the undefined
  // object when it opens none): 1 pushed, or 0 when the status failed.
  int openConnector(const VormString& text, VormStatus& status);

  const BindingStack& bindings() const { return bindings_; }
  int depth() const { return static_cast<int>(bindings_.Depth()); }

 private:
  BindingStack bindings_;
};

}  // namespace vorm::webgen
