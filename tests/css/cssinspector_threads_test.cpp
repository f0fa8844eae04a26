#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "css/yrcssinspector.h"

namespace {

// The global inspector is built on first use, possibly by several threads at
// once, and then only read.
TEST(CSSInspectorThreads, GlobalInspectorServesManyThreads) {
  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&accepted] {
      for (int i = 0; i < 50; ++i) {
        std::string border = "1px solid red";
        std::string colour = "RED !important";
        if (globalCSSInspector().CheckProperty("border", border) &&
            globalCSSInspector().CheckProperty("color", colour) && colour == "RED")
          ++accepted;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(accepted.load(), 8 * 50);
  EXPECT_EQ(&globalCSSInspector(), &globalCSSInspector());
}

}  // namespace
