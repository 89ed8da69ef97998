// The word processor's windows, their views, its status bar and its add-in
// list. Captions and add-in names are compared ignoring letter case.
// Failures are raised as _com_error unless a function says otherwise.
#pragma once

#include "base/vormstring.h"

VormString GetActiveWindowCaption();
// Activates the window with that caption (also when Word added
// " [Compatibility Mode]" to it); 1 when found, else 0.
int ActivateWindowByCaption(const VormString& caption);
short GetDocumentMapShown();
void SetDocumentMapShown(short show);
// The print layout view in the active window; every failure is swallowed.
void SetPrintLayoutView();
void SetStatusBarText(const char* text);
// 1 when Word's add-in list holds an add-in of that name (an add-in Word
// cannot give is skipped), else 0.
int IsAddInListed(const VormString& name);
// Loads the listed add-in of that name (as Word loads a global template);
// 1 when the list holds one, else 0. Errors as for IsAddInListed; a failing
// load is raised.
int InstallAddInByName(const VormString& name);
