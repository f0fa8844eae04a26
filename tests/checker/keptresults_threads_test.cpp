// The results that the pages keep, counted together: past the bound, the
// results of the pages idle longest are dropped first, never that of the
// page whose check was just made, and a page busy with a request keeps its
// result; pages of different users count from different threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "checker/yrcheckerpageresults.h"

namespace {

// A page's side of the accounting: what it keeps and whether it is busy.
struct FakePage {
  std::mutex busy;
  std::atomic<bool> dropped{false};

  YRKeptResults::Drop Drop() {
    return [this] {
      const std::unique_lock<std::mutex> idle(busy, std::try_to_lock);
      if (!idle.owns_lock()) return false;
      dropped = true;
      return true;
    };
  }
};

/// As a page does after showing a new check.
int keep(YRKeptResults& results, FakePage& page, uint64_t bytes) {
  return results.Keep(&page, bytes, page.Drop());
}

TEST(KeptResults, TheResultsOfThePagesIdleLongestGoFirst) {
  YRKeptResults results(100);
  FakePage pages[4];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keep(results, pages[i], 30), 0);
  // 120: the first page's result goes, not the fourth's, which is as large.
  EXPECT_EQ(keep(results, pages[3], 30), 1);
  EXPECT_TRUE(pages[0].dropped);
  EXPECT_FALSE(pages[3].dropped);
  EXPECT_EQ(results.Bytes(), 90u);
  // A view counts as use: the second page is now the most recent.
  EXPECT_EQ(results.Viewed(&pages[1], 30), 0);
  FakePage fifth;
  EXPECT_EQ(keep(results, fifth, 30), 1);
  EXPECT_FALSE(pages[1].dropped);
  EXPECT_TRUE(pages[2].dropped);
  EXPECT_EQ(results.Bytes(), 90u);
  // A dropped page is shown again without a result: it no longer counts.
  EXPECT_EQ(results.Viewed(&pages[0], 5), 0);
  EXPECT_EQ(results.Bytes(), 90u);
}

class TwoKeptResults : public ::testing::Test {
 protected:
  YRKeptResults results{100};
  FakePage first;
  FakePage second;
};

TEST_F(TwoKeptResults, TheNewestResultStaysAndBusyPagesArePassedOver) {
  keep(results, first, 40);
  keep(results, second, 40);
  const std::unique_lock<std::mutex> request(first.busy);
  FakePage large;
  EXPECT_EQ(keep(results, large, 150), 1);
  EXPECT_FALSE(first.dropped);
  EXPECT_TRUE(second.dropped);
  EXPECT_FALSE(large.dropped);
  EXPECT_EQ(results.Bytes(), 190u);
  // A page that grows past the bound on its own keeps its result too.
  EXPECT_EQ(results.Viewed(&large, 200), 0);
  EXPECT_FALSE(large.dropped);
}

TEST_F(TwoKeptResults, APageThatGoesNoLongerCounts) {
  keep(results, first, 60);
  keep(results, second, 30);
  EXPECT_EQ(results.Forget(&first), 60u);
  EXPECT_EQ(results.Forget(&first), 0u);
  EXPECT_EQ(results.Bytes(), 30u);
  FakePage third;
  EXPECT_EQ(keep(results, third, 70), 0);
  EXPECT_FALSE(second.dropped);
}

TEST(KeptResults, PagesOnManyThreadsStayWithinTheBound) {
  constexpr uint64_t kBound = 1000;
  YRKeptResults results(kBound);
  constexpr int kThreads = 8;
  constexpr int kPagesPerThread = 20;
  std::vector<std::vector<FakePage>> pages(kThreads);
  for (auto& own : pages) own = std::vector<FakePage>(kPagesPerThread);
  std::vector<std::thread> users;
  for (int t = 0; t < kThreads; ++t) {
    users.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < kPagesPerThread; ++i) {
          FakePage& page = pages[t][i];
          // As a page's request does: its own result is made and kept while it runs.
          const std::lock_guard<std::mutex> request(page.busy);
          page.dropped = false;
          keep(results, page, 10 + (t * 7 + i * 13 + round) % 90);
          results.Viewed(&pages[t][(i + 1) % kPagesPerThread], 20);
          if ((i + round) % 9 == 0) results.Forget(&page);
        }
      }
    });
  }
  for (std::thread& user : users) user.join();
  // Each thread's page in a request may be passed over: at most one result each beyond the bound.
  EXPECT_LE(results.Bytes(), kBound + kThreads * 100);
  FakePage last;
  keep(results, last, 10);
  EXPECT_LE(results.Bytes(), kBound);
  for (auto& own : pages) {
    for (FakePage& page : own) results.Forget(&page);
  }
  EXPECT_EQ(results.Forget(&last), 10u);
  EXPECT_EQ(results.Bytes(), 0u);
}

}  // namespace
