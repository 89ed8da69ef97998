// The view of the active window (field codes, non-printing characters,
// normal view, zoom, the comments pane), screen updating, a few questions
// about the application and its windows, and Word's options. Booleans given
// to Word are passed unchanged unless a function says "normalised" (-1 for
// any non-zero value). Every failure is raised as _com_error.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

// Normalised.
void SetShowFieldCodes(short show);
short GetShowFieldCodes();
void SetShowAll(short show);
short GetShowAll();
// The normal view: in the window's view when a special pane is open, else
// in the view of its active pane.
void SetNormalView();
// Nothing at all when `apply` is 0.
void SetZoomPercentage(short apply, LONG percentage);
LONG GetZoomPercentage();
void ShowCommentsPane();

void SetScreenUpdating(short update);
// 1 when Word says -1, else 0.
int IsPrintPreview();
int IsWordVisible();
VormString GetApplicationName();
VormString GetApplicationVersion();
VormString GetUserInitials();
void SetUserInitials(const VormString& initials);

LONG GetWindowCount();
// Activates the window after the active document's window, when there is one.
void ActivateNextWindow();

void SetSaveInterval(LONG minutes);
LONG GetSaveInterval();
void SetSavePropertiesPrompt(short prompt);
short GetSavePropertiesPrompt();
// Background repagination.
void SetPagination(short on);
void SetBackgroundSave(short on);
void SetSmartCutPaste(short on);
short GetSmartCutPaste();
