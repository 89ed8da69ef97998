// A modeless frame window driven through the dialog driver. A frame (a
// window with a menu, a toolbar and panes of controls) stays open while its
// owner's message loop runs; here, where no person sits in front of a
// screen, the frame is handed to the dialog driver as a dialog is, so that
// a person at a terminal, an answers file or the defaults work it:
//
// - its controls are those of all its panes (trees, lists, edit boxes...),
//   addressed by their ids as in a dialog;
// - its commands (menu items and toolbar buttons) are buttons whose id is
//   the command id, enabled as the frame's command states say; clicking one
//   sends the command to the frame;
// - button 2 (cancel) closes the frame, as its close box would.
//
// The frame counts as ended once its window is hidden or destroyed. In an
// answers file it is a `dialog` entry with the frame's resource id and its
// caption. Nothing here raises; a step that cannot be done says why.
#pragma once

#include "platform/win/wintypes.h"

class CFrameWnd;

namespace vorm::mfc {

// Hands the shown frame to the current driver until it ends; IDCANCEL when
// it was closed or hidden, else the code the driver ended it with.
INT_PTR DriveFrame(CFrameWnd& frame);

}  // namespace vorm::mfc
