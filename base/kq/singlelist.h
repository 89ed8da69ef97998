// KQ_TSingleList: a singly linked list whose copies share their chain of
// nodes. Each node counts the lists and predecessor links that hold it, and
// is freed when the last of them lets go.
#pragma once

#include <cstdint>

#include "base/kq/exception.h"

template <class Item>
struct KQ_TSingleNode {
  explicit KQ_TSingleNode(const Item& value) : item(value) {}

  Item item;
  KQ_TSingleNode* next = nullptr;
  std::uint32_t references = 1;
};

template <class Item>
class KQ_TSingleList {
 public:
  using Node = KQ_TSingleNode<Item>;

  KQ_TSingleList() = default;
  // The copy shares the other's chain.
  KQ_TSingleList(const KQ_TSingleList& other) : head_(other.head_) {
    if (head_ != nullptr) ++head_->references;
  }
  KQ_TSingleList& operator=(const KQ_TSingleList& other) {
    if (head_ == other.head_) return *this;
    if (other.head_ != nullptr) ++other.head_->references;
    Release(head_);
    head_ = other.head_;
    return *this;
  }
  ~KQ_TSingleList() { Clear(); }

  bool IsEmpty() const { return head_ == nullptr; }

  Item& Head() { return Front("KQ_TSingleList::Head")->item; }
  const Item& Head() const { return Front("KQ_TSingleList::Head")->item; }

  // Drops the first node, in place.
  void Tail() {
    Node* old = Front("KQ_TSingleList::Tail");
    head_ = old->next;
    if (head_ != nullptr) ++head_->references;
    Release(old);
  }

  Item& ItemAt(std::uint32_t index) { return Reach(index)->item; }
  const Item& ItemAt(std::uint32_t index) const { return Reach(index)->item; }

  std::uint32_t Length() const {
    std::uint32_t length = 0;
    for (Node* node = head_; node != nullptr; node = node->next) ++length;
    return length;
  }

  // Links a new node at the end of the chain (lists sharing the chain see it).
  void Append(const Item& item) {
    Node* node = new Node(item);
    if (head_ == nullptr) {
      head_ = node;
      return;
    }
    Node* last = head_;
    while (last->next != nullptr) last = last->next;
    last->next = node;
  }

  // Lets go of the chain: nodes held by no one else are freed; the walk stops
  // at the first node another list still holds.
  void Clear() {
    Release(head_);
    head_ = nullptr;
  }

 private:
  static void Release(Node* node) {
    while (node != nullptr && --node->references == 0) {
      Node* next = node->next;
      delete node;
      node = next;
    }
  }

  Node* Front(const char* who) const {
    KQ_Assert(head_ != nullptr, Is_Null, who, KQ_ObjectNull);
    return head_;
  }

  Node* Reach(std::uint32_t index) const {
    Node* node = head_;
    for (std::uint32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    KQ_Assert(node != nullptr, Range_Error, "KQ_TSingleList::ItemAt", KQ_IndexOutOfRange);
    return node;
  }

  Node* head_ = nullptr;
};
