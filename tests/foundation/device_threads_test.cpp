#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/yrdevice.h"
#include "support/counted_message.h"

namespace {

using CountedMessage = CountedMessageOf<std::atomic<int>>;

}  // namespace

// Senders on several threads queue into one device while its first run
// empties the inbox: nothing is lost twice or kept.
TEST(DeviceThreads, ConcurrentDeliveriesAreEachDeletedOnce) {
  constexpr int kSenders = 4;
  constexpr int kMessagesEach = 50;
  std::atomic<int> destroyed{0};
  {
    YRDevice_w_queue receiver(nullptr);
    std::vector<std::unique_ptr<YRDevice_w_queue>> senders;
    for (int i = 0; i < kSenders; ++i) {
      senders.push_back(std::make_unique<YRDevice_w_queue>(nullptr));
      senders.back()->ConnectTo(&receiver);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kSenders; ++i) {
      threads.emplace_back([&, i] {
        for (int m = 0; m < kMessagesEach; ++m) {
          receiver.DeliverMessage(std::make_unique<CountedMessage>(&destroyed), senders[i].get());
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(destroyed, kSenders * kMessagesEach);
}
