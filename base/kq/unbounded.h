// KQ_TUnbounded: the container library's doubly linked storage, the body of
// the unbounded collections, stacks and hash-table buckets.
//
// The storage remembers the node it reached last by position (the cache), so
// scans by consecutive indices, appends and repeated look-ups of the item
// just found cost one step each. The cache rules below decide which node a
// look-up answers first and the order in which callers see items; keep them.
#pragma once

#include <cstdint>
#include <utility>

#include "base/kq/exception.h"

template <class Item>
struct KQ_TDoubleNode {
  // The node links itself in between its two neighbours.
  KQ_TDoubleNode(const Item& value, KQ_TDoubleNode* before, KQ_TDoubleNode* after)
      : item(value), previous(before), next(after) {
    if (previous != nullptr) previous->next = this;
    if (next != nullptr) next->previous = this;
  }

  Item item;
  KQ_TDoubleNode* previous;
  KQ_TDoubleNode* next;
};

template <class Item>
class KQ_TUnbounded {
 public:
  using Node = KQ_TDoubleNode<Item>;

  KQ_TUnbounded() = default;
  KQ_TUnbounded(const KQ_TUnbounded& other) { *this = other; }
  KQ_TUnbounded(KQ_TUnbounded&& other) noexcept { Swap(other); }
  ~KQ_TUnbounded() { Clear(); }

  // Copy in the same order; the copy's cache is empty.
  KQ_TUnbounded& operator=(const KQ_TUnbounded& other) {
    if (this == &other) return *this;
    Clear();
    for (Node* node = other.tail_; node != nullptr; node = node->previous) Insert(node->item);
    ForgetCache();
    return *this;
  }

  KQ_TUnbounded& operator=(KQ_TUnbounded&& other) noexcept {
    if (this != &other) {
      Clear();
      Swap(other);
    }
    return *this;
  }

  bool operator==(const KQ_TUnbounded& other) const {
    if (this == &other) return true;
    if (count_ != other.count_) return false;
    for (Node *a = head_, *b = other.head_; a != nullptr; a = a->next, b = b->next) {
      if (!(a->item == b->item)) return false;
    }
    return true;
  }

  // New node before the head; it becomes the cached node with index 0.
  void Insert(const Item& item) {
    Node* node = new Node(item, nullptr, head_);
    head_ = node;
    if (tail_ == nullptr) tail_ = node;
    ++count_;
    Cache(node, 0);
  }

  // New node before the node at `index`; it is cached with that index.
  void Insert(const Item& item, std::uint32_t index) {
    if (count_ == 0 || index == 0) {
      Insert(item);
      return;
    }
    Node* at = Reach(index, "KQ_TUnbounded::Insert");
    Node* node = new Node(item, at->previous, at);
    ++count_;
    Cache(node, index);
  }

  // New node after the tail; it is cached with the old count as its index.
  void Append(const Item& item) {
    Node* node = new Node(item, tail_, nullptr);
    tail_ = node;
    if (head_ == nullptr) head_ = node;
    Cache(node, count_);
    ++count_;
  }

  // New node after the node at `index`; it is cached with index + 1.
  void Append(const Item& item, std::uint32_t index) {
    if (count_ == 0 || index == count_) {
      Append(item);
      return;
    }
    Node* at = Reach(index, "KQ_TUnbounded::Append");
    Node* node = new Node(item, at, at->next);
    if (tail_ == at) tail_ = node;
    ++count_;
    Cache(node, index + 1);
  }

  // Unlinks and frees the node at `index`. The cache moves to its successor
  // (same index), else to its predecessor (index - 1), else to nothing.
  void Remove(std::uint32_t index) {
    KQ_Assert(index < count_, Range_Error, "KQ_TUnbounded::Remove", KQ_IndexOutOfRange);
    if (count_ == 1) {
      Clear();
      return;
    }
    Node* node = NodeAt(index);
    if (node->previous != nullptr) node->previous->next = node->next;
    else head_ = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    else tail_ = node->previous;
    --count_;
    if (node->next != nullptr) Cache(node->next, index);
    else if (node->previous != nullptr) Cache(node->previous, index - 1);
    else ForgetCache();
    delete node;
  }

