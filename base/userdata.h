// The log, the user-data folder and the start-up loading of the domains.
//
// The add-in's log is what the code writes to std::cerr (and std::cout),
// which the start-up points at the log file <user data>/logs/<log file
// name> (base/logstream.h); the process's own standard output and error stay
// the program's. Every line written there is ended and flushed at once. The user-data
// folder holds the logs and temp folders and the user's copy of the settings
// file.
#pragma once

#include <initializer_list>

#include "base/kq/collection.h"
#include "base/status.h"

// The descriptor of the add-in's log file, kept open for the life of the
// process; -1 until the log is opened.
extern int LogFileDescriptor;

// Makes the user-data folder (with its missing parents), the folders of
// `folders` in it (in that order), and the user's copy of the settings file
// from the home folder. False, after showing why, when a folder or the
// settings file is missing or cannot be made. Nothing is done when the
// user-data folder is the home folder. The status is not written.
bool PrepareUserDataFolders(VormStatus& status, std::initializer_list<const char*> folders = {"logs", "temp"});
// <user data>/logs/<fileName>; "" without a user-data folder.
VormString LogFilePath(const VormString& fileName);
// Opens <user data>/logs/<fileName> for writing, emptied (a deliverable
// with a log of its own in the same process opens its own); -1 without a
// user-data folder or when it cannot be opened.
int OpenLogFile(const VormString& fileName);
// Opens the add-in's log file and points the standard C++ streams
// (std::cout, std::cerr, std::clog) at it for the rest of the process. The
// process's descriptors 1 and 2 are left alone. Nothing happens without a
// user-data folder or when the file cannot be opened. The status is not
// written.
void RedirectOutputToLog(VormStatus& status);
// Points the standard streams back where they were before
// RedirectOutputToLog and closes the log; nothing without a log.
void CloseLogFile();
// Loads the registered domains and then the domain extensions; each failure
// is logged and shown. `status` receives the result of the extensions.
void LoadStartupDomains(VormStatus& status);
// Writes a failed status to the log: its code's message, ": ", its text.
void WriteStatusLogLine(const VormStatus& status);

namespace vorm::base {

// Where the domain subsystems hook their start-up loading in. The first
// fills the list with one status per registered domain; the second loads the
// domain-extension files of a folder ("" for the usual place) into the
// status. Nothing registered means no domains to load.
using RegisteredDomainsLoader = void (*)(KQ_TUnboundedCollection<VormStatus>& statuses);
using DomainExtensionsLoader = void (*)(VormStatus& status, const VormString& folder);
void SetRegisteredDomainsLoader(RegisteredDomainsLoader loader);
void SetDomainExtensionsLoader(DomainExtensionsLoader loader);

}  // namespace vorm::base
