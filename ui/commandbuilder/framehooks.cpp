// The command-builder windows' thread hooks; see framehooks.h.
#include "ui/commandbuilder/framehooks.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/mfc/winapp.h"
#include "platform/win/message.h"

namespace vorm::commandbuilder {

namespace {

struct Holder {
  const void* window;
  HWND toolBar;
  HWND statusBar;
};

// One thread's hooks; the holder activated last is at the back.
struct ThreadHooks {
  HHOOK message = nullptr;
  HHOOK idle = nullptr;
  std::vector<Holder> holders;
};

std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<DWORD, ThreadHooks>& Threads() {
  static auto* threads = new std::map<DWORD, ThreadHooks>;
  return *threads;
}

// The calling thread's hook of that kind and the bars it works for.
struct Current {
  HHOOK hook = nullptr;
  HWND toolBar = nullptr;
  HWND statusBar = nullptr;
};

Current CurrentFor(bool messageHook) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = Threads().find(GetCurrentThreadId());
  Current current;
  if (it == Threads().end()) return current;
  current.hook = messageHook ? it->second.message : it->second.idle;
  if (!it->second.holders.empty()) {
    current.toolBar = it->second.holders.back().toolBar;
    current.statusBar = it->second.holders.back().statusBar;
  }
  return current;
}

LRESULT GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const Current current = CurrentFor(true);
  if (code >= 0) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    const bool forToolBar = ::IsWindow(current.toolBar) && msg->hwnd == current.toolBar;
    const bool forStatusBar = !forToolBar && ::IsWindow(current.statusBar) && msg->hwnd == current.statusBar;
    if (forToolBar || forStatusBar) AfxGetThread()->PreTranslateMessage(msg);
    if (::IsWindow(current.toolBar)) ::SendMessageA(current.toolBar, WM_IDLEUPDATECMDUI, 0, 0);
  }
  // Other hooks of the thread (the word processor's own) see every message
  // too: answering 0 without passing it on would take every message of the
  // thread from them while a window is open (ui/commandbuilder/README.md).
  return CallNextHookEx(current.hook, code, wParam, lParam);
}

LRESULT ForegroundIdleHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const Current current = CurrentFor(false);
  if (code >= 0) {
    CWinApp* app = AfxGetApp();
    for (LONG count = 0; app != nullptr && app->OnIdle(count); ++count) {
    }
  }
  return CallNextHookEx(current.hook, code, wParam, lParam);
}

}  // namespace

void InstallFrameHooks(const void* window, HWND toolBar, HWND statusBar) {
  const DWORD thread = GetCurrentThreadId();
  bool install = false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    ThreadHooks& hooks = Threads()[thread];
    std::erase_if(hooks.holders, [&](const Holder& h) { return h.window == window; });
    hooks.holders.push_back(Holder{window, toolBar, statusBar});
    install = hooks.message == nullptr;
  }
  if (!install) return;
  // Installed outside the lock: installing may run the thread's queue set-up.
  HHOOK message = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHookProc, nullptr, thread);
  HHOOK idle = SetWindowsHookExA(WH_FOREGROUNDIDLE, ForegroundIdleHookProc, nullptr, thread);
  std::lock_guard<std::mutex> lock(Mutex());
  ThreadHooks& hooks = Threads()[thread];
  hooks.message = message;
  hooks.idle = idle;
}

void ReleaseFrameHooks(const void* window) {
  HHOOK message = nullptr;
  HHOOK idle = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    for (auto it = Threads().begin(); it != Threads().end(); ++it) {
      ThreadHooks& hooks = it->second;
      if (std::erase_if(hooks.holders, [&](const Holder& h) { return h.window == window; }) == 0) continue;
      // The hooks serve every frame of the thread: they stay while another
      // frame still holds them, and go with the last one.
      if (!hooks.holders.empty()) return;
      message = hooks.message;
      idle = hooks.idle;
      Threads().erase(it);
      break;
    }
  }
  if (message != nullptr) UnhookWindowsHookEx(message);
  if (idle != nullptr) UnhookWindowsHookEx(idle);
}

int FrameHookHolders() {
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = Threads().find(GetCurrentThreadId());
  return it == Threads().end() || it->second.message == nullptr ? 0 : static_cast<int>(it->second.holders.size());
}

}  // namespace vorm::commandbuilder
