/*
 * Maps handle values to shared kernel objects and builds events and waiting on that map. A handle
 * holds one reference and a lookup hands out another, so an object in use by a running call
 * outlives the closing of its handle. The table's mutex covers the map alone; an event's state is
 * guarded by the single wait mutex, which waits hold while testing and taking objects. Code that
 * signals an object must change it under that mutex and then call NotifyWaiters, which wakes all
 * waiters to test again.
 */
#include "platform/win/handles.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/win/kernelobject.h"
#include "platform/win/lasterror.h"

namespace vorm::win {

namespace {

struct HandleTable {
  std::mutex mutex;
  std::map<ULONG_PTR, std::shared_ptr<KernelObject>> objects;
  // Handle values count up in steps of 4 from here, as the platform's do.
  ULONG_PTR next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // used by threads that may outlive static destruction
  return *table;
}

class Event : public KernelObject {
 public:
  Event(bool manualReset, bool state) : KernelObject(Kind::Event), manualReset_(manualReset), state_(state) {}
  bool Waitable() const override { return true; }
  bool Signaled() const override { return state_; }
  // Taking an auto-reset event clears it, so one Set lets a single wait through; a manual-reset
  // event is left as it is.
  void Acquire() override {
    if (!manualReset_) state_ = false;
  }
  void Set(bool state) { state_ = state; }

 private:
  bool manualReset_;
  bool state_;
};

struct NamedEvents {
  std::mutex mutex;
  // Weak, so a name does not keep its event alive: once the last reference is gone, the next
  // creation under that name puts a new event in the same slot.
  std::map<std::string, std::weak_ptr<Event>> events;
};

NamedEvents& Names() {
  static NamedEvents* names = new NamedEvents;
  return *names;
}

}  // namespace

std::mutex& WaitMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::condition_variable& WaitCondition() {
  static std::condition_variable* condition = new std::condition_variable;
  return *condition;
}

void NotifyWaiters() { WaitCondition().notify_all(); }

void SetInvalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  ULONG_PTR value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it == table.objects.end()) {
    SetInvalidHandleError();
    return nullptr;
  }
  return it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object;  // released after the table's lock
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<ULONG_PTR>(handle));
  if (it == table.objects.end()) {
    SetInvalidHandleError();
    return false;
  }
  object = std::move(it->second);
  table.objects.erase(it);
  return true;
}

}  // namespace vorm::win

using vorm::win::KernelObject;

BOOL CloseHandle(HANDLE handle) {
  // A folder search is closed with FindClose.
  std::shared_ptr<KernelObject> object = vorm::win::FindHandle(handle);
  if (!object) return FALSE;
  if (object->kind() == KernelObject::Kind::Search) {
    vorm::win::SetInvalidHandleError();
    return FALSE;
  }
  return vorm::win::RemoveHandle(handle) ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> objects;
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<KernelObject> object = vorm::win::FindHandle(handles[i]);
    if (!object || !object->Waitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }

  // Fixed once, so wakeups meant for other objects do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock lock(vorm::win::WaitMutex());
  for (;;) {
    if (waitAll) {
      // Nothing is acquired until all the objects are signalled, so a wait that cannot finish yet
      // leaves auto-reset events set for others.
      bool all = true;
      for (auto& object : objects) all = all && object->Signaled();
      if (all) {
        for (auto& object : objects) object->Acquire();
        return WAIT_OBJECT_0;
      }
    } else {
      // The lowest signalled index wins and only that object is acquired: with just the second of
      // three set, the result is WAIT_OBJECT_0 + 1.
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->Signaled()) {
          objects[i]->Acquire();
          return WAIT_OBJECT_0 + i;
        }
      }
    }
    if (milliseconds == INFINITE) {
      vorm::win::WaitCondition().wait(lock);
    } else if (vorm::win::WaitCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last look: the state may have changed as the time ran out.
      if (std::chrono::steady_clock::now() >= deadline) {
        // When ready, nothing is acquired here: the loop goes round with the lock still held, and
        // the test at its top takes the objects.
        bool ready = waitAll;
        for (auto& object : objects) ready = waitAll ? ready && object->Signaled() : ready || object->Signaled();
        if (!ready) return WAIT_TIMEOUT;
      }
    }
  }
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  using vorm::win::Event;
  std::shared_ptr<Event> event;
  bool existed = false;
  if (name && *name) {
    auto& names = vorm::win::Names();
    // Held from the lookup to the storing, so two threads creating one name at once get the same
    // event.
    std::lock_guard lock(names.mutex);
    std::weak_ptr<Event>& slot = names.events[name];
    event = slot.lock();
    existed = event != nullptr;
    if (!event) {
      event = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
      slot = event;
    }
  } else {
    event = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
  }
  HANDLE handle = vorm::win::AddHandle(event);
  // Set last, and on success too, so the caller can tell a new event from an existing one, which
  // keeps its own reset mode and state whatever the arguments say.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

namespace {

BOOL SetEventState(HANDLE handle, bool state) {
  auto event = vorm::win::FindHandleOf<vorm::win::Event>(handle, KernelObject::Kind::Event);
  if (!event) return FALSE;
  {
    // The lock keeps the change from falling between a waiter's test and its sleep, where the
    // notification would be lost.
    std::lock_guard lock(vorm::win::WaitMutex());
    event->Set(state);
  }
  if (state) vorm::win::NotifyWaiters();
  return TRUE;
}

}  // namespace

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }
