/*
 * Checks the platform's window calls against windows of a recording class: creation, destruction,
 * text, focus, geometry, cursors and the system menu. Tests create windows through the fixture,
 * make a call, then compare its result and the logged messages with what is expected. The log is
 * shared by the whole process and the fixture empties it around each test, but it destroys no
 * windows, so a test destroys its own. Where only later messages matter, a test clears the log
 * halfway, which also drops the answers set with On.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win/lasterror.h"
#include "platform/win/menu.h"
#include "platform/win/tests/window_fixture.h"
#include "platform/win/window.h"

using vorm::testing::WindowTest;

namespace {

// Texts longer than 255 bytes are cut. The zeroed buffer makes a failed read come back as an empty
// string.
std::string TextOf(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

TEST_F(WindowTest, CreationSendsItsMessagesInOrderAndKeepsTheTitle) {
  HWND w = TopLevel("First title");
  ASSERT_NE(w, nullptr);
  // Sequence leaves out messages that are not listed, so others may come in between. A repeated
  // WM_SIZE or WM_MOVE would still break the match.
  EXPECT_EQ(Log().Sequence({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}, w),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  EXPECT_EQ(TextOf(w), "First title");
  EXPECT_EQ(GetWindowTextLengthA(w), 11);
  char cls[64] = {};
  // The result counts characters without the terminator: "VormTestRecorder" has 16.
  EXPECT_EQ(GetClassNameA(w, cls, sizeof cls), 16);
  EXPECT_STREQ(cls, "VormTestRecorder");
  EXPECT_TRUE(IsWindowVisible(w));
  DestroyWindow(w);
}

TEST_F(WindowTest, CreateFailsWhenWmCreateRefuses) {
  // The handler's answer replaces the default one, and -1 from WM_CREATE makes the creation fail.
  Log().On(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -1; });
  HWND w = TopLevel();
  EXPECT_EQ(w, nullptr);
  // The caller gets no handle from a failed creation, so the log is the only source of the one
  // that existed for a moment.
  auto created = Log().Of(WM_CREATE);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_FALSE(IsWindow(created[0].hwnd));
  // Even a refused window is torn down to its last message, exactly once.
  EXPECT_EQ(Log().Of(WM_NCDESTROY).size(), 1u);
}

TEST_F(WindowTest, CreationErrorsAsThePlatform) {
  SetLastError(0);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // A child style without a parent is refused, though the class exists.
  EXPECT_EQ(CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "button";  // classes ignore case
  // RegisterClassA answers 0 on failure. The name collides with the built-in "Button".
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(WindowTest, DestroyTakesChildrenAndOwnedWindowsAlong) {
  HWND top = TopLevel();
  HWND child = Child(top, vorm::testing::MessageLog::ClassName(), 7);
  HWND grandchild = Child(child, vorm::testing::MessageLog::ClassName(), 8);
  HWND owned = CreateWindowExA(0, vorm::testing::MessageLog::ClassName(), "Owned", WS_POPUP, 0, 0, 10, 10, top,
                               nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  // Creation messages are dropped here so that the lists below hold only what the destruction
  // sends.
  Log().Clear();
  ASSERT_TRUE(DestroyWindow(top));
  for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
  // WM_DESTROY goes from the parent down, WM_NCDESTROY from the children up.
  std::vector<HWND> destroyOrder, ncOrder;
  for (const auto& r : Log().Of(WM_DESTROY)) destroyOrder.push_back(r.hwnd);
  for (const auto& r : Log().Of(WM_NCDESTROY)) ncOrder.push_back(r.hwnd);
  // The owned popup is finished before its owner's tree begins, so it leads both lists. Each list
  // holds one kind of message; how the two kinds interleave is not compared.
  EXPECT_EQ(destroyOrder, (std::vector<HWND>{owned, top, child, grandchild}));
  EXPECT_EQ(ncOrder, (std::vector<HWND>{owned, grandchild, child, top}));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, OnlyTheOwningThreadDestroysAWindow) {
  HWND w = TopLevel();
  // Both start with values the expectations reject, so the test cannot pass unless the thread has
  // written them.
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread([&] {
    result = DestroyWindow(w);
    // The last error is kept per thread, so it has to be read on the thread whose call failed.
    error = GetLastError();
  }).join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(w));
  DestroyWindow(w);
}

TEST_F(WindowTest, SubclassingChainsToTheFormerProcedure) {
  HWND w = TopLevel();
  // A window procedure is a plain function pointer, so the lambda can capture nothing and reaches
  // its state through statics. The counter is reset because statics outlive one run of the test.
  static WNDPROC former;
  static int seen;
  seen = 0;
  WNDPROC sub = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 5) ++seen;
    return CallWindowProcA(former, h, m, wp, lp);
  };
  former = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
  EXPECT_NE(former, nullptr);
  SendMessageA(w, WM_USER + 5, 1, 2);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(Log().Of(WM_USER + 5).size(), 1u);  // the original procedure still got it
  // The call answers the former value, which is 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 42);
  // Indexes from 0 up address extra window bytes. The recording class asks for none, so 8 is out
  // of range.
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  DestroyWindow(w);
}

TEST_F(WindowTest, ControlsAreFoundByIdAndIdsChange) {
  HWND top = TopLevel();
  HWND a = Child(top, "Static", 100);
  HWND b = Child(top, "Static", 200);
  EXPECT_EQ(GetDlgItem(top, 200), b);
  EXPECT_EQ(GetDlgCtrlID(a), 100);
  SetWindowLongPtrA(a, GWLP_ID, 300);
  EXPECT_EQ(GetDlgItem(top, 300), a);
  EXPECT_EQ(GetDlgItem(top, 100), nullptr);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // creation order is Z order, first on top
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_TRUE(IsChild(top, b));
  DestroyWindow(top);
}

TEST_F(WindowTest, TextIsCutAtTheBufferWithoutSplittingACharacter) {
  HWND w = TopLevel("a\xC3\xA9z");  // "aéz": é takes two bytes
  // There is room for two bytes and the terminator. "a" and the first byte of é would fit, but
  // that would split the character, so only "a" is copied and the count is 1.
  char buffer[3] = {};
  EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "a");
  ASSERT_TRUE(SetWindowTextA(w, "new"));
  EXPECT_EQ(Log().Of(WM_SETTEXT, w).size(), 1u);
  EXPECT_EQ(TextOf(w), "new");
  DestroyWindow(w);
}

TEST_F(WindowTest, TextOfAnotherThreadsWindowIsReadWithoutWaitingForIt) {
  // The owner thread publishes its window here and the test waits for it. The second flag keeps
  // the owner, and with it the window, alive until the text has been read.
  std::atomic<HWND> w{nullptr};
  std::atomic<bool> done{false};
  std::thread owner([&] {
    w = TopLevel("Busy owner");
    while (!done) std::this_thread::yield();  // never pumps messages
    DestroyWindow(w);
  });
  while (!w) std::this_thread::yield();
  // A read that sent a message to the owner would wait forever, since that thread handles none.
  // Such a mistake shows as a hanging test, not as a failed expectation.
  EXPECT_EQ(TextOf(w), "Busy owner");
  EXPECT_EQ(GetWindowTextLengthA(w), 10);
  // Must come before the join, or the owner never leaves its loop. The owner then destroys the
  // window itself, as no other thread may.
  done = true;
  owner.join();
}

TEST_F(WindowTest, FindWindowIgnoresCaseAndFindsHiddenWindows) {
  HWND hidden = TopLevel("Word Main", WS_OVERLAPPEDWINDOW);
  HWND other = TopLevel("Something");
  EXPECT_EQ(FindWindowA("VORMTESTRECORDER", "word main"), hidden);
  EXPECT_EQ(FindWindowA(nullptr, "SOMETHING"), other);
  // Class and title must both match; the title alone is not enough.
  EXPECT_EQ(FindWindowA("Button", "Word Main"), nullptr);
  // The search starts behind `other` in Z order. `other` was created later and lies on top, so the
  // hidden window follows it. A null title matches any.
  EXPECT_EQ(FindWindowExA(nullptr, other, "VormTestRecorder", nullptr), hidden);
  DestroyWindow(hidden);
  EXPECT_EQ(FindWindowA(nullptr, "Word Main"), nullptr);
  DestroyWindow(other);
}

TEST_F(WindowTest, ShowAndEnableReportThePreviousState) {
  HWND top = TopLevel("T", WS_OVERLAPPEDWINDOW);
  HWND child = Child(top, "Static", 1);
  EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
  // ShowWindow answers whether the window was visible before the call, not whether it is now.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(top, SW_SHOWMINNOACTIVE));
  EXPECT_TRUE(IsIconic(top));
  // A minimized window still counts as visible.
  EXPECT_TRUE(IsWindowVisible(top));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsIconic(top));

  // A recording window is used instead of a "Static" so that its WM_ENABLE messages reach the log.
  HWND edit = Child(top, vorm::testing::MessageLog::ClassName(), 2);
  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  // EnableWindow answers whether the window was disabled before: false for the first call, true
  // for the one that enables it again.
  EXPECT_FALSE(EnableWindow(edit, FALSE));
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  auto enables = Log().Of(WM_ENABLE, edit);
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, 0u);
  EXPECT_EQ(enables[1].wParam, 1u);
  DestroyWindow(top);
}

TEST_F(WindowTest, FocusAndActivationTellBothWindows) {
  HWND a = TopLevel("A");
  HWND b = TopLevel("B");
  EXPECT_EQ(GetActiveWindow(), b);  // shown last, so activated last
  Log().Clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  // The window losing activation hears first, and each message names the other window in lParam.
  auto activations = Log().Of(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].hwnd, b);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(activations[0].lParam), a);
  EXPECT_EQ(activations[1].hwnd, a);
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(activations[1].lParam), b);
  EXPECT_EQ(GetForegroundWindow(), a);

  HWND inB = Child(b, vorm::testing::MessageLog::ClassName(), 5);
  Log().Clear();
  SetFocus(inB);  // activates B first
  EXPECT_EQ(GetActiveWindow(), b);
  // Activating B may move the focus before it reaches the child, so several losses are allowed.
  // Only the last must name the child as the receiver.
  auto kills = Log().Of(WM_KILLFOCUS);
  auto sets = Log().Of(WM_SETFOCUS, inB);
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_FALSE(kills.empty());
  EXPECT_EQ(reinterpret_cast<HWND>(kills.back().wParam), inB);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(WindowTest, GeometryIsKeptInParentAndScreenCoordinates) {
  HWND top = TopLevel();  // at (10, 20), 300 by 200
  // The rectangle holds edges, not a size: 55 - 5 gives a width of 50 and 46 - 6 a height of 40.
  // On the screen the child starts at 10 + 5 = 15 and 20 + 6 = 26.
  HWND child = Child(top, vorm::testing::MessageLog::ClassName(), 1, 0, RECT{5, 6, 55, 46});
  RECT r{};
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 26);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 40);
  // Adding the child's origin (15, 26) gives (16, 28); taking off the parent's (10, 20) leaves (6,
  // 8).
  POINT p{1, 2};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 28);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{6, 8}), child);
  // A point inside the parent that hits no child answers the parent itself; one outside its 300 by
  // 200 area answers null.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{100, 100}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{400, 100}), nullptr);

  Log().Clear();
  MoveWindow(child, 5, 6, 50, 40, TRUE);  // no change: no messages
  EXPECT_TRUE(Log().Of(WM_SIZE, child).empty());
  MoveWindow(child, 0, 0, 70, 40, TRUE);
  auto sizes = Log().Of(WM_SIZE, child);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(LOWORD(sizes[0].lParam), 70);
  EXPECT_EQ(Log().Of(WM_MOVE, child).size(), 1u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  DestroyWindow(top);
}

TEST_F(WindowTest, OneWindowAtATimeIsLocked) {
  HWND a = TopLevel("A");
  HWND b = TopLevel("B");
  EXPECT_FALSE(LockWindowUpdate(nullptr));  // nothing to release
  EXPECT_TRUE(LockWindowUpdate(a));
  // A second lock is refused while A holds it; null has to release it first.
  EXPECT_FALSE(LockWindowUpdate(b));
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  EXPECT_TRUE(LockWindowUpdate(b));
  DestroyWindow(b);  // a destroyed window releases its lock
  EXPECT_FALSE(LockWindowUpdate(nullptr));
  EXPECT_TRUE(LockWindowUpdate(a));
  LockWindowUpdate(nullptr);
  DestroyWindow(a);
}

TEST_F(WindowTest, SetCursorAnswersThePreviousCursor) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  // System cursors are shared: loading one again gives the same handle, which lets the test
  // compare handles.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
  // The cursor before this call is unknown, so its answer is not checked.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1234)), nullptr);
}

TEST_F(WindowTest, CloseFromTheTitleBarNeedsCloseInTheSystemMenu) {
  HWND w = TopLevel();
  // FALSE gives the window's own menu to change; TRUE, further down, discards those changes.
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_TRUE(DeleteMenu(sys, SC_CLOSE, MF_BYCOMMAND));
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_TRUE(Log().Of(WM_CLOSE).empty());
  GetSystemMenu(w, TRUE);  // the standard menu comes back
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(Log().Of(WM_CLOSE).size(), 1u);
  EXPECT_FALSE(IsWindow(w));  // the default WM_CLOSE destroys
}
