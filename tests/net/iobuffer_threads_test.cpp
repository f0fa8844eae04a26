#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "net/yriobuffer.h"
#include "net/support/loopback.h"

namespace {

// A block larger than the socket buffers arrives whole and in order while
// the peer reads it at its own pace.
TEST(IOBufferThreads, FlushWritesUntilTheOutputIsEmpty) {
  LoopbackPair pair;
  YRStandardIOBufferTCPIP io(8192, 8192, pair.ReleaseAccepted());
  std::string sent;
  for (int i = 0; sent.size() < 16 * 1024 * 1024; ++i) sent += std::to_string(i) + ",";
  {
    std::lock_guard<std::mutex> lock(io.outputMutex);
    io.output.Write(sent.data(), static_cast<uint32_t>(sent.size()));
  }

  std::string received;
  std::thread reader([&] {
    char buffer[65536];
    while (received.size() < sent.size() && pair.client->PollConnection(60000) > 0) {
      uint32_t got = 0;
      pair.client->Read(buffer, sizeof(buffer), got);
      if (got == 0) break;
      received.append(buffer, got);
    }
  });
  io.Flush();
  reader.join();

  EXPECT_EQ(io.output.Length(), 0u);
  EXPECT_FALSE(io.IsClosed());
  EXPECT_TRUE(received == sent);
}

}  // namespace
