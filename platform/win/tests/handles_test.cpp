/*
 * Checks events, waits on one or several handles, threads and critical sections through the calls
 * a Win32 program would make. Many waits have a time limit of 0, which turns the wait into a
 * question about the present state. Tests with a second thread hand over through an event or a
 * critical section, and learn of its end by waiting on the thread handle. Times are taken from a
 * steady clock, so a change of the system time cannot upset them.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/win/environment.h"
#include "platform/win/files.h"
#include "platform/win/handles.h"
#include "platform/win/lasterror.h"
#include "platform/win/threads.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(EventTest, ManualResetStaysSignalledAutoResetReleasesOneWait) {
  struct Case {
    BOOL manualReset;
    // Result of the second wait after a single SetEvent: a manual-reset event is still set, while
    // an auto-reset event was reset by the first wait.
    DWORD secondWait;
  } cases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manualReset);
    HANDLE event = CreateEventA(nullptr, c.manualReset, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
  }
  HANDLE initiallySet = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
  CloseHandle(initiallySet);
}

TEST(EventTest, NamedEventIsSharedWithinTheProcess) {
  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "winsvc-test-event");
  // Both creations return a handle, so the last error is what tells a new event from an existing
  // one. It has to be read before another call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateEventA(nullptr, TRUE, FALSE, "winsvc-test-event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second);
  // Set through one handle and seen through the other: two handle values, one event. Both need
  // closing.
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
}

TEST(WaitTest, WaitForAnyGivesTheIndexAndWaitForAllNeedsEvery) {
  HANDLE events[3];
  for (HANDLE& e : events) e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(events[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);  // the lowest index wins
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
  for (HANDLE e : events) CloseHandle(e);
}

TEST(WaitTest, WaitAllTakesAutoResetEventsOnlyWhenAllAreSignalled) {
  HANDLE a = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  HANDLE b = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  // b is unset, so the wait on both times out. It must not reset a on the way, or a's signal would
  // be lost to later waiters.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // still set: the failed wait took nothing
  CloseHandle(a);
  CloseHandle(b);
}

TEST(WaitTest, TimeLimitIsKeptAndAnotherThreadWakesTheWait) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  auto start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
  const long long waited = MillisecondsSince(start);
  // The lower bound is the rule under test; the upper one leaves room for a slow machine.
  EXPECT_GE(waited, 100);
  EXPECT_LT(waited, 2000);

  HANDLE setter = CreateThread(
      nullptr, 0,
      [](LPVOID e) -> DWORD {
        Sleep(50);  // what is tested: the event is set while the other thread waits
        SetEvent(static_cast<HANDLE>(e));
        return 0;
      },
      event, 0, nullptr);
  start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  EXPECT_LT(MillisecondsSince(start), 5000);
  // The thread uses the event, so its end is awaited before the handles are closed.
  EXPECT_EQ(WaitForSingleObject(setter, 5000), WAIT_OBJECT_0);
  CloseHandle(setter);
  CloseHandle(event);
}

TEST(WaitTest, BadHandlesAndArgumentsFail) {
  HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("/*", &data);  // a handle, but nothing to wait on
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  for (HANDLE bad : {closed, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, search}) {
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  FindClose(search);
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // The event is valid and set, so the count of 0 is what makes this fail.
  EXPECT_EQ(WaitForMultipleObjects(0, &event, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(event);
}

// Shared by the test and its thread without a lock: the thread writes id before it waits on go,
// and the test reads id after the thread has ended. It lives on the test's stack, so the thread
// must end first.
struct ThreadProbe {
  HANDLE go;
  DWORD id = 0;
};

TEST(ThreadTest, ThreadRunsItsFunctionAndEndsWithItsResult) {
  ThreadProbe probe{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  DWORD id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* probe = static_cast<ThreadProbe*>(p);
        probe->id = GetCurrentThreadId();
        WaitForSingleObject(probe->go, INFINITE);
        return 1234;
      },
      &probe, 0, &id);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // The thread cannot have ended, since go is not set yet. STILL_ACTIVE is itself an ordinary
  // number (259), so the thread's result has to differ from it, as 1234 does.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(probe.go);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 1234u);
  EXPECT_EQ(probe.id, id);
  EXPECT_NE(id, GetCurrentThreadId());
  CloseHandle(thread);
  CloseHandle(probe.go);

  EXPECT_EQ(CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

struct Counter {
  CRITICAL_SECTION section;
  long value = 0;
};

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
  Counter counter;
  InitializeCriticalSection(&counter.section);
  auto work = [](LPVOID p) -> DWORD {
    auto* c = static_cast<Counter*>(p);
    for (int i = 0; i < 20000; ++i) {
      EnterCriticalSection(&c->section);
      EnterCriticalSection(&c->section);  // the owner enters again
      // Read and write are separate steps, so two threads inside at once could lose an increment
      // and leave the sum short of 80000.
      const long v = c->value;
      c->value = v + 1;
      // Two entries need two leaves; after the first the section still belongs to this thread.
      LeaveCriticalSection(&c->section);
      LeaveCriticalSection(&c->section);
    }
    return 0;
  };
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, work, &counter, 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(counter.value, 4 * 20000);
  for (HANDLE t : threads) CloseHandle(t);
  DeleteCriticalSection(&counter.section);
}

}  // namespace
