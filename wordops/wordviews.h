// The view of the active window (field codes, non-printing characters,
// normal view, zoom, the comments pane), screen updating, a few questions
// about the application and its windows, and Word's options. Booleans go to
// Word as its -1 and 0. Every failure is raised as _com_error.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

void SetShowFieldCodes(bool show);
bool GetShowFieldCodes();
void SetShowAll(bool show);
bool GetShowAll();
// The normal view: in the window's view when a special pane is open, else
// in the view of its active pane.
void SetNormalView();
// Nothing at all without `apply`.
void SetZoomPercentage(bool apply, LONG percentage);
LONG GetZoomPercentage();
void ShowCommentsPane();

void SetScreenUpdating(bool update);
bool IsPrintPreview();
bool IsWordVisible();
VormString GetApplicationName();
VormString GetApplicationVersion();
VormString GetUserInitials();
void SetUserInitials(const VormString& initials);

LONG GetWindowCount();
// Activates the window after the active document's window, when there is one.
void ActivateNextWindow();

void SetSaveInterval(LONG minutes);
LONG GetSaveInterval();
void SetSavePropertiesPrompt(bool prompt);
bool GetSavePropertiesPrompt();
// Background repagination.
void SetPagination(bool on);
void SetBackgroundSave(bool on);
void SetSmartCutPaste(bool on);
bool GetSmartCutPaste();
