// Binding the commands that enclose a point of a template: `VormContext`,
// the base of the objects that do it, and `BindingContext`, the generator's
// kind. The context holds the stack of source bindings (one per enclosing
// OPEN, REPEAT, LINK or LIMIT: the command and its current object) against
// which every command expression is evaluated. Establishing a command is
// also the generator's data check: commands that do not read, or LINK texts
// that name no object, become markers in the observer's error report.
//
// Failure: parse and evaluation failures come back in status arguments and
// markers, never thrown; the context status says why an element cannot be
// bound (kStatusNotAvailable with kMsgRepeatWithoutLink, kStatusValueNotBound,
// kStatusInvalidCommandContext; see the .cpp).
#pragma once

#include "commands/source.h"
#include "document/elementhandle.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/generatorseams.h"

namespace vorm::generator {

class VormContext {
 public:
  VormContext() = default;
  explicit VormContext(ErrorReport* observer) : observer_(observer) {}
  VormContext(const VormContext&) = default;
  VormContext& operator=(const VormContext&) = default;
  virtual ~VormContext() = default;

  // Kinds: 0 OPEN, 1 REPEAT under a LINK, 2 the innermost MASTER (in
  // REPEAT form), 3 LIMIT. True when the element cannot be bound.
  virtual bool establish(int kind, const VormString& commandText, const VormString& linkText,
                         const VormElement& element) = 0;
  // Tells the observer and the log that binding around the element failed.
  virtual void reportContextError(const VormStatus& status, const VormElement& element);

  const VormStatus& contextStatus() const { return status_; }
  ErrorReport* observer() const { return observer_; }

 protected:
  VormStatus status_;
  ErrorReport* observer_ = nullptr;
};

class BindingContext : public VormContext {
 public:
  BindingContext() = default;
  explicit BindingContext(ErrorReport* observer) : VormContext(observer) {}
  BindingContext(const BindingContext&) = default;
  BindingContext& operator=(const BindingContext&) = default;

  int push(const SourceBinding& binding);
  void pop(int count);
  const BindingStack& bindings() const { return bindings_; }
  int depth() const { return static_cast<int>(bindings_.Depth()); }

  bool establish(int kind, const VormString& commandText, const VormString& linkText,
                 const VormElement& element) override;
  // Parses, evaluates and pushes an OPEN: 1 bound, 0 failed.
  int bindConnector(const VormString& text, const VormElement& element, VormStatus& status);
  // The same, keeping the object in the entry (reuse: take the one kept).
  bool bindConnectorForCommand(const VormString& text, AnnotationCommand& entry, bool reuse, VormStatus& status);
  // Binds every command that encloses the element; the list holds the
  // commands before it. Answers the first walk error, else the context status.
  VormStatus bindEnclosingCommands(VormStatus& status, const VormElement& element, AnnotationCommandList& list);
  // Binds the commands before the cursor around the element.
  VormStatus bindAtCursor(const VormElement& element);

 private:
  void mark(const VormStatus& status, const VormString& text, const VormElement& element);

  BindingStack bindings_;
};

}  // namespace vorm::generator
