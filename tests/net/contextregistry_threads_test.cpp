// The context registry used from many threads at once, as connections use
// it: new contexts at the limit, requests, dropped ids and clean-up passes,
// and lookups that a slow clean-up pass must not hold up.

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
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

/// Something slow that a context does once: it tells when it starts and
/// whether it has ended, so a lookup can be timed while it surely runs.
class SlowPart {
 public:
  static constexpr std::chrono::milliseconds kLength{300};

  /// The first call takes kLength; later ones return at once.
  void Run() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_started) return;
      _started = true;
    }
    _changed.notify_all();
    std::this_thread::sleep_for(kLength);
    std::lock_guard<std::mutex> lock(_mutex);
    _ended = true;
  }
  bool WaitUntilStarted(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, limit, [this] { return _started; });
  }
  bool Ended() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _ended;
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _started = false;
  bool _ended = false;
};

/// A context that is slow to go, or slow to tell whether it has expired.
class Slow : public YRHTMLStartKontextN {
 public:
  Slow(YRFrimoApplication* application, SlowPart* going, SlowPart* asked)
      : YRHTMLStartKontextN(application, 1, "slow", no_options, nullptr, "", YRContextFactory()),
        _going(going),
        _asked(asked) {}
  ~Slow() override {
    if (_going != nullptr) _going->Run();
  }
  bool IsExpired() override {
    if (_asked != nullptr) _asked->Run();
    return YRHTMLStartKontextN::IsExpired();
  }

 private:
  SlowPart* _going;
  SlowPart* _asked;
};

void enter(YRContextRegistry& registry, YRHTMLStartKontextN* context, const std::string& key) {
  YRWorkerResult result;
  result.context = context;
  result.ids = {{key, 0}};
  registry.Apply(result);
}

// Guards the clean-up pass: it asks only the contexts whose time-out may
// have run out, and deletes them outside the registry's lock. A pass that
// asked every context, or deleted under the lock, held up every request of
// every user for as long.
TEST(RegistryThreads, ASlowCleanUpPassDoesNotHoldUpLookups) {
  YRFrimoApplication application{nullptr, nullptr, YRContextFactory(), nullptr};
  SlowPart slow;  // outlives the registry, whose end deletes what is left
  YRContextRegistry registry;
  auto* expiring = new Slow(&application, &slow, nullptr);
  expiring->SetTimeOut(1);
  enter(registry, expiring, "expiring");
  auto* lasting = new Slow(&application, nullptr, &slow);
  lasting->SetTimeOut(600);
  enter(registry, lasting, "lasting");

  std::this_thread::sleep_for(std::chrono::microseconds(expiring->TimeToExpiry()) +
                              std::chrono::milliseconds(20));
  std::thread sweeper([&] { registry.Sweep(); });
  ASSERT_TRUE(slow.WaitUntilStarted(std::chrono::seconds(60)));
  // Only lookups that end while the slow part still runs count; the fastest
  // of them shows what the pass itself costs a lookup, whatever else the
  // machine does meanwhile.
  auto fastest = std::chrono::steady_clock::duration::max();
  bool overlapped = false;
  while (!slow.Ended()) {
    const auto start = std::chrono::steady_clock::now();
    const bool found = registry.Find("lasting") == lasting;
    const auto took = std::chrono::steady_clock::now() - start;
    if (slow.Ended()) break;
    EXPECT_TRUE(found);
    overlapped = true;
    fastest = std::min(fastest, took);
  }
  sweeper.join();

  EXPECT_TRUE(overlapped) << "no lookup ended while the pass was busy";
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(fastest).count(), 50);
  EXPECT_EQ(registry.Find("expiring"), nullptr);
  EXPECT_EQ(registry.Find("lasting"), lasting);
}

}  // namespace
