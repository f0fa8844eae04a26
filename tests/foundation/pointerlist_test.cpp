// The children list of tree nodes: the first in place, more in a block.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/yrpointerlist.h"

namespace {

using List = YRPointerList<int, 4>;

// Copies the items out through the iterators, so each check compares both order and contents.
std::vector<int*> items_of(const List& list) { return {list.begin(), list.end()}; }

TEST(PointerList, InsertsAndErasesAnywhereInPlaceAndInTheBlock) {
  int n[6];
  List list;
  list.insert(list.begin(), &n[1]);  // in place
  list.insert(list.begin(), &n[0]);  // moves to a block
  list.insert(list.end(), &n[3]);
  list.insert(list.begin() + 2, &n[2]);
  list.push_back(&n[4]);
  list.insert(list.begin() + 5, &n[5]);  // past the first block
  EXPECT_EQ(items_of(list), (std::vector<int*>{&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]}));

  // erase returns the iterator to the item that followed: erasing n[2] at index 2 gives n[3].
  EXPECT_EQ(*list.erase(list.begin() + 2), &n[3]);
  // Erasing the last item returns end().
  const List::iterator afterLast = list.erase(list.end() - 1);
  EXPECT_EQ(afterLast, list.end());
  list.erase(list.begin());
  EXPECT_EQ(items_of(list), (std::vector<int*>{&n[1], &n[3], &n[4]}));
  while (!list.empty()) list.erase(list.begin());
  // Once emptied, the list takes a new item as its first again.
  list.push_back(&n[2]);
  EXPECT_EQ(items_of(list), (std::vector<int*>{&n[2]}));
}

TEST(PointerList, AFirstBlockOfTheSizeAskedForThenDoubling) {
  int n[40];
  // Each first-block size, including 0, must keep the order through growth from the in-place slot
  // into blocks.
  for (const uint32_t firstBlock : {0u, 1u, 2u, 3u, 12u}) {
    SCOPED_TRACE(firstBlock);
    List list;
    std::vector<int*> expected;
    for (int* item = n; item != n + 40; ++item) {
      list.push_back(item, firstBlock);
      expected.push_back(item);
      // Checked after every push, so each point where the storage moves is covered.
      ASSERT_EQ(items_of(list), expected);
    }
  }
}

}  // namespace
