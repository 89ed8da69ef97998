// The shell's "Open" of a file or an address: the desktop's opener
// (xdg-open, found in PATH) is started with it as its one argument, without
// a shell and without waiting. Where no browser can show it (no display, no
// Wayland session and no BROWSER setting: the opener would only list the
// browsers it did not find), nothing is started and one line on standard
// error says where the file is, so that the user can open it himself.
#pragma once

#include <string>

namespace vorm::win {

// The program that opens files and addresses.
extern const char kDesktopOpener[];

enum class ShellOpenResult {
  Started,    // the opener runs
  NoBrowser,  // nothing to show it with: the line on standard error was written
  NotStarted  // the opener could not be started (the last error says why)
};

ShellOpenResult ShellOpen(const std::string& pathOrAddress);

// True when a browser can show a page here: a display, a Wayland session or
// the BROWSER setting.
bool HasBrowser();

}  // namespace vorm::win
