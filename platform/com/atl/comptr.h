// ComPtr<I>: holds one counted reference to an interface, for code inside
// COM servers and the helpers here.
#pragma once

#include <utility>

#include "platform/com/interfaces.h"

namespace vorm::atl {

template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(I* p) : p_(p) {  // takes a new reference
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~ComPtr() { Release(); }

  ComPtr& operator=(const ComPtr& other) {
    if (other.p_) other.p_->AddRef();
    Release();
    p_ = other.p_;
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Release();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Drops the reference held.
  void Release() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes over a reference the caller owns.
  void Attach(I* p) {
    Release();
    p_ = p;
  }
  // Hands the reference over to the caller.
  I* Detach() { return std::exchange(p_, nullptr); }
  // For out-parameters: drops the reference held and gives the slot to fill.
  I** Receive() {
    Release();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  // Asks the object for another interface.
  template <class Q>
  HRESULT As(ComPtr<Q>& out) const {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(uuidof<Q>(), out.ReceiveVoid());
  }

 private:
  I* p_ = nullptr;
};

}  // namespace vorm::atl
