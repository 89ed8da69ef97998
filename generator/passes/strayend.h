// A template whose command list ended early, at an END mark that closes no
// region of its own: the passes that rewrite the template's commands read
// no command after that mark, so they refuse such a template as a run does.
#pragma once

#include "base/status.h"
#include "base/vormstring.h"
#include "generator/core/annotationcommandlist.h"

namespace vorm::generator {

// Where a list that ended early is at fault, and why.
struct StrayEndFault {
  const AnnotationCommand* at = nullptr;  // null: the list holds every command
  VormString text;                        // the message, with the command's words and place
};

// The region left without its end where the END closes an outer one (its
// start is marked), else the END without its start (the END is marked):
// the message of its kind, as a generation run marks it.
StrayEndFault FindStrayEnd(const AnnotationCommandList& list);

// The status of a pass refused for the fault (status 23, its text).
VormStatus StrayEndStatus(const StrayEndFault& fault);

}  // namespace vorm::generator
