// The turns of checks that run at once: the bytes they hold stay within the
// bound, and a check that does not fit waits, in arrival order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "checker/yrcheckerlimits.h"
#include "checker/yrcheckturns.h"
#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "framework/support/raw_http.h"

namespace {

using namespace std::chrono_literals;

TEST(CheckTurns, ACheckBeyondTheBoundWaitsAndAllGoInArrivalOrder) {
  YRCheckTurns turns(100);
  std::mutex mutex;
  std::vector<char> order;
  const auto check = [&](char name, uint64_t bytes) {
    const YRCheckTurn turn(turns, bytes);
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back(name);
  };
  auto first = std::make_unique<YRCheckTurn>(turns, 30);
  std::thread large(check, 'L', 80);
  ASSERT_TRUE(wait_until([&] { return turns.Waiting() == 1; }, 10s));
  // Would fit beside the first, but not beside the large one, which came first.
  std::thread small(check, 's', 30);
  ASSERT_TRUE(wait_until([&] { return turns.Waiting() == 2; }, 10s));
  first.reset();
  large.join();
  small.join();
  EXPECT_EQ(order, (std::vector<char>{'L', 's'}));
  // A document larger than the bound runs alone.
  const YRCheckTurn alone(turns, 150);
  EXPECT_EQ(turns.Waiting(), 0u);
}

TEST(CheckTurns, ManyChecksNeverHoldMoreThanTheBound) {
  constexpr uint64_t kBound = yrchecker::kMaxBytesCheckedAtOnce;
  YRCheckTurns turns(kBound);
  std::atomic<uint64_t> held{0};
  std::atomic<uint64_t> most{0};
  std::vector<std::thread> checks;
  for (int i = 0; i < 16; ++i) {
    checks.emplace_back([&, i] {
      const uint64_t bytes = (i % 4 + 1) * kBound / 5;
      for (int round = 0; round < 20; ++round) {
        const YRCheckTurn turn(turns, bytes);
        const uint64_t now = held += bytes;
        for (uint64_t seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::yield();
        held -= bytes;
      }
    });
  }
  for (std::thread& check : checks) check.join();
  EXPECT_LE(most.load(), kBound);
  EXPECT_EQ(turns.Waiting(), 0u);
}

// Guards: "quit" waited for every check still waiting for its turn.
TEST(CheckTurns, AWaitEndsWhenTheSchedulerStopsAndTheLineMovesOn) {
  YRCheckTurns turns(100);
  auto holder = std::make_unique<YRCheckTurn>(turns, 100);
  std::string ended;
  {
    YRSorvekScheduler2 scheduler;
    scheduler.AddJob(
        [&](YRSorvekJobParametersAndResult* parameters) {
          try {
            const YRCheckTurn turn(turns, 10);
          } catch (const YRException& end) {
            ended = end.what();
          }
          return parameters;
        },
        nullptr, YRSorvekJobAtttributes());
    ASSERT_TRUE(wait_until([&] { return turns.Waiting() == 1; }, 10s));
    const auto stopping = std::chrono::steady_clock::now();
    scheduler.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 10s);
  }
  EXPECT_EQ(ended, "server stopping");
  EXPECT_EQ(turns.Waiting(), 0u);
  // The place given up does not hold up those who come later.
  holder.reset();
  const YRCheckTurn later(turns, 10);
}

}  // namespace
