// The command-builder windows' thread hooks: every message still reaches
// the thread's other hooks, the toolbar of the window activated last gets
// its updates, and a thread keeps its hooks while any of its windows lives.
#include "ui/commandbuilder/framehooks.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/mfc/wnd.h"
#include "platform/win/message.h"

using vorm::commandbuilder::FrameHookHolders;
using vorm::commandbuilder::InstallFrameHooks;
using vorm::commandbuilder::ReleaseFrameHooks;

namespace {

// A window that counts the command-state updates it is sent.
class Bar : public CWnd {
 public:
  Bar() { CreateEx(0, AfxWndClass(), "bar", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
  ~Bar() override { DestroyWindow(); }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_IDLEUPDATECMDUI) ++updates;
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
  int updates = 0;
};

int g_otherHookCalls = 0;
LRESULT OtherHook(int code, WPARAM wParam, LPARAM lParam) {
  ++g_otherHookCalls;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// One message taken from the thread's queue, as the word processor's loop does.
void TakeOneMessage(HWND window) {
  PostMessageA(window, WM_NULL, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// On purpose our hooks pass every call on: the thread is the word
// processor's, and its other hooks must go on seeing its messages.
TEST(FrameHooks, TheThreadsOtherHooksStillSeeEveryMessage) {
  HHOOK other = SetWindowsHookExA(WH_GETMESSAGE, OtherHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(other, nullptr);
  Bar toolBar, statusBar;
  int window = 0;
  InstallFrameHooks(&window, toolBar.m_hWnd, statusBar.m_hWnd);
  g_otherHookCalls = 0;
  TakeOneMessage(statusBar.m_hWnd);
  EXPECT_EQ(g_otherHookCalls, 1);
  EXPECT_GE(toolBar.updates, 1);
  ReleaseFrameHooks(&window);
  UnhookWindowsHookEx(other);
}

TEST(FrameHooks, AThreadKeepsItsHooksWhileAnyOfItsWindowsLives) {
  Bar firstBar, secondBar, status;
  int first = 0, second = 0;
  InstallFrameHooks(&first, firstBar.m_hWnd, status.m_hWnd);
  InstallFrameHooks(&second, secondBar.m_hWnd, status.m_hWnd);
  InstallFrameHooks(&first, firstBar.m_hWnd, status.m_hWnd);  // activated again: no second pair
  EXPECT_EQ(FrameHookHolders(), 2);

  // The window activated last goes; the other one's toolbar takes the updates.
  ReleaseFrameHooks(&first);
  EXPECT_EQ(FrameHookHolders(), 1);
  secondBar.updates = 0;
  TakeOneMessage(status.m_hWnd);
  EXPECT_GE(secondBar.updates, 1);

  // Another thread's windows have hooks of their own, untouched by this one's.
  int elsewhere = 0;
  int holdersThere = -1;
  std::thread other([&] {
    InstallFrameHooks(&elsewhere, nullptr, nullptr);
    ReleaseFrameHooks(&second);
    holdersThere = FrameHookHolders();
    ReleaseFrameHooks(&elsewhere);
  });
  other.join();
  EXPECT_EQ(holdersThere, 1);
  EXPECT_EQ(FrameHookHolders(), 0) << "the last window of this thread took its hooks away";
  secondBar.updates = 0;
  TakeOneMessage(status.m_hWnd);
  EXPECT_EQ(secondBar.updates, 0);
}

}  // namespace
