/*
 * Gives each thread a message queue and runs the sending, posting, waiting, timers and hooks that
 * work on it. The queues and the window table sit in one shared state, S(), guarded by a single
 * mutex that is not recursive, so window, timer and hook procedures are called with it released.
 * GetMessageA first answers sent messages, then takes a posted message, a quit or a due timer,
 * runs the hooks on it and hands it back; DispatchMessageA then finds the procedure to call. Code
 * that may need a new queue calls CurrentQueue before it locks, because that function takes the
 * mutex itself.
 */
#include "platform/win/message.h"

#include <unistd.h>

#include <algorithm>

#include "platform/win/lasterror.h"
#include "platform/win/window_internal.h"

namespace vorm::win {

// The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days (2^32 ms). Compare
// two stamps by unsigned subtraction, not by which is larger.
DWORD MessageTime() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace vorm::win

namespace vorm::win::detail {

namespace {

// A thread's queue lives as long as the thread; when the thread ends, its
// windows leave the table and messages waiting for it are answered with 0.
void Retire(const std::shared_ptr<Queue>& queue) {
  std::vector<HWND> removed;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Code that still holds a shared_ptr to this queue can tell from the flag that nobody will
    // serve it any more.
    queue->dead = true;
    auto it = S().queues.find(queue->thread);
    // Thread ids can be reused, so the entry is erased only if it still refers to this very queue.
    if (it != S().queues.end() && it->second == queue) S().queues.erase(it);
    // Marking each message done and waking its sender ends the wait loop in SendMessageA; without
    // this the sender would block forever.
    for (auto& sent : queue->sent) {
      sent->done = true;
      if (sent->sender) sent->sender->wake.notify_all();
    }
    queue->sent.clear();
    queue->posted.clear();
    queue->timers.clear();
    queue->hooks.clear();
    removed = RemoveWindowsOfThread(queue->thread);
  }
  // Runs after the lock is released, since an observer that calls back into a function taking the
  // mutex would deadlock.
  RunDestroyObservers(removed);
}

// Ties the queue to the thread: the destructor of the thread_local instance runs at thread exit
// and retires the queue, if one was ever made.
struct QueueHolder {
  std::shared_ptr<Queue> queue;
  ~QueueHolder() {
    if (queue) Retire(queue);
  }
};
thread_local QueueHolder t_holder;

// The hook being run on this thread, for CallNextHookEx without a handle.
thread_local HHOOK t_runningHook = nullptr;

// A null filter accepts every message, and the handle -1 only those without a window. The range
// applies unless both ends are 0: 0x0100 to 0x0105 lets WM_KEYDOWN (0x0100) through and rejects
// WM_TIMER (0x0113).
bool Matches(const MSG& m, HWND filter, UINT filterMin, UINT filterMax) {
  if (filter == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (filter && m.hwnd != filter) {
    return false;
  }
  if ((filterMin || filterMax) && (m.message < filterMin || m.message > filterMax)) return false;
  return true;
}

// Takes (or looks at) the next message: posted messages first, then WM_QUIT,
// then a due timer. The caller holds the mutex.
bool Take(Queue& q, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (Matches(*it, filter, filterMin, filterMax)) {
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  }
  // Quit is a flag, not a queue entry, so it surfaces only once no posted message matches. It
  // ignores the filters, so a filtered loop still ends.
  if (q.quit) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, MessageTime(), S().cursorPos};
    if (remove) q.quit = false;
    return true;
  }
  auto now = Clock::now();
  // Timers are tried in the order they were set, not by how long they are overdue. Rearming counts
  // from now: a 100 ms timer found 350 ms late gives one message and is next due in 100 ms. When
  // only peeking, the due time stays and the same timer is found again.
  for (auto& t : q.timers) {
    if (t.due > now) continue;
    MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), MessageTime(), S().cursorPos};
    if (!Matches(m, filter, filterMin, filterMax)) continue;
    *out = m;
    // One WM_TIMER at a time per timer, however late the thread comes.
    if (remove) t.due = now + std::chrono::milliseconds(t.elapse);
    return true;
  }
  return false;
}

// Gives time_point::max() when there are no timers, which WaitForQueue reads as waiting without a
// time limit. The caller holds the mutex.
Clock::time_point NextTimer(const Queue& q) {
  auto next = Clock::time_point::max();
  for (auto& t : q.timers) next = std::min(next, t.due);
  return next;
}

