// The bound on live user contexts through the real server: many visits of "/"
// keep the number of contexts and the memory level, and a user who keeps
// working keeps their context. Kept out of the ThreadSanitizer build, where
// thousands of job threads take too long.

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "checker/yrstartup.h"
#include "framework/support/raw_http.h"
#include "framework/support/resident_memory.h"
#include "framework/support/test_server.h"
#include "net/yrhttplimits.h"

namespace {

constexpr int kConnections = 4;
/// The user comes back after each round, well before as many others come as the limit.
constexpr int kVisitsPerRound = 2500;
constexpr int kRounds = 12;
/// Memory is taken after as many visits as the limit.
constexpr int kRoundsPerFill = 4;
static_assert(kVisitsPerRound * kRoundsPerFill == yrhttp::kMaxUserContexts);

TEST(ContextLimit, ThirtyThousandVisitsKeepContextsAndMemoryLevel) {
  TestServer server(make_checker_context);
  YRContextRegistry& registry = server.Application().Registry();
  RawHttpConnection user(server.Port());
  const std::string first = frimoid_in(user.Get("/").body);
  const std::string kept = frimoid_in(user.Get("/").body);
  ASSERT_FALSE(kept.empty());

  std::atomic<size_t> mostContexts{0};
  std::atomic<int> answered{0};
  std::vector<int64_t> held{static_cast<int64_t>(heap_in_use())};
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c) {
      clients.emplace_back([&] {
        RawHttpConnection visitor(server.Port());
        for (int visit = 0; visit < kVisitsPerRound / kConnections; ++visit) {
          if (visitor.Get("/").status == 201) ++answered;
          const size_t now = registry.ContextCount();
          size_t most = mostContexts;
          while (now > most && !mostContexts.compare_exchange_weak(most, now)) {
          }
        }
      });
    }
    for (std::thread& client : clients) client.join();
    if ((round + 1) % kRoundsPerFill == 0) held.push_back(static_cast<int64_t>(heap_in_use()));
    // The user works on between the visits of others.
    const RawResponse page = user.Get("/?frimoid=" + kept);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find(kept), std::string::npos);
  }

  EXPECT_EQ(answered, kRounds * kVisitsPerRound);
  // The default context besides the user contexts.
  EXPECT_LE(mostContexts, yrhttp::kMaxUserContexts + 1);
  EXPECT_EQ(registry.ContextCount(), yrhttp::kMaxUserContexts + 1);
  EXPECT_NE(registry.Find(kept), nullptr);
  EXPECT_EQ(registry.Find(first), nullptr);
  EXPECT_EQ(user.Post("/kolvey", "frimoid=" + first).status, 404);

  const int64_t mib = 1024 * 1024;
  std::cout << "heap in use at the start and after each " << kVisitsPerRound * kRoundsPerFill
            << " visits:";
  for (int64_t bytes : held) std::cout << " " << bytes / mib << " MiB";
  std::cout << std::endl;
  // The first round filled the registry; the last one only replaced contexts.
  EXPECT_LT(held[3] - held[2], (held[1] - held[0]) / 4);
}

}  // namespace
