// KQ_TTable: the container library's chained hash table from keys to values,
// with N buckets fixed per instance and a hash function given by its owner.
//
// Bucket b holds its keys in one storage and the values in another, at the
// same positions. A new binding goes to the head of its bucket, so within a
// bucket the most recent binding comes first; iteration (bucket 0 upwards,
// each from its head) shows that order and callers depend on it.
#pragma once

#include <cstdint>

#include "base/kq/unbounded.h"

template <class Key, class Value, std::uint32_t N>
class KQ_TTable {
 public:
  using HashFunction = std::uint32_t (*)(const Key&);

  explicit KQ_TTable(HashFunction hash) : hash_(hash) {}
  KQ_TTable(const KQ_TTable& other) : hash_(other.hash_) { *this = other; }
  ~KQ_TTable() = default;

  // Takes the other's hash function and its buckets in the same order.
  KQ_TTable& operator=(const KQ_TTable& other) {
    if (this == &other) return *this;
    Clear();
    hash_ = other.hash_;
    for (std::uint32_t b = 0; b < N; ++b) {
      for (std::uint32_t p = 0; p < other.keys_[b].Length(); ++p) {
        const Key& key = other.keys_[b][p];
        std::uint32_t bucket = BucketOf(key);
        keys_[bucket].Append(key);
        values_[bucket].Append(other.values_[b][p]);
      }
    }
    count_ = other.count_;
    return *this;
  }

  // Every key of this table is bound in the other to an equal value.
  bool operator==(const KQ_TTable& other) const {
    if (this == &other) return true;
    if (count_ != other.count_) return false;
    for (std::uint32_t b = 0; b < N; ++b) {
      for (std::uint32_t p = 0; p < keys_[b].Length(); ++p) {
        const Value* value = other.ValueOf(keys_[b][p]);
        if (value == nullptr || !(*value == values_[b][p])) return false;
      }
    }
    return true;
  }

  // Existing bindings stay in their buckets: change it while the table is empty.
  void SetHashFunction(HashFunction hash) { hash_ = hash; }

  bool Bind(const Key& key, const Value& value) {
    std::uint32_t bucket = BucketOf(key);
    if (keys_[bucket].Location(key, 0) >= 0) return false;
    keys_[bucket].Insert(key);
    values_[bucket].Insert(value);
    ++count_;
    return true;
  }

  bool Rebind(const Key& key, const Value& value) {
    std::uint32_t bucket = BucketOf(key);
    std::int32_t position = keys_[bucket].Location(key, 0);
    if (position < 0) return false;
    values_[bucket].Replace(static_cast<std::uint32_t>(position), value);
    return true;
  }

  bool Unbind(const Key& key) {
    std::uint32_t bucket = BucketOf(key);
    std::int32_t position = keys_[bucket].Location(key, 0);
    if (position < 0) return false;
    keys_[bucket].Remove(static_cast<std::uint32_t>(position));
    values_[bucket].Remove(static_cast<std::uint32_t>(position));
    --count_;
    return true;
  }

  bool IsBound(const Key& key) const { return keys_[BucketOf(key)].Location(key, 0) >= 0; }

  Value* ValueOf(const Key& key) { return Find(key); }
  const Value* ValueOf(const Key& key) const { return Find(key); }

  std::uint32_t Extent() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  static constexpr std::uint32_t BucketCount() { return N; }

  void Clear() {
    for (std::uint32_t b = 0; b < N; ++b) {
      keys_[b].Clear();
      values_[b].Clear();
    }
    count_ = 0;
  }

  // A bucket index at or beyond N throws Range_Error.
  const KQ_TUnbounded<Key>& ItemBucket(std::uint32_t bucket) const {
    KQ_Assert(bucket < N, Range_Error, "KQ_TTable::ItemBucket", KQ_IndexOutOfRange);
    return keys_[bucket];
  }
  KQ_TUnbounded<Value>& ValueBucket(std::uint32_t bucket) {
    KQ_Assert(bucket < N, Range_Error, "KQ_TTable::ValueBucket", KQ_IndexOutOfRange);
    return values_[bucket];
  }
  const KQ_TUnbounded<Value>& ValueBucket(std::uint32_t bucket) const {
    KQ_Assert(bucket < N, Range_Error, "KQ_TTable::ValueBucket", KQ_IndexOutOfRange);
    return values_[bucket];
  }

 private:
  std::uint32_t BucketOf(const Key& key) const { return hash_(key) % N; }

  Value* Find(const Key& key) const {
    std::uint32_t bucket = BucketOf(key);
    std::int32_t position = keys_[bucket].Location(key, 0);
    if (position < 0) return nullptr;
    return &values_[bucket].NodeAt(static_cast<std::uint32_t>(position))->item;
  }

  KQ_TUnbounded<Key> keys_[N];
  mutable KQ_TUnbounded<Value> values_[N];
  std::uint32_t count_ = 0;
  HashFunction hash_;
};
