/*
 * Checks YRLogChannels: nine channels, 0 to 8, all bound at first to the file the constructor
 * truncates; any higher number writes to channel 0; SetChannel rebinds one channel at a time; a
 * file that cannot be opened or a failing stream never throws at the writer. The last test does
 * the same through the global yrlog.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/yrlog.h"

namespace {

// Reads the whole file into one string.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

TEST(LogChannels, AllChannelsStartOnTheTruncatedFile) {
  const std::string path = std::string(YR_TEST_BINARY_DIR) + "/log_channels_test.txt";
  { std::ofstream(path) << "old contents\n"; }
  {
    YRLogChannels log(path);
    for (uint32_t channel = 0; channel < 9; ++channel) log.Channel(channel) << channel;
    log.Channel(4) << std::endl;
  }
  EXPECT_EQ(read_file(path), "012345678\n");
}

TEST(LogChannels, NumbersAbove8WriteToChannel0) {
  YRLogChannels log("/dev/null");
  std::ostringstream zero;
  log.SetChannel(0, &zero);
  // Even the largest uint32_t lands on channel 0, as 9 and 10 do.
  for (uint32_t channel : {9u, 10u, 4294967295u}) log.Channel(channel) << channel << ";";
  log.Channel(1) << "not on zero";
  EXPECT_EQ(zero.str(), "9;10;4294967295;");
}

TEST(LogChannels, SetChannelRebindsOnlyThatChannel) {
  YRLogChannels log("/dev/null");
  std::ostringstream zero, eight;
  // Unlike Channel, SetChannel does not map 9 to 0, so channel 8 stays on /dev/null.
  log.SetChannel(9, &eight);  // no such channel: nothing changes
  log.Channel(8) << "dropped";
  EXPECT_EQ(eight.str(), "");

  log.SetChannel(0, &zero);
  log.SetChannel(8, &eight);
  log.Channel(12) << "a";
  log.Channel(8) << "b" << 7 << std::endl;
  log.Channel(3) << "to /dev/null";
  EXPECT_EQ(zero.str(), "a");
  EXPECT_EQ(eight.str(), "b7\n");
}

TEST(LogChannels, WritesToAnUnopenableFileAreDropped) {
  YRLogChannels log("/nonexistent-directory/log.txt");
  EXPECT_NO_THROW(log.Channel(5) << "lost" << std::endl);
}

TEST(LogChannels, StreamErrorsNeverReachTheWriter) {
  YRLogChannels log("/dev/null");
  struct RefusingBuffer : std::streambuf {
    // Refusing every character makes the flush set badbit, which would throw here because
    // exceptions are enabled on this stream.
    int overflow(int) override { return traits_type::eof(); }
  } refusing;
  std::ostream failing(&refusing);
  failing.exceptions(std::ios::badbit);
  log.SetChannel(2, &failing);
  EXPECT_NO_THROW(log.Channel(2) << "text" << std::endl);
}

TEST(LogChannels, GlobalChannelsAreReadyAndRebindable) {
  // Outlives the global channels, which stay bound to it.
  static std::ostringstream seven;
  // The static stream keeps its text across repeated runs in one process, so it is cleared first.
  seven.str("");  // what a repeated run wrote before
  yrlog.SetChannel(7, &seven);
  yrlog.Channel(7) << "header" << std::endl;
  EXPECT_EQ(seven.str(), "header\n");
}
