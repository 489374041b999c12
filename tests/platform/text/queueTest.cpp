/*
 * Checks that a queue numbers its entries from 1, refuses positions outside that range, and keeps
 * entries with equal keys in order of arrival. The comparers look at the key alone, so the
 * insertion number printed next to each key gives away any reordering of equals.
 */
#include "platform/text/queue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using Entry = std::pair<std::string, int>;  // sort key, insertion order
bool byKey(const Entry& a, const Entry& b) { return a.first < b.first; }
bool sameKey(const Entry& a, const Entry& b) { return a.first == b.first; }

std::string keys(const ms::Queue<Entry>& q) {
  std::string s;
  for (size_t i = 1; i <= q.count(); ++i) s += q[i].first + std::to_string(q[i].second) + " ";
  return s;
}

}  // namespace

TEST(Queue, NumberedFromOneWithOutOfRangeRefused) {
  ms::Queue<Entry> q;
  Entry e{"untouched", 0};
  EXPECT_FALSE(q.get(1, e));
  q.append({"b", 1});
  q.append({"a", 2});
  EXPECT_FALSE(q.get(0, e));
  EXPECT_FALSE(q.get(3, e));
  // A refused get must leave the caller's entry as it was.
  EXPECT_EQ(e.first, "untouched");
  ASSERT_TRUE(q.get(2, e));
  EXPECT_EQ(e, (Entry{"a", 2}));
  EXPECT_FALSE(q.remove(0));
  EXPECT_FALSE(q.remove(3));
  EXPECT_TRUE(q.remove(1));
  EXPECT_EQ(keys(q), "a2 ");
  q.free();
  EXPECT_EQ(q.count(), 0u);
}

TEST(Queue, SortedInsertFindAndStableSort) {
  ms::Queue<Entry> q;
  for (auto e : {Entry{"m", 1}, Entry{"c", 2}, Entry{"x", 3}}) q.insertSorted(e, byKey);
  q.insertSorted({"c", 4}, byKey);  // after the equal entry already there
  q.insertSorted({"a", 5}, byKey);
  EXPECT_EQ(keys(q), "a5 c2 c4 m1 x3 ");
  // The probe's number matches no stored one, so a hit goes by the comparer; 0 is free to mean not
  // found because positions start at 1.
  EXPECT_EQ(q.find({"m", 0}, sameKey), 4u);
  EXPECT_EQ(q.find({"c", 0}, sameKey), 2u);
  EXPECT_EQ(q.find({"z", 0}, sameKey), 0u);

  ms::Queue<Entry> u;
  for (auto e : {Entry{"b", 1}, Entry{"a", 2}, Entry{"b", 3}, Entry{"a", 4}}) u.append(e);
  u.sort(byKey);
  EXPECT_EQ(keys(u), "a2 a4 b1 b3 ");
}
