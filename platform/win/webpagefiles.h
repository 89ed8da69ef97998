// A web page made whole before it takes the place of an earlier one. The
// word processor writes a page as two things, the page and the folder of
// its pictures beside it (PAGE.htm and PAGE_files); a generator then fills
// the page, adding pictures to that folder. Both are made in a working
// folder of the page's own beside it (".PAGE.htm.page-PID-TAG"), under the
// page's own names, so that the page's links to its folder are those it
// will have in place; only a page that is whole is put in place, its folder
// with it, and an earlier page and its pictures stay as they were until
// then. What a run wrote that is not put in place is kept beside the page
// under a name of its own (PAGEFailed.htm, PAGECancelled.htm with their
// folders), or dropped.
//
// The working folder names the process that made it, which holds a lock
// (flock) on a file in it, ".lock.NAME", from before the folder takes its
// working name until it is gone; the system lets the lock go when the
// process ends. A later run removes the working folders whose lock nobody
// holds, so that the folder of a run on another machine sharing the folder,
// whose process number means nothing here, stays while it runs; only a
// folder without a lock file (made by an earlier version) is judged by its
// process number. When a run ended while its page was being put in place,
// the earlier folder it had stepped aside comes back first (the page not
// in place yet) or goes (the page in place).
//
// The working page is written several times (the word processor's page,
// its conversion, the filled page), each through a new file renamed over
// it (filecontent.h), and none of those writes waits for the disk: nobody
// reads the page in its working folder, and a run that ended leaves it to
// be removed. It is flushed once, with its pictures, before it is put in
// place or kept.
#pragma once

#include <string>

namespace vorm::win {

// Why a page was not put in place.
enum class PageCutShort { kFailed, kCancelled };

// Makes the working folder of the page `page` (the folders that ended runs
// left for it are removed first), holding its lock for this process, and
// answers the path the page is to be written to there; "" when the folder
// cannot be made, with the errno value in `error`.
std::string MakeWorkingPage(const std::string& page, int& error);

// The page a working page stands for: FOLDER/NAME for
// FOLDER/.NAME.page-PID-TAG/NAME; "" when `path` is no working page.
std::string PageOfWorkingPage(const std::string& path);

// A working copy of a working page: a file of the run's own beside it in
// its working folder (".copy.NAME" beside NAME), which is never put in
// place or kept with the page, and whose writes, like the page's, do not
// wait for the disk. "" when `workingPage` is no working page.
std::string WorkingCopyOf(const std::string& workingPage);
// Whether `path` names a working copy (WorkingCopyOf).
bool IsWorkingCopy(const std::string& path);

// The name a page cut short is kept under: "Failed" or "Cancelled" before
// the extension of the page's name (or at its end when it has none).
std::string CutShortPageName(const std::string& page, PageCutShort why);

// Puts the working page and everything beside it in its working folder
// (the folder of its pictures) in place of the page and what stands there
// under the same names, and removes the working folder. The page and every
// file and folder of its pictures are flushed to disk first, and the
// page's folder once the pictures stand in it, so that after a power loss
// the page never stands with its pictures missing or empty. The earlier
// folder steps aside until the page is in place and goes then, but for
// what the user put into it: the files that neither the earlier page links
// to nor its file list names go on in the new folder. A page or picture folder in place is not replaced, as a
// saved document is not, while another program holds a lock on it or on a
// file of the folder (EBUSY), nor when it is read-only (EACCES). 0, or the
// errno value of the failure, after which the earlier page and its folder
// are as they were and the working folder is still there; `why` then
// names the file or folder that failed and says why ("PATH: REASON").
int PutWorkingPageInPlace(const std::string& workingPage, std::string* why = nullptr);

// Keeps the working page beside its page under `keptName` (CutShortPageName),
// flushed to disk with its pictures, its picture folder renamed with it and
// the page's links to it changed (the addresses of its tags and of its
// scripts and styles, not its text), replacing a page an earlier run kept
// under that name, and removes the working folder. The kept page's path,
// or "" when it could not be kept (errno value in `error`; the working
// folder is then removed).
std::string KeepWorkingPage(const std::string& workingPage, const std::string& keptName, int& error);

// Removes the working folder of a working page, when it is still there,
// and lets its lock go.
void DropWorkingPage(const std::string& workingPage);

// Removes the working folders of `page` whose run ended (see above).
void RemoveStaleWorkingPages(const std::string& page);

}  // namespace vorm::win
