// Last-in-first-out collections of the container library: the abstract
// `KQ_TStack` and its unbounded form. The top is the head of the storage;
// `ItemAt` counts from the top (0 = top).
#pragma once

#include <cstdint>

#include "base/kq/unbounded.h"

// Copying and comparing are written once here in terms of Length, ItemAt, ClearItems and AddItem,
// so an implementation must number its items from the top and add at the bottom for both to hold.
template <class Item>
class KQ_TStack {
 public:
  virtual ~KQ_TStack() = default;

  // Copies the other stack with its top on top.
  virtual KQ_TStack& operator=(const KQ_TStack& other) {
    // Without this, ClearItems would empty the source before it is read.
    if (this == &other) return *this;
    other.Lock();
    ClearItems();
    // Reading from the top while adding at the bottom keeps the order: a source of a, b, c from
    // the top grows as a, then a b, then a b c. Push would reverse it.
    for (std::uint32_t i = 0; i < other.Length(); ++i) AddItem(*other.ItemAt(i));
    other.Unlock();
    return *this;
  }

  virtual bool operator==(const KQ_TStack& other) const {
    if (this == &other) return true;
    other.Lock();
    bool equal = Length() == other.Length();
    // Lengths are compared first, so both ItemAt calls stay in range; the loop ends at the first
    // pair that differs.
    for (std::uint32_t i = 0; equal && i < Length(); ++i) equal = *ItemAt(i) == *other.ItemAt(i);
    other.Unlock();
    return equal;
  }

  virtual void Clear() = 0;
  virtual void Push(const Item& item) = 0;
  virtual void Pop() = 0;
  virtual std::uint32_t Depth() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual Item& Top() = 0;
  virtual const Item& Top() const = 0;
  virtual void ClearItems() = 0;
  // Adds at the bottom.
  virtual void AddItem(const Item& item) = 0;
  virtual std::uint32_t Length() const = 0;
  virtual Item* ItemAt(std::uint32_t position) = 0;
  virtual const Item* ItemAt(std::uint32_t position) const = 0;
  // Called around the reading of the other stack in copy and comparison; they do nothing unless
  // overridden.
  virtual void Lock() const {}
  virtual void Unlock() const {}

 protected:
  KQ_TStack() = default;
  KQ_TStack(const KQ_TStack&) = default;
};

template <class Item>
class KQ_TUnboundedStack : public KQ_TStack<Item> {
 public:
  KQ_TUnboundedStack() = default;
  KQ_TUnboundedStack(const KQ_TUnboundedStack& other) : KQ_TStack<Item>(), storage_(other.storage_) {}

  // The qualified call bypasses virtual dispatch; a plain one would come back here without end.
  KQ_TStack<Item>& operator=(const KQ_TStack<Item>& other) override { return KQ_TStack<Item>::operator=(other); }
  virtual KQ_TUnboundedStack& operator=(const KQ_TUnboundedStack& other) {
    storage_ = other.storage_;
    return *this;
  }
  bool operator==(const KQ_TStack<Item>& other) const override { return KQ_TStack<Item>::operator==(other); }
  virtual bool operator==(const KQ_TUnboundedStack& other) const { return storage_ == other.storage_; }

  void Clear() override { storage_.Clear(); }
  void Push(const Item& item) override { storage_.Insert(item); }
  // An empty stack throws Underflow.
  void Pop() override {
    // Checked here because Remove would report an empty storage as Range_Error instead.
    KQ_Assert(!storage_.IsEmpty(), Underflow, "KQ_TUnboundedStack::Pop", KQ_ObjectEmpty);
    storage_.Remove(0);
  }
  std::uint32_t Depth() const override { return storage_.Length(); }
  bool IsEmpty() const override { return storage_.IsEmpty(); }
  Item& Top() override { return storage_.First(); }
  const Item& Top() const override { return storage_.First(); }
  void ClearItems() override { storage_.Clear(); }
  void AddItem(const Item& item) override { storage_.Append(item); }
  std::uint32_t Length() const override { return storage_.Length(); }
  Item* ItemAt(std::uint32_t position) override {
    // NodeAt moves the storage's cache, in const calls too, so reading positions 0, 1, 2 in turn
    // costs one step each.
    auto* node = storage_.NodeAt(position);
    return node != nullptr ? &node->item : nullptr;
  }
  const Item* ItemAt(std::uint32_t position) const override {
    auto* node = storage_.NodeAt(position);
    return node != nullptr ? &node->item : nullptr;
  }

 private:
  KQ_TUnbounded<Item> storage_;
};
