// Small window and system utilities of the add-in: the nested wait cursor,
// path tests, opening a file or address with the desktop's default program,
// and the platform-family test. Failures show only in the results (a path
// that cannot be examined is neither a file nor a folder). The version tests
// of the picture handling live with the word element layer
// (document/windowsservices.h), which uses them.
#pragma once

#include "base/vormstring.h"

// Shows the wait cursor on the first of nested calls.
void PushWaitCursor();
// Ends one level (all levels with `force`); the cursor of before comes back
// when none is left. A pop without a matching push changes nothing.
void PopWaitCursor(bool force = false);

// The entry exists and is not a folder.
bool IsExistingFilePath(const VormString& path);
// The entry exists and is a folder.
bool IsDirectoryPath(const VormString& path);

// Opens a file or address with the desktop's default program (the path is
// handed over as one argument; no shell reads it). True when the opener
// could be started, or when, with no browser here, one line on standard
// error said where the file is.
bool ShellOpen(const VormString& pathOrAddress);

// True unless the platform reports the old consumer family; also true when
// the version cannot be asked.
bool IsWindowsNT();

namespace vorm::ui {

// The wait-cursor depth, for tests.
int WaitCursorDepth();

}  // namespace vorm::ui
