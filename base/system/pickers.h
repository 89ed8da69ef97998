// The file and folder pickers of the dialogs and wizards.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

// Shows the folder browser with `path` selected first; `path` receives the
// chosen folder (or file, with `includeFiles`), or becomes empty when the
// user cancels or the choice has no file-system path.
void BrowseForFolder(VormString& path, HWND owner, bool includeFiles);
// Shows the open-file dialog with `path` as the initial file name; `path`
// receives the chosen file's full path, or becomes empty when the user
// cancels. `filter` is pairs of a name and its patterns, each ended by '|'
// ("Documents (*.doc)|*.doc|All files|*.*||").
void BrowseForFile(VormString& path, const VormString& filter, HWND parent);
