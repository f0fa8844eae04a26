// The context registry used from many threads at once, as connections use
// it: new contexts at the limit, requests, dropped ids and clean-up passes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/yrstartkontext.h"
#include "net/yrapplication.h"
#include "net/yrcontextregistry.h"
#include "net/yrworkerresult.h"

namespace {

std::map<std::string, std::string> no_options;
std::atomic<int> deletedWhileUsed{0};

/// Counts the requests that use it; deleting it while one does is the fault.
class Watched : public YRHTMLStartKontextN {
 public:
  explicit Watched(YRFrimoApplication* application)
      : YRHTMLStartKontextN(application, 1, "watched", no_options, nullptr, "",
                            YRContextFactory()) {}
  ~Watched() override {
    if (users != 0) ++deletedWhileUsed;
  }
  std::atomic<int> users{0};
};

constexpr size_t kLimit = 40;
constexpr int kThreadsPerRole = 3;
/// New users come slowly at first, so that contexts with a time-out of one
/// second expire, then fast, so that contexts give way at the limit.
constexpr std::chrono::milliseconds kSlowPhase{1300};
constexpr std::chrono::milliseconds kRunTime{2000};
constexpr std::chrono::milliseconds kSlowPause{100};
constexpr std::chrono::milliseconds kFastPause{2};
constexpr std::chrono::milliseconds kDropPause{300};

std::string key_of(int number) { return "k" + std::to_string(number); }

TEST(RegistryThreads, AContextInUseIsNeverDeletedAndTheLimitHolds) {
  YRFrimoApplication application{nullptr, nullptr, YRContextFactory(), nullptr};
  YRContextRegistry registry(kLimit);
  registry.EnsureDefault([&] { return new Watched(&application); });
  std::atomic<int> made{0};
  std::atomic<size_t> mostKeys{0};
  const auto start = std::chrono::steady_clock::now();
  auto running = [&] { return std::chrono::steady_clock::now() < start + kRunTime; };

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreadsPerRole; ++t) {
    threads.emplace_back([&] {  // new users
      while (running()) {
        auto* context = new Watched(&application);
        const int number = made++;
        context->SetTimeOut(number % 2 == 0 ? 1 : 600);
        YRWorkerResult result;
        result.context = context;
        result.ids = {{key_of(number), 0}};
        registry.Apply(result);
        const size_t keys = registry.KeyCount();
        size_t most = mostKeys;
        while (keys > most && !mostKeys.compare_exchange_weak(most, keys)) {
        }
        const bool slow = std::chrono::steady_clock::now() < start + kSlowPhase;
        std::this_thread::sleep_for(slow ? kSlowPause : kFastPause);
      }
    });
    threads.emplace_back([&, t] {  // requests to recent users
      std::mt19937 random(static_cast<unsigned>(t));
      while (running()) {
        const int newest = made;
        bool known = false;
        auto* context = static_cast<Watched*>(
            registry.Acquire(key_of(newest - static_cast<int>(random() % kLimit)), known));
        ++context->users;
        std::this_thread::yield();
        --context->users;
        registry.Release(context);
      }
    });
    threads.emplace_back([&, t] {  // dialogs that return
      std::mt19937 random(static_cast<unsigned>(t) + 100);
      while (running()) {
        YRWorkerResult result;
        result.dropList = {key_of(made - static_cast<int>(random() % kLimit))};
        registry.Apply(result);
        std::this_thread::sleep_for(kDropPause);
      }
    });
  }
  threads.emplace_back([&] {
    while (running()) registry.Sweep();
  });
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(deletedWhileUsed, 0);
  EXPECT_LE(mostKeys, kLimit + 1);  // and the default context's key
  EXPECT_LE(registry.ContextCount(), kLimit + 1);
}

}  // namespace
