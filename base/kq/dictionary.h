// Dictionaries of the container library: the abstract `KQ_TDictionary`, its
// form over one `KQ_TTable`, and `TableIterator`, which visits the bindings
// bucket by bucket, each bucket from its head (the most recent binding).
#pragma once

#include <cstdint>

#include "base/kq/table.h"

template <class Key, class Value>
class KQ_TDictionary {
 public:
  using HashFunction = std::uint32_t (*)(const Key&);

  virtual ~KQ_TDictionary() = default;

  // Binds every binding of the other, in iteration order, with this
  // dictionary's own hash function. `Bind` inserts at bucket heads, so with the
  // same hash function each bucket of the copy comes out reversed.
  virtual KQ_TDictionary& operator=(const KQ_TDictionary& other);
  // Same number of bindings and every key of this one bound in the other;
  // the values are not compared.
  virtual bool operator==(const KQ_TDictionary& other) const;

  virtual void SetHashFunction(HashFunction hash) = 0;
  virtual void Clear() = 0;
  virtual bool Bind(const Key& key, const Value& value) = 0;
  virtual bool Rebind(const Key& key, const Value& value) = 0;
  virtual bool Unbind(const Key& key) = 0;
  virtual std::uint32_t Extent() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool IsBound(const Key& key) const = 0;
  virtual Value* ValueOf(const Key& key) = 0;
  virtual const Value* ValueOf(const Key& key) const = 0;
  virtual void ClearItems() = 0;
  virtual void AddItem(const Key& key, const Value& value) = 0;
  virtual std::uint32_t BindingCount() const = 0;
  virtual std::uint32_t BucketCount() const = 0;
  virtual std::uint32_t BucketLength(std::uint32_t bucket) const = 0;
  virtual bool IsMember(const Key& key) const = 0;
  virtual const Key* ItemAt(std::uint32_t bucket, std::uint32_t position) const = 0;
  virtual Value* ValueAt(std::uint32_t bucket, std::uint32_t position) = 0;
  virtual const Value* ValueAt(std::uint32_t bucket, std::uint32_t position) const = 0;
  virtual void Lock() const {}
  virtual void Unlock() const {}

 protected:
  KQ_TDictionary() = default;
  KQ_TDictionary(const KQ_TDictionary&) = default;
};

template <class Key, class Value>
class TableIterator {
 public:
  explicit TableIterator(const KQ_TDictionary<Key, Value>& dictionary)
      : dictionary_(&dictionary), bucket_(dictionary.BindingCount() > 0 ? 0 : -1) {
    if (bucket_ == 0) ScanFrom(0);
  }

  // Moves on to the next non-empty bucket when the current one is used up.
  bool IsDone() {
    if (bucket_ < 0 || static_cast<std::uint32_t>(bucket_) >= dictionary_->BucketCount()) return true;
    if (position_ >= 0 && static_cast<std::uint32_t>(position_) < dictionary_->BucketLength(bucket_)) return false;
    ScanFrom(bucket_ + 1);
    return static_cast<std::uint32_t>(bucket_) >= dictionary_->BucketCount();
  }

  void Next() {
    if (bucket_ < 0 || static_cast<std::uint32_t>(bucket_) >= dictionary_->BucketCount()) return;
    ++position_;
    if (static_cast<std::uint32_t>(position_) >= dictionary_->BucketLength(bucket_)) ScanFrom(bucket_ + 1);
  }

  const Key* CurrentItem() { return IsDone() ? nullptr : dictionary_->ItemAt(bucket_, position_); }
  const Value* CurrentValue() { return IsDone() ? nullptr : dictionary_->ValueAt(bucket_, position_); }

 private:
  // Stops at the first non-empty bucket from `bucket` on (position 0), or
  // past the last one.
  void ScanFrom(std::int32_t bucket) {
    position_ = -1;
    for (bucket_ = bucket; static_cast<std::uint32_t>(bucket_) < dictionary_->BucketCount(); ++bucket_) {
      if (dictionary_->BucketLength(bucket_) > 0) {
        position_ = 0;
        return;
      }
    }
  }

