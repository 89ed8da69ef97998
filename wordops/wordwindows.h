// The word processor's windows, their views, its status bar and its add-in
// list. Captions and add-in names are compared ignoring letter case.
// Failures are raised as _com_error unless a function says otherwise.
#pragma once

#include "base/vormstring.h"

VormString GetActiveWindowCaption();
// Activates the window with that caption (also when Word added
// " [Compatibility Mode]" to it); true when found.
bool ActivateWindowByCaption(const VormString& caption);
bool GetDocumentMapShown();
void SetDocumentMapShown(bool show);
// The print layout view in the active window; a refusal of the word processor
// (no window included) is not raised.
void SetPrintLayoutView();
void SetStatusBarText(const char* text);
// True when Word's add-in list holds an add-in of that name (an add-in Word
// cannot give is skipped).
bool IsAddInListed(const VormString& name);
// Loads the listed add-in of that name (as Word loads a global template);
// true when the list holds one. Errors as for IsAddInListed; a failing load
// is raised.
bool InstallAddInByName(const VormString& name);