// Calls only the first hook of the kind, the newest one; older ones run only if it calls
// CallNextHookEx. The procedure is copied under the lock and called without it.
LRESULT RunHooks(const std::shared_ptr<Queue>& q, int kind, int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC proc = nullptr;
  HHOOK handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    for (auto& h : q->hooks)
      if (h.kind == kind) {
        proc = h.proc;
        handle = h.handle;
        break;
      }
  }
  if (!proc) return 0;
  // Saved and restored because a hook may itself cause another hook to run on this thread.
  HHOOK saved = t_runningHook;
  t_runningHook = handle;
  LRESULT r = proc(code, wParam, lParam);
  t_runningHook = saved;
  return r;
}

// Blocks until something arrives for the thread or a timer is due. Runs the
// idle hooks first, as the thread is about to wait.
void WaitForQueue(const std::shared_ptr<Queue>& q, HWND filter, UINT filterMin, UINT filterMax) {
  RunHooks(q, WH_FOREGROUNDIDLE, HC_ACTION, 0, 0);
  std::unique_lock<std::mutex> lock(S().mutex);
  MSG probe;
  // Checked again under the lock that the wait releases: anything that arrived before this point,
  // even from the idle hook, has already sent its notification, and waiting now would miss it.
  if (!q->sent.empty() || Take(*q, &probe, filter, filterMin, filterMax, false)) return;
  auto next = NextTimer(*q);
  if (next == Clock::time_point::max())
    q->wake.wait(lock);
  else
    q->wake.wait_until(lock, next);
}

}  // namespace

std::shared_ptr<Queue> CurrentQueue() {
  if (!t_holder.queue) {
    auto q = std::make_shared<Queue>();
    q->thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(S().mutex);
    S().queues[q->thread] = q;
    t_holder.queue = q;
  }
  return t_holder.queue;
}

// Takes no lock, so the caller must hold the mutex. Null means the thread has no queue.
std::shared_ptr<Queue> QueueOf(DWORD thread) {
  auto it = S().queues.find(thread);
  return it == S().queues.end() ? nullptr : it->second;
}

LRESULT Deliver(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Answers sent messages in order of arrival until none are left. Each is removed before its
// procedure runs, so a nested call from that procedure cannot handle it twice.
void HandleSentMessages(const std::shared_ptr<Queue>& queue) {
  for (;;) {
    std::shared_ptr<SentMessage> m;
    WNDPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      if (queue->sent.empty()) return;
      m = queue->sent.front();
      queue->sent.pop_front();
      // The window is looked up now, not when the message was sent; if it has gone meanwhile, the
      // sender gets 0.
      if (Window* w = Find(m->hwnd)) proc = w->proc;
    }
    LRESULT result = proc ? Deliver(proc, m->hwnd, m->message, m->wParam, m->lParam) : 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    m->result = result;
    m->done = true;
    if (m->sender) m->sender->wake.notify_all();
  }
}

// Walks the queues of all threads without locking, so the caller must hold the mutex.
void DropTimersOf(HWND hwnd) {
  for (auto& [thread, queue] : S().queues)
    std::erase_if(queue->timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace vorm::win::detail

using namespace vorm::win;
using namespace vorm::win::detail;

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  DWORD thread = 0;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
    thread = w->thread;
  }
  // Within one thread this is a plain call that overtakes whatever is posted in the queue.
  if (thread == GetCurrentThreadId()) return Deliver(proc, hwnd, message, wParam, lParam);

  auto me = CurrentQueue();
  auto m = std::make_shared<SentMessage>();
  m->hwnd = hwnd;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  m->sender = me;
  std::unique_lock<std::mutex> lock(S().mutex);
  auto target = QueueOf(thread);
  // The target thread may have ended since the window was looked up, as the lock was released in
  // between.
  if (!target || target->dead) return 0;
  target->sent.push_back(m);
  target->wake.notify_all();
  // The same condition variable signals both a reply and new incoming messages, so each wake-up
  // checks both. The lock is dropped while handling incoming ones, because HandleSentMessages
  // takes it itself.
  while (!m->done) {
    if (!me->sent.empty()) {
      lock.unlock();
      HandleSentMessages(me);
      lock.lock();
      continue;
    }
    me->wake.wait(lock);
  }
  return m->result;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto q = QueueOf(w->thread);
  if (!q || q->dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  q->posted.push_back(MSG{hwnd, message, wParam, lParam, MessageTime(), S().cursorPos});
  q->wake.notify_all();
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // A thread posting to itself gets a queue if it has none. Another thread must already have one,
  // or the call fails with ERROR_INVALID_THREAD_ID.
  if (threadId == GetCurrentThreadId()) CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  auto q = QueueOf(threadId);
  if (!q || q->dead) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  q->posted.push_back(MSG{nullptr, message, wParam, lParam, MessageTime(), S().cursorPos});
  q->wake.notify_all();
  return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg || (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd))) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  auto q = CurrentQueue();
  for (;;) {
    HandleSentMessages(q);
    MSG m{};
    bool got = false;
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      got = Take(*q, &m, hwnd, filterMin, filterMax, true);
    }
    if (got) {
      // The hook gets the local copy before the caller does, so it can change the message, and the
      // WM_QUIT test below sees the changed version.
      RunHooks(q, WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
      *msg = m;
      return m.message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForQueue(q, hwnd, filterMin, filterMax);
  }
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto q = CurrentQueue();
  // Sent messages are answered even if the call then returns FALSE because nothing was in the
  // queue.
  HandleSentMessages(q);
  MSG m{};
  bool remove = (removeMsg & PM_REMOVE) != 0;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (!Take(*q, &m, hwnd, filterMin, filterMax, remove)) return FALSE;
  }
  RunHooks(q, WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
  *msg = m;
  return TRUE;
}