  const KQ_TDictionary<Key, Value>* dictionary_;
  std::int32_t bucket_;
  std::int32_t position_ = -1;
};

template <class Key, class Value>
KQ_TDictionary<Key, Value>& KQ_TDictionary<Key, Value>::operator=(const KQ_TDictionary& other) {
  if (this == &other) return *this;
  other.Lock();
  ClearItems();
  for (TableIterator<Key, Value> it(other); !it.IsDone(); it.Next()) AddItem(*it.CurrentItem(), *it.CurrentValue());
  other.Unlock();
  return *this;
}

template <class Key, class Value>
bool KQ_TDictionary<Key, Value>::operator==(const KQ_TDictionary& other) const {
  if (this == &other) return true;
  other.Lock();
  bool equal = BindingCount() == other.BindingCount();
  for (TableIterator<Key, Value> it(*this); equal && !it.IsDone(); it.Next()) equal = other.IsMember(*it.CurrentItem());
  other.Unlock();
  return equal;
}

template <class Key, class Value, std::uint32_t N>
class KQ_TUnboundedDictionary : public KQ_TDictionary<Key, Value> {
 public:
  using HashFunction = typename KQ_TDictionary<Key, Value>::HashFunction;

  explicit KQ_TUnboundedDictionary(HashFunction hash) : table_(hash) {}
  KQ_TUnboundedDictionary(const KQ_TUnboundedDictionary& other) : KQ_TDictionary<Key, Value>(), table_(other.table_) {}

  KQ_TDictionary<Key, Value>& operator=(const KQ_TDictionary<Key, Value>& other) override {
    return KQ_TDictionary<Key, Value>::operator=(other);
  }
  // The table's own copy: same hash function, same bucket order.
  virtual KQ_TUnboundedDictionary& operator=(const KQ_TUnboundedDictionary& other) {
    table_ = other.table_;
    return *this;
  }
  bool operator==(const KQ_TDictionary<Key, Value>& other) const override {
    return KQ_TDictionary<Key, Value>::operator==(other);
  }
  // The table's own comparison: the values count too.
  virtual bool operator==(const KQ_TUnboundedDictionary& other) const { return table_ == other.table_; }

  void SetHashFunction(HashFunction hash) override { table_.SetHashFunction(hash); }
  void Clear() override { table_.Clear(); }
  bool Bind(const Key& key, const Value& value) override { return table_.Bind(key, value); }
  bool Rebind(const Key& key, const Value& value) override { return table_.Rebind(key, value); }
  bool Unbind(const Key& key) override { return table_.Unbind(key); }
  std::uint32_t Extent() const override { return table_.Extent(); }
  bool IsEmpty() const override { return table_.IsEmpty(); }
  bool IsBound(const Key& key) const override { return table_.IsBound(key); }
  Value* ValueOf(const Key& key) override { return table_.ValueOf(key); }
  const Value* ValueOf(const Key& key) const override { return table_.ValueOf(key); }
  void ClearItems() override { table_.Clear(); }
  void AddItem(const Key& key, const Value& value) override { table_.Bind(key, value); }
  std::uint32_t BindingCount() const override { return table_.Extent(); }
  std::uint32_t BucketCount() const override { return N; }
  std::uint32_t BucketLength(std::uint32_t bucket) const override { return table_.ItemBucket(bucket).Length(); }
  bool IsMember(const Key& key) const override { return table_.IsBound(key); }
  const Key* ItemAt(std::uint32_t bucket, std::uint32_t position) const override {
    auto* node = table_.ItemBucket(bucket).NodeAt(position);
    return node != nullptr ? &node->item : nullptr;
  }
  Value* ValueAt(std::uint32_t bucket, std::uint32_t position) override {
    auto* node = table_.ValueBucket(bucket).NodeAt(position);
    return node != nullptr ? &node->item : nullptr;
  }
  const Value* ValueAt(std::uint32_t bucket, std::uint32_t position) const override {
    auto* node = table_.ValueBucket(bucket).NodeAt(position);
    return node != nullptr ? &node->item : nullptr;
  }

 private:
  KQ_TTable<Key, Value, N> table_;
};
