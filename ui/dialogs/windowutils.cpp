// The window and system utilities; see windowutils.h. Everything runs on the
// user-interface thread, so the wait-cursor state has no lock.
#include "ui/dialogs/windowutils.h"

#include <sys/stat.h>

#include <cstdint>

#include "base/status.h"
#include "base/system/commandrunner.h"
#include "platform/win/environment.h"
#include "platform/win/window.h"

namespace {

std::uint16_t g_waitDepth = 0;
HCURSOR g_keptCursor = nullptr;

bool StatPath(const VormString& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

}  // namespace

void PushWaitCursor() {
  if (g_waitDepth == 0) g_keptCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ++g_waitDepth;
}

void PopWaitCursor(bool force) {
  // A pop without a matching push changes nothing: counted down from 0 the
  // depth would wrap to 65535, and no later push would show the wait cursor
  // again; forced, it would put back a cursor kept by some earlier push.
  if (g_waitDepth == 0) return;
  g_waitDepth = force ? 0 : static_cast<std::uint16_t>(g_waitDepth - 1);
  if (g_waitDepth == 0) SetCursor(g_keptCursor);
}

bool IsExistingFilePath(const VormString& path) {
  struct stat info {};
  return StatPath(path, info) && !S_ISDIR(info.st_mode);
}

bool IsDirectoryPath(const VormString& path) {
  struct stat info {};
  return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool ShellOpen(const VormString& pathOrAddress) {
  if (pathOrAddress.isEmpty()) return false;
  VormStatus status;
  return vorm::base::OpenWithShell(pathOrAddress.str(), status);
}

bool IsWindowsNT() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionEx(&info)) return true;
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

namespace vorm::ui {

int WaitCursorDepth() { return g_waitDepth; }

}  // namespace vorm::ui