// Only reports whether this is a key message; nothing is posted.
BOOL TranslateMessage(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN ||
                 msg->message == WM_SYSKEYUP);
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure bypasses the window procedure; one without falls through and is
  // dispatched like any other message. If the timer was killed after its message was taken,
  // nothing is called.
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure that a live timer of this thread names is called.
    auto q = CurrentQueue();
    TIMERPROC proc = nullptr;
    {
      std::lock_guard<std::mutex> lock(S().mutex);
      for (auto& t : q->timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          proc = t.proc;
    }
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTime());
    return 0;
  }
  // Messages posted to a thread have no window and are dropped here, so a message loop must act on
  // them before dispatching.
  if (!msg->hwnd) return 0;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(msg->hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    proc = w->proc;
  }
  return Deliver(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  // Calling this again before WM_QUIT is taken still gives one WM_QUIT, with the last exit code.
  q->quit = true;
  q->quitCode = exitCode;
}

BOOL WaitMessage() {
  auto q = CurrentQueue();
  WaitForQueue(q, nullptr, 0, 0);
  return TRUE;
}

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  return AddAtom(S(), name);
}

// Setting a timer with the same window and id again replaces its interval, procedure and due time
// instead of adding a second one.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto q = CurrentQueue();
  // An interval of 0 becomes 10 ms.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  std::lock_guard<std::mutex> lock(S().mutex);
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  } else {
    bool known = false;
    // Without a window, the id counts only if it names an existing windowless timer of this
    // thread. Otherwise the caller's id is replaced by a fresh one, so the returned value is the
    // one to pass to KillTimer.
    for (auto& t : q->timers) known = known || (!t.hwnd && t.id == id);
    if (!known) id = ++S().nextThreadTimer;
  }
  auto due = Clock::now() + std::chrono::milliseconds(elapse);
  for (auto& t : q->timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      return id ? id : 1;
    }
  q->timers.push_back(Timer{hwnd, id, elapse, proc, due});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<Queue> q;
  if (!hwnd) q = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // The window may belong to another thread, so the timer is looked for in the queue of its
    // owner.
    q = QueueOf(w->thread);
  }
  if (!q) return FALSE;
  auto n = std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (!n) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  if (kind != WH_GETMESSAGE && kind != WH_FOREGROUNDIDLE) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (threadId == 0) {
    // Only thread hooks exist in this system.
    SetLastError(module ? ERROR_NOT_SUPPORTED : ERROR_HOOK_NEEDS_HMOD);
    return nullptr;
  }
  if (threadId == GetCurrentThreadId()) CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  auto q = QueueOf(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto handle = reinterpret_cast<HHOOK>(++S().nextHook);
  // Inserted at the front so that the newest hook runs first, the order RunHooks and
  // CallNextHookEx rely on.
  q->hooks.insert(q->hooks.begin(), Hook{handle, kind, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> lock(S().mutex);
  for (auto& [thread, q] : S().queues)
    if (std::erase_if(q->hooks, [hook](const Hook& h) { return h.handle == hook; })) return TRUE;
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto q = CurrentQueue();
  HOOKPROC next = nullptr;
  HHOOK nextHandle = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto& hooks = q->hooks;
    auto at = std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
    // An unknown or null handle falls back to the hook now running on this thread; if that is not
    // in the list either, the chain ends with 0.
    if (at == hooks.end())
      at = std::find_if(hooks.begin(), hooks.end(), [](const Hook& h) { return h.handle == t_runningHook; });
    if (at == hooks.end()) return 0;
    // The list mixes both kinds, so the search skips to the next older hook of the same kind.
    for (auto it = at + 1; it != hooks.end(); ++it)
      if (it->kind == at->kind) {
        next = it->proc;
        nextHandle = it->handle;
        break;
      }
  }
  if (!next) return 0;
  HHOOK saved = t_runningHook;
  t_runningHook = nextHandle;
  LRESULT r = next(code, wParam, lParam);
  t_runningHook = saved;
  return r;
}
