#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kq/collection.h"
#include "base/kq/dictionary.h"
#include "base/kq/singlelist.h"
#include "base/kq/stack.h"
#include "base/stringfunctions.h"
#include "base/vormstring.h"

namespace {

// An item that counts how often it is compared, to see which nodes a
// look-up visits.
struct Probe {
  int value;
  static int comparisons;
  bool operator==(const Probe& other) const {
    ++comparisons;
    return value == other.value;
  }
};
int Probe::comparisons = 0;

template <class Item>
std::vector<Item> Items(const KQ_TUnbounded<Item>& storage) {
  std::vector<Item> out;
  for (std::uint32_t i = 0; i < storage.Length(); ++i) out.push_back(storage[i]);
  return out;
}

std::vector<int> Values(const KQ_TUnbounded<Probe>& storage) {
  std::vector<int> out;
  for (std::uint32_t i = 0; i < storage.Length(); ++i) out.push_back(storage[i].value);
  return out;
}

}  // namespace

TEST(KQ_TUnbounded, InsertAndAppendPlaceItemsByIndex) {
  KQ_TUnbounded<int> s;
  s.Insert(5, 3);  // empty storage: at the head whatever the index
  s.Append(9, 1);  // index equal to the count: at the tail
  s.Insert(1, 0);
  s.Insert(3, 1);
  s.Append(7, 2);
  EXPECT_EQ(Items(s), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(s.First(), 1);
  EXPECT_EQ(s.Last(), 9);
  s.Replace(2, 50);
  s.Remove(0);
  EXPECT_EQ(Items(s), (std::vector<int>{3, 50, 7, 9}));
}

TEST(KQ_TUnbounded, CacheMovesByOneAndRemembersLocations) {
  KQ_TUnbounded<Probe> s;
  for (int v : {0, 1, 2, 3, 4, 5, 6}) s.Append(Probe{v % 3});  // 0 1 2 0 1 2 0
  // Found from the head at 2; asked again, the cached node answers at once.
  EXPECT_EQ(s.Location(Probe{2}), 2);
  Probe::comparisons = 0;
  EXPECT_EQ(s.Location(Probe{2}), 2);
  EXPECT_EQ(Probe::comparisons, 1);
  // From another start the walk finds the later one, which is then cached...
  EXPECT_EQ(s.Location(Probe{2}, 3), 5);
  // ...and answers from start 0 although index 2 is equal too.
  EXPECT_EQ(s.Location(Probe{2}), 5);
  EXPECT_EQ(s.Location(Probe{9}), -1);
  EXPECT_EQ(s.Location(Probe{0}, 99), -1);

  // Steps of one from the cached node never walk from the head.
  auto* at5 = s.NodeAt(5);
  EXPECT_EQ(s.NodeAt(6), at5->next);
  EXPECT_EQ(s.NodeAt(5), at5);
  EXPECT_EQ(s.NodeAt(4), at5->previous);
  EXPECT_EQ(s.NodeAt(7), nullptr);
  EXPECT_EQ(s.NodeAt(4), at5->previous);  // the failed look-up left the cache alone
}

TEST(KQ_TUnbounded, RemovalMovesTheCacheToANeighbour) {
  KQ_TUnbounded<Probe> s;
  for (int v : {1, 2, 3}) s.Append(Probe{v});
  s.Remove(2);  // the last: the cache goes to the new last with index 1
  Probe::comparisons = 0;
  EXPECT_EQ(s.Location(Probe{2}), 1);
  EXPECT_EQ(Probe::comparisons, 1);
  s.Remove(0);  // the successor takes the cache with the same index
  EXPECT_EQ(s.Location(Probe{2}), 0);
  s.Remove(0);  // the only item: everything is cleared
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.NodeAt(0), nullptr);
  EXPECT_EQ(Values(s), std::vector<int>{});
}

