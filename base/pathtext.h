// Path texts taken from command fields: escaping backslashes removed, and a
// path moved under another base folder when its own folder has gone.
#pragma once

#include "base/vormstring.h"

// Removes each escaping backslash: the character after it stays, whatever it
// is, so "\\" becomes "\" and a lone "\" disappears.
void RemoveEscapeBackslashes(VormString& path);

// `path` moved under `base`: the part of the path after the first folder
// named like the base's last folder (letter case aside) joined to the base.
// The path unchanged when it has no such folder.
VormString RebasePath(const VormString& path, const VormString& base);
