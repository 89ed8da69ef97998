/*
 * Checks message queues, sends between threads, timers and hooks. Posted messages wait in a
 * thread's queue until GetMessageA or PeekMessageA takes them, and DispatchMessageA passes them to
 * a window or timer procedure; sent messages go to the window procedure without being taken from
 * the queue by the caller. Worker supplies a second thread with its own window and message loop,
 * and the fixture's Log shows what reached the test's windows. Callbacks are lambdas without
 * captures, as the API takes plain function pointers, so what they share with a test is static.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/testsupport/test_waits.h"
#include "platform/win/lasterror.h"
#include "platform/win/tests/window_fixture.h"
#include "platform/win/window.h"

using vorm::testing::WindowTest;
using namespace std::chrono_literals;

namespace {

// A thread with a window of its own, pumping its queue until told to stop.
class Worker {
 public:
  explicit Worker(WNDPROC proc) {
    std::promise<void> ready;
    // Started in the body, not the initializer list: hwnd_ and id_ are declared after thread_, and
    // their initializers would otherwise run while the thread may be writing them. The constructor
    // waits for ready, which is set after both are written, so the accessors need no lock.
    thread_ = std::thread([this, proc, &ready] {
      // A static initializer runs once even with several workers, so the class is registered a
      // single time.
      static const char* cls = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "VormTestWorker";
        RegisterClassA(&wc);
        return "VormTestWorker";
      }();
      hwnd_ = CreateWindowExA(0, cls, "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      // All workers share one window class, so each gives its own window the procedure it was made
      // with.
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
      id_ = GetCurrentThreadId();
      ready.set_value();
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      DestroyWindow(hwnd_);
    });
    ready.get_future().wait();
  }
  ~Worker() {
    if (thread_.joinable()) Stop();
  }
  // WM_QUIT makes GetMessageA return 0, and the worker then destroys its window itself, since a
  // window can be destroyed only by the thread that made it. Call this at most once: after the
  // join the thread can't be joined again, which is why the destructor asks joinable first.
  void Stop() {
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  DWORD id() const { return id_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace

TEST_F(WindowTest, PostedMessagesComeInOrderAndQuitComesLast) {
  HWND w = TopLevel();
  // Asked for first, yet delivered last: the quit is held back until the posted messages have been
  // taken. Its code, 3, arrives in wParam.
  PostQuitMessage(3);
  PostMessageA(w, WM_USER + 1, 10, 0);
  PostMessageA(w, WM_USER + 2, 20, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 30, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));  // looked at, left in place
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));  // a filter skips earlier messages
  std::vector<UINT> order;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    order.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(Log().Of(WM_USER + 1, w).size(), 1u);
  EXPECT_TRUE(Log().Of(WM_USER + 3).empty());  // a thread message reaches no window
  DestroyWindow(w);
}

TEST_F(WindowTest, PostingToWhatDoesNotExistFails) {
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x12345), WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
  MSG msg;
  // An error gives -1, not 0, so a loop that tests just for non-zero would go on; Worker's loop
  // tests for > 0.
  EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x12345), 0, 0), -1);
}

TEST_F(WindowTest, SendToAnotherThreadWaitsForItsAnswer) {
  Worker worker([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // 20 * 2 + 1 = 41; the 1 is there because a running thread's id is not 0.
    if (m == WM_USER) return static_cast<LRESULT>(wp * 2 + (GetCurrentThreadId() != 0));
    return DefWindowProcA(h, m, wp, lp);
  });
  EXPECT_EQ(SendMessageA(worker.hwnd(), WM_USER, 20, 0), 41);
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(worker.hwnd(), &process), worker.id());
  EXPECT_NE(worker.id(), GetCurrentThreadId());
}

TEST_F(WindowTest, AThreadWaitingInSendHandlesWhatIsSentToIt) {
  // The worker, while answering, sends back to this thread, which is itself
  // waiting in SendMessage: the call back must get through.
  static HWND mine;
  mine = TopLevel("main");
  Log().On(WM_USER + 7, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return static_cast<LRESULT>(wp + 1); });
  Worker worker([](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The 4 goes back to the main thread, whose handler returns 5, and the worker answers 5 * 10 =
    // 50.
    if (m == WM_USER) return SendMessageA(mine, WM_USER + 7, wp, 0) * 10;
    return DefWindowProcA(h, m, wp, lp);
  });
  EXPECT_EQ(SendMessageA(worker.hwnd(), WM_USER, 4, 0), 50);
  EXPECT_EQ(Log().Of(WM_USER + 7, mine).size(), 1u);
  worker.Stop();
  DestroyWindow(mine);
}

TEST_F(WindowTest, AnEndedThreadsWindowsAreGoneAndSendsDoNotHang) {
  HWND orphan = nullptr;
  // The window belongs to the thread that creates it, and join makes sure that thread has ended
  // before the checks.
  std::thread([&] { orphan = TopLevel("orphan"); }).join();
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(SendMessageA(orphan, WM_USER, 0, 0), 0);
  EXPECT_EQ(FindWindowA(nullptr, "orphan"), nullptr);
}

TEST_F(WindowTest, WaitMessageWakesForAPostFromAnotherThread) {
  DWORD me = GetCurrentThreadId();
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread has a queue now
  std::thread poster([me] {
    // What is tested: the post comes while this thread already waits.
    std::this_thread::sleep_for(20ms);
    PostThreadMessageA(me, WM_USER + 9, 0, 0);
  });
  EXPECT_TRUE(WaitMessage());
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 9));
  poster.join();
}

TEST_F(WindowTest, TimersArriveThroughTheQueueOneAtATime) {
  constexpr auto kPeriod = 10ms;
  HWND w = TopLevel();
  EXPECT_EQ(SetTimer(w, 5, static_cast<UINT>(kPeriod.count()), nullptr), 5u);
  MSG msg;
  // The timer message is looked at but left in place, so it stays untaken through the sleep below.
  ASSERT_TRUE(vorm::testing::WaitUntil([&] { return PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE); }));
  // What is tested: several more periods pass while nobody takes the timer.
  std::this_thread::sleep_for(5 * kPeriod);
  // Read before the message is taken, so the gap measured below can come out too long but not too
  // short.
  const auto taken = std::chrono::steady_clock::now();
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessageA(&msg);
  auto ticks = Log().Of(WM_TIMER, w);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].wParam, 5u);
  // Late timers do not pile up: the next comes a whole period after the one
  // taken (however busy the machine, never sooner).
  ASSERT_EQ(GetMessageA(&msg, nullptr, WM_TIMER, WM_TIMER), TRUE);
  EXPECT_GE(std::chrono::steady_clock::now() - taken, kPeriod);
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  // What is tested: a killed timer does not come once its period has passed.
  std::this_thread::sleep_for(2 * kPeriod);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  DestroyWindow(w);
}

TEST_F(WindowTest, ATimerProcedureIsCalledByDispatchAndDiesWithItsWindow) {
  // Static, so it outlives the test; it is set to 0 for the case that the test runs again in one
  // process.
  static std::atomic<int> calls;
  calls = 0;
  HWND w = TopLevel();
  SetTimer(w, 1, 10, [](HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER && id == 1) ++calls;
  });
  // Without a window the id passed in does not count; the returned one is needed to kill the
  // timer.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { calls += 100; });
  EXPECT_NE(threadTimer, 0u);
  MSG msg;
  // A window tick adds 1 and a thread tick 100, so one of each ends the loop.
  while (calls < 101) {
    GetMessageA(&msg, nullptr, 0, 0);
    DispatchMessageA(&msg);
  }
  EXPECT_TRUE(Log().Of(WM_TIMER, w).empty());  // the procedure took it, not the window
  DestroyWindow(w);
  // The window took its timer with it, so there is nothing left to kill. The thread's timer has no
  // window and runs until it is killed.
  EXPECT_FALSE(KillTimer(w, 1));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

TEST_F(WindowTest, GetMessageHooksSeeEveryMessageTakenNewestFirst) {
  static std::vector<std::string> calls;
  // Each procedure needs its own hook handle to pass the call on. Without CallNextHookEx in the
  // second, the first would not run.
  static HHOOK first, second;
  calls.clear();
  first = SetWindowsHookExA(
      WH_GETMESSAGE,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        calls.push_back("first");
        return CallNextHookEx(first, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  second = SetWindowsHookExA(
      WH_GETMESSAGE,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        calls.push_back("second");
        auto* msg = reinterpret_cast<MSG*>(lp);
        if (msg->message == WM_USER + 1) msg->wParam = 99;  // a hook may change the message
        return CallNextHookEx(second, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 1, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 99u);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  EXPECT_TRUE(UnhookWindowsHookEx(second));
  EXPECT_FALSE(UnhookWindowsHookEx(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
  calls.clear();
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 2, 1, 0);
  // Taking a message with PeekMessageA and PM_REMOVE runs the hooks too, and only the first is
  // still set.
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  UnhookWindowsHookEx(first);
}

TEST_F(WindowTest, TheIdleHookRunsWhenTheThreadIsAboutToWait) {
  static int idles;
  idles = 0;
  HHOOK hook = SetWindowsHookExA(
      WH_FOREGROUNDIDLE,
      [](int, WPARAM, LPARAM) -> LRESULT {
        // The queue is empty, so without this quit GetMessageA would wait for ever. The count
        // keeps a later idle call from posting another.
        if (++idles == 1) PostQuitMessage(0);
        return 0;
      },
      nullptr, GetCurrentThreadId());
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);  // the hook's quit ends the wait
  EXPECT_EQ(idles, 1);
  UnhookWindowsHookEx(hook);
}

TEST_F(WindowTest, OnlyTheServedHookKindsOfAThreadCanBeSet) {
  HOOKPROC proc = [](int, WPARAM, LPARAM) -> LRESULT { return 0; };
  EXPECT_EQ(SetWindowsHookExA(2 /* WH_KEYBOARD */, proc, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_FILTER));
  // Thread 0 asks for a hook on all threads, which needs a module handle, and none is given.
  EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, proc, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOOK_NEEDS_HMOD));
}
