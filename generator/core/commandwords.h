// A command of the template in the words its writer sees it in ("DISPLAY
// part.Name", "LIMIT steel to FileRecord along part where ..."), for the
// messages that say which command failed: never its stored form.
#pragma once

#include "base/vormstring.h"
#include "generator/core/annotationcommand.h"

namespace vorm::generator {

// The command as the template shows it; its stored text only for a kind
// that has no words of its own (a LINK, a MASTER).
VormString CommandWords(const AnnotationCommand& entry);

// `message` (a sentence of its own) with the command it is about: the
// sentence's full stop gives way to the command in parentheses, so that a
// reason can follow after a colon.
VormString WithCommandWords(const VormString& message, const AnnotationCommand& entry);

}  // namespace vorm::generator