  // Assigns into the node at `index`. Unless that node is cached, the walk
  // starts at the head.
  void Replace(std::uint32_t index, const Item& item) {
    KQ_Assert(index < count_, Range_Error, "KQ_TUnbounded::Replace", KQ_IndexOutOfRange);
    if (cached_ == nullptr || index != cachedIndex_) Cache(WalkFromHead(index), index);
    cached_->item = item;
  }

  void Clear() {
    Node* node = head_;
    while (node != nullptr) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
    ForgetCache();
  }

  std::uint32_t Length() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  Item& First() { return Ends("KQ_TUnbounded<>::First()", head_)->item; }
  const Item& First() const { return Ends("KQ_TUnbounded<>::First()", head_)->item; }
  Item& Last() { return Ends("KQ_TUnbounded<>::Last()", tail_)->item; }
  const Item& Last() const { return Ends("KQ_TUnbounded<>::Last()", tail_)->item; }

  Item& operator[](std::uint32_t index) { return Reach(index, "KQ_TUnbounded<>::operator[]")->item; }
  const Item& operator[](std::uint32_t index) const { return Reach(index, "KQ_TUnbounded<>::operator[]")->item; }

  // The node at `index`, or null past the end (the cache then stays).
  // A step of one from the cached node is taken from there; any other index
  // is reached by walking from the head.
  Node* NodeAt(std::uint32_t index) const {
    if (index >= count_) return nullptr;
    if (cached_ != nullptr) {
      if (index == cachedIndex_) return cached_;
      if (index == cachedIndex_ + 1) {
        Cache(cached_->next, index);
        return cached_;
      }
      if (cachedIndex_ > 0 && index == cachedIndex_ - 1) {
        Cache(cached_->previous, index);
        return cached_;
      }
    }
    Cache(WalkFromHead(index), index);
    return cached_;
  }

  // Index of an item equal to `item` at or after `start`, or -1. From start
  // 0, the cached node is tried first: its index is answered even when an
  // earlier item is equal too.
  std::int32_t Location(const Item& item, std::uint32_t start = 0) const {
    if (start == 0 && cached_ != nullptr && cached_->item == item) return static_cast<std::int32_t>(cachedIndex_);
    std::uint32_t index = 0;
    Node* node = head_;
    for (; node != nullptr && index < start; node = node->next) ++index;
    for (; node != nullptr; node = node->next, ++index) {
      if (node->item == item) {
        Cache(node, index);
        return static_cast<std::int32_t>(index);
      }
    }
    return -1;
  }

 private:
  void Cache(Node* node, std::uint32_t index) const {
    cached_ = node;
    cachedIndex_ = index;
  }
  void ForgetCache() const { Cache(nullptr, 0); }

  Node* WalkFromHead(std::uint32_t index) const {
    Node* node = head_;
    for (std::uint32_t i = 0; i < index; ++i) node = node->next;
    return node;
  }

  Node* Reach(std::uint32_t index, const char* who) const {
    Node* node = NodeAt(index);
    KQ_Assert(node != nullptr, Range_Error, who, KQ_IndexOutOfRange);
    return node;
  }

  static Node* Ends(const char* who, Node* node) {
    KQ_Assert(node != nullptr, Underflow, who, KQ_ObjectEmpty);
    return node;
  }

  void Swap(KQ_TUnbounded& other) noexcept {
    std::swap(head_, other.head_);
    std::swap(tail_, other.tail_);
    std::swap(count_, other.count_);
    std::swap(cached_, other.cached_);
    std::swap(cachedIndex_, other.cachedIndex_);
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::uint32_t count_ = 0;
  mutable Node* cached_ = nullptr;
  mutable std::uint32_t cachedIndex_ = 0;
};
