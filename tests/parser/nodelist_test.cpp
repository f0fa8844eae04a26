// A node's children: the first is held in the list, more move to a heap
// block that grows; every way of reading them sees the same order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "parser/yrdtd.h"

namespace {

TEST(NodeList, ReadsLikeAVectorAcrossEveryGrowth) {
  // Nodes used only as distinct addresses.
  std::vector<YRDTDElementStruct> nodes(25);
  for (const size_t count : {0u, 1u, 2u, 12u, 13u, 25u}) {
    SCOPED_TRACE(count);
    YRNodeList list;
    std::vector<YRDTDElementStruct*> expected;
    for (size_t i = 0; i < count; ++i) {
      list.push_back(&nodes[i]);
      expected.push_back(&nodes[i]);
    }
    EXPECT_EQ(list.size(), count);
    EXPECT_EQ(list.empty(), count == 0);
    EXPECT_EQ(std::vector<YRDTDElementStruct*>(list.begin(), list.end()), expected);
    EXPECT_EQ(std::vector<YRDTDElementStruct*>(list.rbegin(), list.rend()),
              std::vector<YRDTDElementStruct*>(expected.rbegin(), expected.rend()));
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(list[i], expected[i]);
    if (count > 0) {
      EXPECT_EQ(list.front(), expected.front());
      EXPECT_EQ(list.back(), expected.back());
    }
    EXPECT_THROW(list.at(count), std::out_of_range);

    // Emptied and filled again, in place or in the block it kept.
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back(&nodes[8]);
    list.push_back(&nodes[7]);
    EXPECT_EQ(std::vector<YRDTDElementStruct*>(list.begin(), list.end()),
              (std::vector<YRDTDElementStruct*>{&nodes[8], &nodes[7]}));
  }
}

}  // namespace
