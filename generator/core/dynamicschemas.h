// Loading the schemas that depend on OPEN arguments: before a run, each
// external domain opened by an OPEN command of the list loads the classes
// that belong to that command's arguments, once per domain per call. The
// domain remembers the OPEN text it last loaded for, so an unchanged
// template loads nothing again.
//
// Failure: an OPEN that does not read (kStatusInvalidDomainEntry,
// kMsgOpenNotReadAt), a missing argument folder (kStatusUnusableArgument,
// kMsgArgumentFolderMissing, with reportErrors), an unreadable remembered
// text (kMsgRememberedOpenNotRead, with reportErrors) or a failed resolve
// end the walk with the status; schemas loaded before stay loaded.
#pragma once

#include "base/status.h"
#include "generator/core/annotationcommandlist.h"

namespace vorm::generator {

// True when at least one domain's schema was loaded in this call.
bool LoadDynamicSchemas(AnnotationCommandList& list, VormStatus& status, bool reportErrors);

}  // namespace vorm::generator
