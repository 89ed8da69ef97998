// The process's table of kernel-object handles (events, threads, processes,
// folder searches), shared by the calls that create, wait on and close them.
// Internal to the Windows layer.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win/wintypes.h"

namespace vorm::win {

class KernelObject {
 public:
  enum class Kind { Event, Thread, Process, Search };

  explicit KernelObject(Kind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  Kind kind() const { return kind_; }

  // Waitable objects answer these with WaitMutex() held.
  virtual bool Waitable() const { return false; }
  virtual bool Signaled() const { return false; }
  // A wait on the object has been satisfied (an auto-reset event resets).
  virtual void Acquire() {}

 private:
  Kind kind_;
};

// One lock and one condition guard the signal state of every waitable
// object, so that a wait on several objects sees them all at one moment.
std::mutex& WaitMutex();
std::condition_variable& WaitCondition();
// Wakes every waiter after a signal state changed.
void NotifyWaiters();

void SetInvalidHandleError();

// Enters an object into the table and returns its new handle. Handle values
// are never reused within a process.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object of a handle, or null (last error ERROR_INVALID_HANDLE) when the
// handle is not open.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// The same for a handle that must be of one kind.
template <class T>
std::shared_ptr<T> FindHandleOf(HANDLE handle, KernelObject::Kind kind) {
  std::shared_ptr<KernelObject> object = FindHandle(handle);
  if (object && object->kind() != kind) {
    SetInvalidHandleError();
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}
// Removes a handle; the object lives on while others hold it.
bool RemoveHandle(HANDLE handle);

}  // namespace vorm::win
