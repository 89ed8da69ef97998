// The shell's "Open"; see shellopen.h.
#include "platform/win/shellopen.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/process.h"

namespace vorm::win {

const char kDesktopOpener[] = "xdg-open";

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasBrowser() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("BROWSER"); }

ShellOpenResult ShellOpen(const std::string& pathOrAddress) {
  if (!HasBrowser()) {
    std::fprintf(stderr, "vorm: no browser here to show the page; it is %s\n", pathOrAddress.c_str());
    std::fflush(stderr);
    return ShellOpenResult::NoBrowser;
  }
  ProcessOptions options;
  options.hidden = true;
  HANDLE process = StartProcess({kDesktopOpener, pathOrAddress}, options);
  if (process == nullptr) return ShellOpenResult::NotStarted;
  // The platform reaps the opener when it ends; nobody waits for it.
  CloseHandle(process);
  return ShellOpenResult::Started;
}

}  // namespace vorm::win
