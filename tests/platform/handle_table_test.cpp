/*
 * Checks a table that hands out ints for object pointers: numbering from one, reuse of a freed
 * slot, ints it never issued, and adds from several threads at once. Each test builds its own
 * table over local variables, so no state passes between them.
 */
#include "platform/handle_table.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(HandleTable, IssuesIntsFromOneAndReusesFreedSlots) {
  HandleTable<int> table;
  int a = 10, b = 20, c = 30;
  EXPECT_EQ(table.Add(&a), 1);
  EXPECT_EQ(table.Add(&b), 2);
  EXPECT_EQ(table.Find(2), &b);
  EXPECT_EQ(table.Remove(1), &a);
  EXPECT_EQ(table.Find(1), nullptr);
  EXPECT_EQ(table.Remove(1), nullptr);  // a second remove finds nothing
  EXPECT_EQ(table.Add(&c), 1);          // the freed slot comes back
  EXPECT_EQ(table.Find(1), &c);
}

TEST(HandleTable, IntsOutsideTheTableFindNothing) {
  HandleTable<int> table;
  int a = 1;
  table.Add(&a);
  // With one object added, 2 is the first int past the end, so an off-by-one in the bounds shows
  // here.
  for (int bad : {0, -1, 2, 1 << 30, INT32_MIN}) {
    EXPECT_EQ(table.Find(bad), nullptr) << bad;
    EXPECT_EQ(table.Remove(bad), nullptr) << bad;
  }
  EXPECT_EQ(table.Find(1), &a);
}

TEST(HandleTable, ConcurrentAddsGetDistinctInts) {
  HandleTable<int> table;
  int object = 0;
  std::vector<std::vector<int>> issued(4);
  std::vector<std::thread> threads;
  for (auto& mine : issued) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) mine.push_back(table.Add(&object));
    });
  }
  for (auto& t : threads) t.join();
  std::set<int> all;
  for (auto& mine : issued) all.insert(mine.begin(), mine.end());
  // 4 threads times 200 adds is 800; a duplicate would shrink the set.
  EXPECT_EQ(all.size(), 800u);
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 800);
}

}  // namespace
