// The thread hooks of the command-builder windows. The word processor runs
// the message loop of its user-interface thread, so the application
// framework's own pre-translation (tool tips, fly-by texts) and its idle
// updates of the toolbar buttons never run for these windows; a message hook
// and an idle hook on that thread do it for them.
//
// Each thread that shows a window has its own pair of hooks, installed when
// the first of its windows is activated and kept while any window that
// installed them lives; the bars of the window activated last get the work.
// Both hooks always pass each call on to the next hook of the thread.
// Nothing here reports failures: a hook that cannot be installed leaves the
// bars without their updates.
#pragma once

#include "platform/win/wintypes.h"

namespace vorm::commandbuilder {

// The calling thread's hooks, installed unless they are, now work for the
// bars of `window` (any key that names the window).
void InstallFrameHooks(const void* window, HWND toolBar, HWND statusBar);
// The window is gone: its bars get no more work, and when it was the last
// window of its thread with the hooks, the thread's hooks go.
void ReleaseFrameHooks(const void* window);
// How many live windows of the calling thread hold its hooks (0: none are
// installed).
int FrameHookHolders();

}  // namespace vorm::commandbuilder
