// Ordered collections of the container library: the abstract
// `KQ_TCollection`, its unbounded form over `KQ_TUnbounded`, and the index
// iterator `CollectionIterator` that reads any collection through `Length`
// and `ItemAt`.
//
// Collections own copies of their items. `Insert` puts an item before an
// index (or at the head), `Append` after it (or at the tail).
#pragma once

#include <cstdint>

#include "base/kq/unbounded.h"

// Splits the work between a base that copies and compares through virtual calls and a derived form
// that hands its operations to one storage member. Base assignment empties the target with
// `ClearItems` and refills it with `AddItem`, reading the source by `Length` and `ItemAt`, so
// collections of different forms can be assigned and compared. Operands both known as
// `KQ_TUnboundedCollection` take the overloads that work on the whole storage instead. The
// iterator holds only a pointer and an index and asks the collection again at each step.
template <class Item>
class KQ_TCollection {
 public:
  virtual ~KQ_TCollection() = default;

  // Copies the other collection's items in order, through `ItemAt`.
  virtual KQ_TCollection& operator=(const KQ_TCollection& other) {
    // Without this check, assigning a collection to itself would clear the source before it is
    // read.
    if (this == &other) return *this;
    other.Lock();
    ClearItems();
    // `ItemAt` is dereferenced unchecked: the index stays below `Length`, where it must not be
    // null.
    for (std::uint32_t i = 0; i < other.Length(); ++i) AddItem(*other.ItemAt(i));
    other.Unlock();
    return *this;
  }

  // Same length and equal items at equal indices.
  virtual bool operator==(const KQ_TCollection& other) const {
    if (this == &other) return true;
    other.Lock();
    bool equal = Length() == other.Length();
    // The lengths are compared first, so `ItemAt` is not asked for an index that one side lacks;
    // the loop ends at the first difference.
    for (std::uint32_t i = 0; equal && i < Length(); ++i) equal = *ItemAt(i) == *other.ItemAt(i);
    other.Unlock();
    return equal;
  }

  virtual Item& operator[](std::uint32_t index) = 0;
  virtual const Item& operator[](std::uint32_t index) const = 0;
  virtual void Clear() = 0;
  virtual void Insert(const Item& item, std::uint32_t index) = 0;
  virtual void Insert(const Item& item) = 0;
  virtual void Append(const Item& item, std::uint32_t index) = 0;
  virtual void Append(const Item& item) = 0;
  virtual void Remove(std::uint32_t index) = 0;
  virtual void Replace(std::uint32_t index, const Item& item) = 0;
  virtual std::uint32_t Extent() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual Item& First() = 0;
  virtual const Item& First() const = 0;
  virtual Item& Last() = 0;
  virtual const Item& Last() const = 0;
  virtual std::int32_t Location(const Item& item) const = 0;
  // `ClearItems` and `AddItem` are what the base assignment builds on: `AddItem` has to put the
  // item at the tail, or copies would come out in another order.
  virtual void ClearItems() = 0;
  virtual void AddItem(const Item& item) = 0;
  virtual std::uint32_t Length() const = 0;
  // The item at `index`, or null past the end.
  virtual Item* ItemAt(std::uint32_t index) = 0;
  virtual const Item* ItemAt(std::uint32_t index) const = 0;
  // Does nothing by default. It is const because the base assignment and comparison lock the const
  // collection they read from; each `Lock` there is paired with an `Unlock`.
  virtual void Lock() const {}
  virtual void Unlock() const {}

 protected:
  KQ_TCollection() = default;
  KQ_TCollection(const KQ_TCollection&) = default;
};

template <class Item>
class KQ_TUnboundedCollection : public KQ_TCollection<Item> {
 public:
  KQ_TUnboundedCollection() = default;
  KQ_TUnboundedCollection(const KQ_TUnboundedCollection& other) : KQ_TCollection<Item>(), storage_(other.storage_) {}
  KQ_TUnboundedCollection(KQ_TUnboundedCollection&& other) noexcept : storage_(std::move(other.storage_)) {}

  // The qualified call runs the base's item-by-item copy; an unqualified assignment here would
  // dispatch back to this override.
  KQ_TCollection<Item>& operator=(const KQ_TCollection<Item>& other) override {
    return KQ_TCollection<Item>::operator=(other);
  }
  // Chosen by the static type of the operands: through `KQ_TCollection` references, the
  // item-by-item assignment above runs even when both are unbounded.
  virtual KQ_TUnboundedCollection& operator=(const KQ_TUnboundedCollection& other) {
    storage_ = other.storage_;
    return *this;
  }
  KQ_TUnboundedCollection& operator=(KQ_TUnboundedCollection&& other) noexcept {
    storage_ = std::move(other.storage_);
    return *this;
  }
  bool operator==(const KQ_TCollection<Item>& other) const override { return KQ_TCollection<Item>::operator==(other); }
  virtual bool operator==(const KQ_TUnboundedCollection& other) const { return storage_ == other.storage_; }

  Item& operator[](std::uint32_t index) override { return storage_[index]; }
  const Item& operator[](std::uint32_t index) const override { return storage_[index]; }
  void Clear() override { storage_.Clear(); }
  void Insert(const Item& item, std::uint32_t index) override { storage_.Insert(item, index); }
  void Insert(const Item& item) override { storage_.Insert(item); }
  void Append(const Item& item, std::uint32_t index) override { storage_.Append(item, index); }
  void Append(const Item& item) override { storage_.Append(item); }
  void Remove(std::uint32_t index) override { storage_.Remove(index); }
  void Replace(std::uint32_t index, const Item& item) override { storage_.Replace(index, item); }
  std::uint32_t Extent() const override { return storage_.Length(); }
  bool IsEmpty() const override { return storage_.IsEmpty(); }
  Item& First() override { return storage_.First(); }
  const Item& First() const override { return storage_.First(); }
  Item& Last() override { return storage_.Last(); }
  const Item& Last() const override { return storage_.Last(); }
  std::int32_t Location(const Item& item) const override { return storage_.Location(item, 0); }
  void ClearItems() override { storage_.Clear(); }
  void AddItem(const Item& item) override { storage_.Append(item); }
  std::uint32_t Length() const override { return storage_.Length(); }
  // The pointer leads into the storage's own node, not to a copy, so a write through it changes
  // the stored item.
  Item* ItemAt(std::uint32_t index) override {
    auto* node = storage_.NodeAt(index);
    return node != nullptr ? &node->item : nullptr;
  }
  const Item* ItemAt(std::uint32_t index) const override {
    auto* node = storage_.NodeAt(index);
    return node != nullptr ? &node->item : nullptr;
  }

 private:
  KQ_TUnbounded<Item> storage_;
};

// Walks a collection by index: `CurrentItem` until `IsDone`, `Next` between.
template <class Item>
class CollectionIterator {
 public:
  // An empty collection starts at -1, which `IsDone` reports as finished.
  explicit CollectionIterator(KQ_TCollection<Item>& collection)
      : collection_(&collection), index_(collection.Length() > 0 ? 0 : -1) {}

  // The length is read afresh each time, so a collection that shrinks during the walk ends it
  // early instead of giving an index past the end.
  bool IsDone() const { return index_ < 0 || static_cast<std::uint32_t>(index_) >= collection_->Length(); }
  bool Next() {
    ++index_;
    return !IsDone();
  }
  Item* CurrentItem() const { return IsDone() ? nullptr : collection_->ItemAt(static_cast<std::uint32_t>(index_)); }

 private:
  // Not owned: the collection must outlive the iterator.
  KQ_TCollection<Item>* collection_;
  std::int32_t index_;
};
