// A reference to one of the word processor's objects that the add-in keeps
// for the life of the process (the application, a remembered collection).
// It is released on request, when the word processor disconnects or the
// add-in shuts down. One still held when the process ends is dropped without
// a call into the object model: the word processor's objects may be gone
// by then, and releasing them during static destruction would crash.
#pragma once

template <class Ptr>
class ProcessReference {
 public:
  ProcessReference() = default;
  ProcessReference(const ProcessReference&) = delete;
  ProcessReference& operator=(const ProcessReference&) = delete;
  ~ProcessReference() { held_.Detach(); }

  Ptr& get() { return held_; }

 private:
  Ptr held_;
};
