// The path and version services the graphic object uses. Its path rules
// are its own: pairs of backslashes undoubled (a lone one stays) and the
// folder found with its letter case as written, where the base library's
// RemoveEscapeBackslashes and RebasePath (base/pathtext.h) drop every
// escaping backslash and ignore case; why, in document/README.md.
#pragma once

#include "base/vormstring.h"

// Every pair of backslashes becomes one, in place; a lone one stays.
void UndoubleBackslashes(VormString& text);
// When the folder's last component occurs as a component of the path
// (letter case counting), what follows it joined to the folder; otherwise
// the path.
VormString RelocatePath(const VormString& path, const VormString& folder);
// The version the platform reports: 5.2, and major version 6.
bool IsWindowsVersion52();
bool IsWindowsVersion6();