TEST(KQ_TUnbounded, BrokenPreconditionsThrowInsteadOfCorrupting) {
  KQ_TUnbounded<int> s;
  EXPECT_THROW(s.First(), KQ_Exception);
  EXPECT_THROW(s.Remove(0), KQ_Exception);
  s.Append(1);
  EXPECT_THROW(s[1], KQ_Exception);
  EXPECT_THROW(s.Insert(2, 5), KQ_Exception);
  EXPECT_THROW(s.Append(2, 5), KQ_Exception);
  EXPECT_THROW(s.Replace(1, 2), KQ_Exception);
  try {
    s.Remove(3);
  } catch (const KQ_Exception& e) {
    EXPECT_EQ(e.kind(), "Range_Error");
    EXPECT_EQ(e.who(), "KQ_TUnbounded::Remove");
    EXPECT_STREQ(e.what(), "EXCEPTION: Range_Error (who: KQ_TUnbounded::Remove, what: index is out of range)");
  }
  EXPECT_EQ(Items(s), std::vector<int>{1});
}

TEST(KQ_TUnbounded, CopyAndCompare) {
  KQ_TUnbounded<std::string> a;
  for (const char* v : {"x", "y", "z"}) a.Append(v);
  KQ_TUnbounded<std::string> b(a);
  EXPECT_EQ(Items(b), Items(a));
  EXPECT_TRUE(a == b);
  b.Replace(1, "Y");
  EXPECT_FALSE(a == b);
  auto& same = b;
  b = same;  // onto itself
  EXPECT_EQ(b.Length(), 3u);
  b.Remove(2);
  EXPECT_FALSE(a == b);
}

TEST(KQ_TUnboundedCollection, GenericAndOwnCopies) {
  KQ_TUnboundedCollection<VormString> a;
  a.Append(VormString("b"));
  a.Insert(VormString("a"));
  a.Append(VormString("c"));
  KQ_TCollection<VormString>& base = a;
  KQ_TCollection<VormString>& same = base;
  base = same;  // onto itself: nothing changes
  EXPECT_TRUE(base == base);
  EXPECT_EQ(a.Extent(), 3u);

  KQ_TUnboundedCollection<VormString> b;
  b.Append(VormString("old"));
  static_cast<KQ_TCollection<VormString>&>(b) = base;
  EXPECT_TRUE(b == a);
  EXPECT_EQ(b.Location(VormString("c")), 2);
  EXPECT_EQ(b.ItemAt(3), nullptr);
  b.Replace(0, VormString("A"));
  EXPECT_FALSE(static_cast<KQ_TCollection<VormString>&>(b) == base);

  std::vector<std::string> seen;
  for (CollectionIterator<VormString> it(a); !it.IsDone(); it.Next()) seen.push_back(it.CurrentItem()->str());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));

  KQ_TUnboundedCollection<VormString> empty;
  CollectionIterator<VormString> none(empty);
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(none.CurrentItem(), nullptr);
}

TEST(KQ_TUnboundedStack, LastInFirstOut) {
  KQ_TUnboundedStack<int> s;
  s.Push(1);
  s.Push(2);
  s.AddItem(0);  // at the bottom
  EXPECT_EQ(s.Top(), 2);
  EXPECT_EQ(*s.ItemAt(2), 0);
  KQ_TUnboundedStack<int> copy;
  static_cast<KQ_TStack<int>&>(copy) = s;
  EXPECT_EQ(copy.Top(), 2);
  EXPECT_TRUE(static_cast<KQ_TStack<int>&>(copy) == s);
  s.Pop();
  s.Pop();
  s.Pop();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_THROW(s.Pop(), KQ_Exception);
  EXPECT_THROW(s.Top(), KQ_Exception);
  EXPECT_EQ(copy.Depth(), 3u);
}

TEST(KQ_TSingleList, CopiesShareNodesAndClearStopsAtSharedOnes) {
  KQ_TSingleList<VormString> first;
  for (const char* v : {"a", "b", "c"}) first.Append(v);
  KQ_TSingleList<VormString> second(first);
  second.Tail();  // shares b and c with the first list
  EXPECT_EQ(second.Head().str(), "b");
  EXPECT_EQ(second.Length(), 2u);

  first.Clear();  // frees a only
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_EQ(second.ItemAt(1).str(), "c");
  EXPECT_THROW(second.ItemAt(2), KQ_Exception);

  KQ_TSingleList<VormString> third = second;
  third.Append("d");  // the chain is shared: both see it
  EXPECT_EQ(second.Length(), 3u);
  second.Clear();
  EXPECT_EQ(third.ItemAt(2).str(), "d");
  third.Tail();
  third.Tail();
  third.Tail();
  EXPECT_TRUE(third.IsEmpty());
  EXPECT_THROW(third.Head(), KQ_Exception);
  EXPECT_THROW(third.Tail(), KQ_Exception);
}

