// The word processor's application as a program runs it: the host around
// the object model that loads add-ins, fires the application events, shows
// the templates' menus and runs their macros.
//
// COM add-ins are registered under the word processor's add-ins key, in
// HKEY_CURRENT_USER (then HKEY_LOCAL_MACHINE):
//   Software\Vorm\Word Processor\Addins\<ProgID>
//     FriendlyName, Description  texts
//     LoadBehavior               DWORD; 3 (connected, loaded at start) is
//                                created and connected when the application starts
//     CommandLineSafe            DWORD, read and not used
// Global templates load from the start-up folder (startup.h).
#pragma once

#include <string>
#include <vector>

#include "platform/com/interfaces.h"
#include "platform/word/om/addins.h"

namespace Word {
struct _Application;
}

namespace vorm::word::host {

using vorm::word::om::kAddInsKey;

struct StartOptions {
  // Load the start-up folder's templates (startup.h), then create and
  // connect the registered COM add-ins.
  bool loadAddIns = true;
};

// The application of this process, started on first call: the start-up
// folder's templates are loaded and the registered add-ins connected
// (OnConnection, OnAddInsUpdate, Startup, OnStartupComplete) before it
// returns. Later calls give the same
// application until it quits. The result is counted for the caller.
HRESULT StartApplication(Word::_Application** application, const StartOptions& options = {});

// True while an application runs in this process.
bool ApplicationRunning();

// Frees what applications that quit still hold (they keep it until then,
// since Quit returns through them). For tests and the end of a program.
void ReleaseQuitApplications();

// What went wrong while starting the running application (add-ins that
// could not be loaded), one line each.
std::vector<std::string> StartupProblems();

}  // namespace vorm::word::host
