// Parse trees are built on one thread and often freed on another: a checker
// page keeps its parser between requests, which run on any scheduler thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "parser/support/css_parse.h"

namespace {

const std::string kSheet =
    "/* sheet */\na, b:hover { color: red; margin: 0 auto }\n"
    "@media print { .x { display: none; } }\n";

// Guards: nodes freed by a thread that did not make them once had to find
// their memory's owner without a race, and the last one freed it.
TEST(TreeMemoryThreads, TreesMadeOnOneThreadAreFreedOnAnother) {
  constexpr int kMakers = 4;
  constexpr int kTreesEach = 50;
  std::vector<std::unique_ptr<CSSParse>> made(kMakers * kTreesEach);
  std::vector<std::thread> makers;
  for (int m = 0; m < kMakers; ++m) {
    makers.emplace_back([&, m] {
      for (int i = 0; i < kTreesEach; ++i) {
        auto parse = std::make_unique<CSSParse>();
        parse->Parse(kSheet);
        made[m * kTreesEach + i] = std::move(parse);
      }
    });
  }
  for (std::thread& maker : makers) maker.join();

  // Every tree has the same shape; each is freed by a thread of its own, while
  // the makers' threads are gone and new trees are made beside.
  const std::string shape = tree_shape(kSheet, made[0]->parser.root);
  std::vector<int> mismatches(kMakers, 0);
  std::vector<std::thread> freers;
  for (int f = 0; f < kMakers; ++f) {
    freers.emplace_back([&, f] {
      for (int i = f; i < kMakers * kTreesEach; i += kMakers) {
        if (tree_shape(kSheet, made[i]->parser.root) != shape) ++mismatches[f];
        made[i].reset();
        CSSParse fresh;
        fresh.Parse(kSheet);
        if (tree_shape(kSheet, fresh.parser.root) != shape) ++mismatches[f];
      }
    });
  }
  for (std::thread& freer : freers) freer.join();
  for (const int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
