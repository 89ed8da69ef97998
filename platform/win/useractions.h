// What a person does with the mouse and the keyboard, for the dialog
// drivers and for tests. Each action reaches the controls as the platform's
// input would (mouse messages at a point, key messages to the focus), so the
// controls send their notifications with the cause a real action has. An
// action a person could not do (on a hidden or disabled window, or an item
// that does not exist) does nothing and returns false.
#pragma once

#include <string>

#include "platform/win/commctrl.h"

namespace vorm::win::user {

// A mouse message at a point in `window`'s client area, delivered to the
// window under that point (or to the window holding the mouse capture).
bool Mouse(HWND window, UINT message, POINT client, WPARAM keys = 0);
bool ClickAt(HWND window, POINT client);
bool RightClickAt(HWND window, POINT client);
bool DoubleClickAt(HWND window, POINT client);
// A left click in the middle of a control (pushes a button).
bool Click(HWND control);

// A key pressed and released. In a dialog, Escape cancels, Enter presses
// the default button (or the focused push button) and Tab moves the focus.
bool PressKey(HWND window, UINT virtualKey);
// Types text at the caret of an edit box, or into a combo box's edit part.
bool TypeText(HWND control, const std::string& text);
// Replaces the whole text of an edit box or combo box, as typed.
bool SetText(HWND control, const std::string& text);
bool Focus(HWND control);
// The close box of the title bar.
bool Close(HWND window);

// Selects an item of a list box, combo box, list view or tab control.
bool SelectItem(HWND control, int index);
bool DoubleClickItem(HWND control, int index);
// A right click on an item of a list box or list view, or on a tree item's
// label (its collapsed parents opened first); the control tells its owner
// and may open its context menu.
bool RightClickItem(HWND control, int index);
bool RightClickTreeItem(HWND tree, HTREEITEM item);
// The mouse comes to rest on a tree item's label, no button held (its
// collapsed parents opened first); the tree may show its tool tip.
bool HoverTreeItem(HWND tree, HTREEITEM item);
// Selects a tree item: TVC_BYMOUSE clicks its label, TVC_BYKEYBOARD moves to
// it with the arrow keys (passing the items between), TVC_UNKNOWN selects it
// from code. Collapsed parents are first expanded as a user would.
bool SelectTreeItem(HWND tree, HTREEITEM item, UINT cause = TVC_BYMOUSE);
// Expands or collapses an item with its button (the owner is always told).
bool ExpandTreeItem(HWND tree, HTREEITEM item, bool expand);
// A click on a list view's column header.
bool ClickColumn(HWND listView, int column);

}  // namespace vorm::win::user
