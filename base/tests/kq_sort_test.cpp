/*
 * Sorts collections in place with the quicksort template and checks the result. Integer inputs are
 * built from vectors, sorted by a comparison function, read back and held against what std::sort
 * makes of the same vector. Pairs with equal numbers but different letters show where the sorter
 * puts items its comparison can't tell apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/kq/collection.h"
#include "base/kq/quicksort.h"

namespace {

// Nonzero means that a goes before b. Equal items give zero both ways, as in a strict order.
int Less(const int* a, const int* b) { return *a < *b; }
int Greater(const int* a, const int* b) { return *a > *b; }

KQ_TUnboundedCollection<int> Of(const std::vector<int>& values) {
  KQ_TUnboundedCollection<int> c;
  for (int v : values) c.Append(v);
  return c;
}

std::vector<int> Values(const KQ_TUnboundedCollection<int>& c) {
  std::vector<int> out;
  for (std::uint32_t i = 0; i < c.Length(); ++i) out.push_back(c[i]);
  return out;
}

struct Pair {
  int number;
  char letter;
  bool operator==(const Pair&) const = default;
};
// Leaves the letter out, so Pair{1, 'a'} and Pair{1, 'c'} tie and only the sorter decides their
// order.
int ByNumber(const Pair* a, const Pair* b) { return a->number < b->number; }

}  // namespace

TEST(KQ_TQuickSort, SortsAscendingByTheGivenOrder) {
  const std::vector<std::vector<int>> inputs = {
      {}, {4}, {2, 1}, {1, 2}, {3, 1, 2}, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6}, {2, 2, 1, 1, 3, 3}, {7, 7, 7},
  };
  for (const auto& input : inputs) {
    auto c = Of(input);
    KQ_TQuickSort<int>(Less).Sort(c);
    auto expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Values(c), expected);
  }
  auto c = Of({1, 3, 2});
  KQ_TQuickSort<int> sorter(Less);
  // The function set last wins over the one from the constructor: 1 3 2 comes out as 3 2 1.
  sorter.SetCompareFunction(Greater);
  sorter.Sort(c);
  EXPECT_EQ(Values(c), (std::vector<int>{3, 2, 1}));
}

TEST(KQ_TQuickSort, KeepsItsPartitionOrder) {
  // The exact order of equal keys is the sorter's own; callers see it.
  KQ_TUnboundedCollection<Pair> c;
  for (Pair p : {Pair{1, 'a'}, Pair{0, 'b'}, Pair{1, 'c'}, Pair{0, 'd'}}) c.Append(p);
  KQ_TQuickSort<Pair>(ByNumber).Sort(c);
  std::string letters;
  for (std::uint32_t i = 0; i < c.Length(); ++i) letters += c[i].letter;
  EXPECT_EQ(c[0].number + c[1].number, 0);
  EXPECT_EQ(c[2].number + c[3].number, 2);
  EXPECT_EQ(letters, "bdac");
}

TEST(KQ_TQuickSort, RandomInputsComeOutSortedAsPermutations) {
  // The fixed seed gives the same inputs on each run, so a failing round can be repeated. Up to 59
  // items share 20 values, which makes duplicates common.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> input(random() % 60);
    for (int& v : input) v = static_cast<int>(random() % 20);
    auto c = Of(input);
    KQ_TQuickSort<int>(Less).Sort(c);
    std::sort(input.begin(), input.end());
    EXPECT_EQ(Values(c), input);
  }
}
