/*
 * Stresses YRLogChannels from several threads at once. In the first test, eight writers send whole
 * lines on all nine channels, which are bound to one string stream, and the output must split into
 * exactly the expected set of distinct lines. In the second, the test rebinds one channel back and
 * forth while another thread keeps writing to it.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/yrlog.h"
#include "foundation/yrstring.h"

// Eight threads write all nine channels at once, one channel held by the
// access-log mutex; every line must arrive whole.
TEST(LogChannelsThreads, ConcurrentWritersKeepLinesWhole) {
  YRLogChannels log("/dev/null");
  std::ostringstream shared;
  // With every channel bound to one stream, any interleaving inside a line shows up as a broken or
  // merged line.
  for (uint32_t channel = 0; channel < 9; ++channel) log.SetChannel(channel, &shared);

  constexpr int kThreads = 8;
  constexpr int kLinesPerChannel = 50;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&log, t] {
      for (int i = 0; i < kLinesPerChannel; ++i) {
        for (uint32_t channel = 0; channel < 9; ++channel) {
          if (channel == 4) {
            // The log's own mutex is held across the whole chained insertion.
            std::lock_guard<std::mutex> accessLog(log.Mutex());
            log.Channel(channel) << "t" << t << " c" << channel << " i" << i << std::endl;
          } else {
            log.Channel(channel) << "t" << t << " c" << channel << " i" << i << "\n";
          }
        }
      }
    });
  }
  for (std::thread& writer : writers) writer.join();

  const YRStringList lines = split_string(shared.str(), "\n");
  // 8 threads x 50 lines x 9 channels gives 3600 lines; a split or merged line changes this count
  // or the set.
  ASSERT_EQ(lines.size(), size_t{kThreads * kLinesPerChannel * 9});
  std::set<std::string> distinct;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLinesPerChannel; ++i) {
      for (int channel = 0; channel < 9; ++channel) {
        distinct.insert("t" + std::to_string(t) + " c" + std::to_string(channel) + " i" +
                        std::to_string(i));
      }
    }
  }
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), distinct);
}

TEST(LogChannelsThreads, RebindingWhileOthersWrite) {
  YRLogChannels log("/dev/null");
  std::ostringstream first, second;
  std::thread writer([&log] {
    for (int i = 0; i < 2000; ++i) log.Channel(6) << "x";
  });
  // The binding alternates between first and second; the last pass, i = 199, leaves second bound,
  // which is where the final y lands.
  for (int i = 0; i < 200; ++i) log.SetChannel(6, i % 2 == 0 ? &first : &second);
  writer.join();
  log.Channel(6) << "y";
  // Some writes went to /dev/null before the first rebinding.
  EXPECT_LE(first.str().size() + second.str().size(), 2001u);
  EXPECT_EQ(second.str().back(), 'y');
}
