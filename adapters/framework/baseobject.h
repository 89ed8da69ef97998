// FRWBaseObject: the reference-counted root of the framework's own objects
// (internal objects, types, collections, data sources, sinks), and
// FRWObjectReference<T>, the counted pointer that holds one.
//
// A new object has count 0 until its first holder retains it; the release
// that brings the count back to 0 destroys it. Counts are atomic: the core
// may call an adapter from any thread, and objects are shared between the
// artifact adapters it calls.
#pragma once

#include <atomic>
#include <utility>

class FRWBaseObject {
 public:
  FRWBaseObject() = default;
  virtual ~FRWBaseObject() = default;
  FRWBaseObject(const FRWBaseObject&) = delete;
  FRWBaseObject& operator=(const FRWBaseObject&) = delete;

  long Retain() { return ++refs_; }
  long Release() {
    const long left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  long RefCount() const { return refs_; }
  // Retains an object that is still held somewhere; false for one whose
  // last holder let it go (it is being destroyed), which must not be used.
  bool TryRetain() {
    long count = refs_.load();
    while (count != 0)
      if (refs_.compare_exchange_weak(count, count + 1)) return true;
    return false;
  }

 private:
  std::atomic<long> refs_{0};
};

template <class T>
class FRWObjectReference {
 public:
  FRWObjectReference() = default;
  FRWObjectReference(T* object) { Assign(object, true); }
  FRWObjectReference(const FRWObjectReference& other) { Assign(other.object_, true); }
  FRWObjectReference(FRWObjectReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~FRWObjectReference() { Assign(nullptr, false); }

  FRWObjectReference& operator=(const FRWObjectReference& other) {
    Assign(other.object_, true);
    return *this;
  }
  FRWObjectReference& operator=(FRWObjectReference&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
      if (old) old->Release();
    }
    return *this;
  }
  FRWObjectReference& operator=(T* object) {
    Assign(object, true);
    return *this;
  }

  // Holds `object`, retained when `retain` is true, and releases the object
  // held before; holding the same object again changes nothing.
  void Assign(T* object, bool retain) {
    if (object == object_) return;
    if (object && retain) object->Retain();
    T* old = std::exchange(object_, object);
    if (old) old->Release();
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  operator T*() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};
