// The server against peers that misbehave: they stop sending early, never
// read, or send more while they wait.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

std::string file_of(size_t size) {
  std::string content(size, '\0');
  for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
  return content;
}

// Guards: a client that shut down its sending side after its request got
// 20,480 of 200,000 bytes.
TEST(ServerPeers, HalfClosedClientGetsEveryAnswerInFull) {
  TestServer server;
  const std::string big = file_of(200000);
  server.AddFile("big.bin", big);
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());

  RawHttpConnection connection(server.Port());
  connection.Send("GET /slow?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n" +
                  "GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n");
  connection.FinishSending();
  EXPECT_NE(connection.Receive().body.find("slow"), std::string::npos);
  const RawResponse file = connection.Receive();
  EXPECT_EQ(file.status, 200);
  EXPECT_TRUE(file.body == big) << file.body.size() << " of " << big.size() << " bytes";
  EXPECT_TRUE(connection.SeesClose(30000));
}

// Guards: a client that asked for a large file and read nothing held its
// worker for a day.
TEST(ServerPeers, ClientThatNeverReadsLosesItsWorkerAfterTheSendTimeOut) {
  TestServer server;
  server.Application().readerStallMs = 10000;  // not the minute a browser gets
  server.AddFile("huge.bin", file_of(32 << 20));
  server.AddFile("a.txt", "A");
  RawHttpConnection idle(server.Port());
  idle.Send("GET /huge.bin HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 1; },
                         std::chrono::seconds(120)));
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 0; },
                         std::chrono::seconds(180)));
  EXPECT_EQ(RawHttpConnection(server.Port()).Get("/a.txt").body, "A");
}

}  // namespace
