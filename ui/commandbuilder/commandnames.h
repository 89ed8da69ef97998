// The names the command builder gives the OPEN and REPEAT commands it makes
// from schema list entries. A name must not hold blanks (a stored command
// and the REPEAT's text in the document end a name at a blank), and a
// REPEAT's name must not be one another command already defines.
#pragma once

#include <functional>

#include "base/vormstring.h"

namespace vorm::commandbuilder {

// The domain alias, "_" and the class alias, each blank (or other white
// space) replaced by "_".
VormString OpenCommandName(const VormString& domainAlias, const VormString& classAlias);
// The class alias when no command defines it; else the relation name when
// none defines that; else the alias followed by the first of 2, 3, ... that
// none defines (never a name in use, however many there are).
VormString RepeatCommandName(const VormString& classAlias, const VormString& relationName,
                             const std::function<bool(const VormString&)>& inUse);

}  // namespace vorm::commandbuilder
