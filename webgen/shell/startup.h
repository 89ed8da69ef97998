// The web-page generator's process-wide state and its life: the start-up
// that `Init` runs (resource library, user-data folders, its own log, the
// domains, the one XML document of the process), the shut-down of `Clean`,
// and the domain refresh.
//
// Its log takes the standard C++ streams, which its code writes its lines
// to, only while one of its calls runs (LogOutputScope); the process's
// descriptors 1 and 2 are never touched.
//
// The start-up can be run again after it failed half-way: each step that
// registers or opens something remembers that it did and is not repeated, so
// the domains are never registered twice and the log is never reopened. A
// step's failure is shown (a message box; the dialog driver decides whether
// anyone sees it) and logged; only a missing resource library or document
// object leaves the generator unstarted.
//
// All of it runs on the caller's thread; nothing is locked.
#pragma once

#include <memory>
#include <optional>

#include "base/logstream.h"
#include "base/messagebox.h"
#include "platform/msxml/msxml.h"

namespace vorm::webgen {

// The start-up: true when the generator is (or already was) started.
bool StartUp();
// The shut-down: domains destroyed, the log closed, the texts forgotten. The
// document object is kept for the next start-up. Nothing when not started.
void ShutDown();
bool IsStarted();
// Every registered domain drops its cached objects; nothing when not started.
void CleanDomains();

// The XML document object of the process; null until a start-up made it.
MSXML::IXMLDOMDocumentPtr SharedDocument();
// Creates a new XML document object; null when the class cannot be made.
MSXML::IXMLDOMDocumentPtr NewXmlDocument();

// Loads vorm.rsc from <VORM_HOME>/domains, else from the VORM_RESOURCE
// folder, never from the current folder. False, after a message naming the
// last place tried, when it is found nowhere or cannot be read.
bool LoadResourceLibrary();

// A caller that never calls Clean (the add-in lets go of the object at the
// end of each operation) still gets its domains destroyed and the document
// released when the process ends. Exit handlers run in the reverse order of
// their registration, so the shut-down is scheduled again after each piece
// of work: it then runs before the end of anything that work made.
void ScheduleShutDownAtExit();
// Lets go of the document object (the library is unloaded).
void ReleaseSharedDocument();
// Lets go of the page the document object holds: a new, empty object takes
// its place (the old one stays when none can be made). Nothing when there
// is no document object.
void EmptySharedDocument();
// Shuts down, releases the document object and forgets every step. For tests.
void ResetStartupState();

// While it lives, the standard streams (std::cout, std::cerr, std::clog)
// write into the generator's log (once the start-up opened it); after, they
// point where they pointed before. The generator runs in its caller's
// process, whose streams are the caller's (the add-in's log, a program's
// terminal): its own lines go to its log while one of its calls runs, and
// never take the caller's over. Its message boxes carry its own caption
// (message 54630) meanwhile, the caller's before and after.
class LogOutputScope {
 public:
  LogOutputScope();
  ~LogOutputScope();
  LogOutputScope(const LogOutputScope&) = delete;
  LogOutputScope& operator=(const LogOutputScope&) = delete;
  // The start-up opened the log during the call: the rest of it goes there.
  void takeLog();

 private:
  LogOutputScope* outer_;
  vorm::base::MessageCaptionScope caption_;
  std::shared_ptr<vorm::base::LogStreamBuffer> log_;  // kept while the call runs
  std::optional<vorm::base::StandardStreamsScope> streams_;
};

}  // namespace vorm::webgen