namespace {

// Everything in bucket 1 of 3, in binding order; keys hash to their length.
std::uint32_t Length(const VormString& key) { return static_cast<std::uint32_t>(key.length()); }

using Table = KQ_TTable<VormString, int, 3>;
using Dictionary = KQ_TUnboundedDictionary<VormString, int, 3>;

std::vector<std::string> Order(const KQ_TDictionary<VormString, int>& d) {
  std::vector<std::string> out;
  for (TableIterator<VormString, int> it(d); !it.IsDone(); it.Next())
    out.push_back(it.CurrentItem()->str() + "=" + std::to_string(*it.CurrentValue()));
  return out;
}

}  // namespace

TEST(KQ_TTable, BindingRules) {
  Table t(Length);
  EXPECT_TRUE(t.Bind("a", 1));
  EXPECT_FALSE(t.Bind("a", 2));
  EXPECT_EQ(*t.ValueOf("a"), 1);
  EXPECT_EQ(t.ValueOf("b"), nullptr);
  EXPECT_FALSE(t.Rebind("b", 3));
  EXPECT_FALSE(t.IsBound("b"));
  EXPECT_TRUE(t.Rebind("a", 4));
  EXPECT_EQ(*t.ValueOf("a"), 4);
  EXPECT_TRUE(t.Unbind("a"));
  EXPECT_FALSE(t.Unbind("a"));
  EXPECT_EQ(t.ItemBucket(1).Length(), 0u);
  EXPECT_EQ(t.ValueBucket(1).Length(), 0u);
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_THROW(t.ItemBucket(3), KQ_Exception);
}

TEST(KQ_TDictionary, IterationAndCopyOrders) {
  Dictionary d(Length);
  d.Bind("x", 1);
  d.Bind("y", 2);
  d.Bind("zz", 3);
  d.Bind("", 0);
  // Bucket 0 first; within bucket 1 the later binding comes first.
  EXPECT_EQ(Order(d), (std::vector<std::string>{"=0", "y=2", "x=1", "zz=3"}));

  Dictionary own(Length);
  own = d;  // the table's copy keeps the bucket order
  EXPECT_EQ(Order(own), Order(d));

  Dictionary generic(Length);
  static_cast<KQ_TDictionary<VormString, int>&>(generic) = d;  // re-binds: buckets reversed
  EXPECT_EQ(Order(generic), (std::vector<std::string>{"=0", "x=1", "y=2", "zz=3"}));

  generic.Rebind("x", 9);
  const KQ_TDictionary<VormString, int>& abstract = generic;
  EXPECT_TRUE(abstract == d);  // keys only
  EXPECT_FALSE(generic == own);  // the table compares values too
  generic.Rebind("x", 1);
  EXPECT_TRUE(generic == own);

  Dictionary empty(Length);
  TableIterator<VormString, int> none(empty);
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(none.CurrentItem(), nullptr);
  EXPECT_EQ(none.CurrentValue(), nullptr);
}

TEST(KQ_TDictionary, DocumentTableSizeWithStringHash) {
  KQ_TUnboundedDictionary<VormString, int, 127> documents(HashString);
  for (int i = 0; i < 500; ++i) documents.Bind(VormString("/docs/report" + std::to_string(i) + ".docx"), i);
  EXPECT_EQ(documents.BindingCount(), 500u);
  std::uint32_t visited = 0;
  for (TableIterator<VormString, int> it(documents); !it.IsDone(); it.Next()) {
    EXPECT_EQ(*documents.ValueOf(*it.CurrentItem()), *it.CurrentValue());
    ++visited;
  }
  EXPECT_EQ(visited, 500u);
}
