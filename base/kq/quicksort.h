// KQ_TQuickSort: sorts any `KQ_TCollection` in place with a less-than
// function given by the caller (nonzero when the first item goes before the
// second). Middle-element pivot; not stable.
#pragma once

#include <cstdint>
#include <utility>

#include "base/kq/collection.h"

template <class Item>
class KQ_TSort {
 public:
  using CompareFunction = int (*)(const Item*, const Item*);

  explicit KQ_TSort(CompareFunction compare) : compare_(compare) {}
  virtual ~KQ_TSort() = default;
  virtual void SetCompareFunction(CompareFunction compare) { compare_ = compare; }
  virtual void Sort(KQ_TCollection<Item>& collection) = 0;

 protected:
  CompareFunction compare_;
};

template <class Item>
class KQ_TQuickSort : public KQ_TSort<Item> {
 public:
  using typename KQ_TSort<Item>::CompareFunction;

  explicit KQ_TQuickSort(CompareFunction compare) : KQ_TSort<Item>(compare) {}

  void Sort(KQ_TCollection<Item>& collection) override {
    // For an empty collection high is one below low and nothing happens.
    Step(collection, 0, collection.Extent() - 1);
  }

 private:
  bool Before(const Item& a, const Item& b) const { return this->compare_(&a, &b) != 0; }

  // Indices are unsigned: "one below low" is low - 1 modulo 2^32.
  void Step(KQ_TCollection<Item>& c, std::uint32_t low, std::uint32_t high) {
    if (high == low || high + 1 == low) return;
    std::uint32_t mid = static_cast<std::uint32_t>((std::uint64_t{low} + high) / 2);
    Item pivot = c[mid];
    c[mid] = c[low];
    std::uint32_t i = low + 1;
    std::uint32_t j = high;
    bool active = true;
    while (active && i <= j) {
      if (Before(pivot, c[i])) {
        active = false;
        while (j >= i && !active) {
          if (Before(c[j], pivot)) {
            if (i != j) std::swap(c[i], c[j]);
            active = true;
          }
          j = j - 1;
        }
        if (active) i = i + 1;
        else j = i - 1;
      } else {
        i = i + 1;
      }
    }
    c[low] = c[j];
    c[j] = pivot;
    // The smaller side first keeps the nesting shallow.
    if (std::uint64_t{2} * j <= std::uint64_t{low} + high) {
      Step(c, low, j - 1);
      Step(c, j + 1, high);
    } else {
      Step(c, j + 1, high);
      Step(c, low, j - 1);
    }
  }
};
