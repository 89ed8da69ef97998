/*
 * Builds the platform's threads and critical sections on std::thread and pthread mutexes. A Thread
 * object is shared by the running thread and its handle; its state changes under the common wait
 * mutex, and NotifyWaiters follows each change so that waiting threads look again. CreateThread
 * returns only after the new thread has published its id. Critical sections are independent of
 * this and keep their mutex inside the caller's structure.
 */
#include "platform/win/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <new>
#include <system_error>
#include <thread>

#include "platform/win/kernelobject.h"
#include "platform/win/lasterror.h"

namespace {

using vorm::win::KernelObject;

class Thread : public KernelObject {
 public:
  Thread() : KernelObject(Kind::Thread) {}
  bool Waitable() const override { return true; }
  bool Signaled() const override { return ended; }

  // Guarded by vorm::win::WaitMutex().
  bool started = false;
  bool ended = false;
  DWORD id = 0;
  // Keeps this value until the start function has returned, so a query before that reports a
  // running thread.
  DWORD exitCode = STILL_ACTIVE;
};

// The mutex is built in place in the opaque bytes, so a platform whose mutex is larger or more
// strictly aligned must fail to compile.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));

pthread_mutex_t* Mutex(LPCRITICAL_SECTION section) { return reinterpret_cast<pthread_mutex_t*>(section->opaque); }

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // The lambda holds its own reference, so the object survives a handle closed while the thread
  // still runs.
  auto thread = std::make_shared<Thread>();
  try {
    std::thread([thread, start, parameter] {
      {
        std::lock_guard lock(vorm::win::WaitMutex());
        thread->id = static_cast<DWORD>(::gettid());
        thread->started = true;
      }
      vorm::win::NotifyWaiters();
      DWORD code = start(parameter);
      {
        // Code and flag change under one lock: whoever sees the thread ended also finds its final
        // exit code.
        std::lock_guard lock(vorm::win::WaitMutex());
        thread->exitCode = code;
        thread->ended = true;
      }
      vorm::win::NotifyWaiters();
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The caller may ask for the new thread's id at once.
  {
    std::unique_lock lock(vorm::win::WaitMutex());
    // The condition is shared with other waits, so a wakeup may concern something else. The
    // predicate also covers a thread that started before this wait.
    vorm::win::WaitCondition().wait(lock, [&] { return thread->started; });
    if (threadId) *threadId = thread->id;
  }
  return vorm::win::AddHandle(thread);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = vorm::win::FindHandleOf<Thread>(handle, KernelObject::Kind::Thread);
  if (!thread) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(vorm::win::WaitMutex());
  *exitCode = thread->exitCode;
  return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Without this type, a second entry by the owning thread could block on itself.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(Mutex(section), &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(Mutex(section)); }
void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(Mutex(section)); }
void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(Mutex(section)); }
