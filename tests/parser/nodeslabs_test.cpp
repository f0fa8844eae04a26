// Parse-tree nodes are cut from slabs one after another.
#include <gtest/gtest.h>

#include "parser/yrnodeslabs.h"

namespace {

constexpr std::size_t kNodeBytes = 80;

// Guards: a container tried at every tag and given up left its node's room
// unused until the whole slab was freed, a node's room for every tag.
TEST(NodeSlabs, TheRoomOfTheNodeCutLastIsCutAgain) {
  void* kept = yrnodeslabs::Allocate(kNodeBytes);
  void* tried = yrnodeslabs::Allocate(kNodeBytes);
  yrnodeslabs::Release(tried, kNodeBytes);
  void* next = yrnodeslabs::Allocate(kNodeBytes);
  EXPECT_EQ(next, tried);

  // Room freed out of order stays out of use; the cut goes on after the last.
  yrnodeslabs::Release(kept, kNodeBytes);
  void* after = yrnodeslabs::Allocate(kNodeBytes);
  EXPECT_NE(after, kept);
  yrnodeslabs::Release(after, kNodeBytes);
  yrnodeslabs::Release(next, kNodeBytes);
}

}  // namespace
