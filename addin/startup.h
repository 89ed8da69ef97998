// Start-up and shut-down of the add-in: everything it does once per word
// processor process to become usable, and the routine that takes it down.
//
// Two roads lead in. On the COM road the first document event of a system
// document runs LoadResourceLibrary and InitializeForDocumentEvent. On the
// add-in-library road the word processor calls wdAutoOpen, which runs the
// same initialisation and registers the add-in's commands with the word
// processor, without loading the resource library. Both end in wdAutoRemove.
//
// The state below is process-wide and used on the word processor's
// user-interface thread only.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

namespace vorm::addin {

// The resource library loaded (its path); empty until it is. Never unloaded.
extern VormString ResourceLibraryHandle;
// The start-up window while the initialisation runs; null otherwise.
extern HWND StartupDialog;
// The window class of the word processor's main window; "" when unknown.
extern VormString HostWindowClass;
// Set once the first-time initialisation ran; cleared by the Quit handler.
extern bool AddInStarted;
// Set once wdAutoOpen started the add-in-library road; cleared by wdAutoRemove.
extern bool StartedAsAddInLibrary;
// The command-builder window while it exists (its window sets and clears it).
extern HWND CommandBuilderWindowHandle;

// Loads vorm.rsc from <VORM_HOME>/domains, else from the folder VORM_RESOURCE
// names, and makes its texts current. Never from the current folder: the
// resource library is a data file of the installation. False, after
// kMsgCannotLoad naming the last place searched, when it is found nowhere or
// cannot be read.
bool LoadResourceLibrary();
// The first-time initialisation of the COM road: the user-data folders, the
// log, the domains, the selection's text and the help topics, while the
// start-up window shows.
void InitializeForDocumentEvent();
// The add-in-library road's start: the same initialisation, then the 24
// commands registered for the document id the word processor gave. 1, or 0
// (after a message naming the commands) when a registration failed.
short wdAutoOpen(short documentId);
// Shut-down: the command-builder window, then every domain cleaned and
// destroyed, and the data-services and remote-bridge sessions released.
// Each step is tried on its own; a failing step is logged and the others run:
// one domain that fails to clean up must not leave the sessions (and the
// log-ins they hold) open until the process ends.
void wdAutoRemove();

void ShowStartupDialog();
void CloseStartupDialog();
// The main window the add-in call interface reported; null when never asked.
HWND GetHostWindow();
void SetHostWindowClass(const VormString& name);

// Forgets the process-wide state above. For tests.
void ResetStartupState();

}  // namespace vorm::addin
