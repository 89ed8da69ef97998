// The add-in's connection to the word processor's object model: the one
// process-wide pointer to its application (`WordApplication`), set when the
// word processor connects the add-in and released when it disconnects.
// Every object-model operation of the add-in starts from it; a missing
// application is raised as the COM error E_POINTER.
#pragma once

#include "platform/word/om/wordom.h"

// Takes the application the word processor passes on connection (OLE is
// initialised first). An object that is not the word processor's
// application leaves the add-in unconnected; a failure other than
// E_NOINTERFACE is raised after that. A null argument disconnects. True.
bool AttachWordApplication(IDispatchPtr application);
// Releases the application and uninitialises OLE; E_POINTER when not connected.
void DetachWordApplication();
// A counted copy of the application, null when not connected; never raises.
void GetApplicationPtr(Word::_ApplicationPtr& application);
// The application, raising E_POINTER when the add-in is not connected.
Word::_ApplicationPtr CurrentWordApplication();
// Its selection, the same way. Asked for at every step of a report, so it
// is asked without a counted copy of the application for the call, which
// cannot disconnect the add-in.
Word::SelectionPtr CurrentWordSelection();
// Application.ScreenUpdating, for the window layer when it cannot lock the
// main window's updates.
void SetWordScreenUpdating(VARIANT_BOOL value);
