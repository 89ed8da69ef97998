// Services of the windows-and-dialogs layer that the graphic object uses,
// until that layer is built. Each does all that the graphic object asks of
// it; what the layer's own version will add is said with each.
#pragma once

#include "base/vormstring.h"

// Every pair of backslashes becomes one, in place. (Complete.)
void UndoubleBackslashes(VormString& text);
// When the folder's last component occurs as a component of the path, what
// follows it joined to the folder; otherwise the path. (Complete.)
VormString RelocatePath(const VormString& path, const VormString& folder);
// The version the platform reports: 5.2, and major version 6. (The layer's
// own version also serves its dialogs; the answers are the same.)
bool IsWindowsVersion52();
bool IsWindowsVersion6();
