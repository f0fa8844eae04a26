#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrtime.h"
#include "net/yriobuffer.h"
#include "net/support/loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
  LoopbackPair pair;
  YRStandardIOBufferTCPIP io{8192, 8192, pair.ReleaseAccepted()};
};

std::string receive_error(YRStandardIOBuffer& io) {
  try {
    io.Receive();
  } catch (const YRException& e) {
    return e.what();
  }
  return "";
}

TEST(IOBuffer, NeedsASocket) {
  try {
    YRStandardIOBufferTCPIP io(8192, 8192, nullptr);
    ADD_FAILURE() << "made a connection without a socket";
  } catch (const YRException& e) {
    EXPECT_STREQ(e.what(), "no client");
  }
}

TEST(IOBuffer, StartsWithSixtySecondDeadline) {
  Connection c;
  EXPECT_EQ(c.io.deadline - c.io.lastActivity, 60);
  EXPECT_FALSE(c.io.IsClosed());
  EXPECT_EQ(c.io.Receive(), 0);  // nothing sent: the poll finds nothing
}

// Guards: deadlines held in 32 bits would all lie in the past from 2038 on.
TEST(IOBuffer, DeadlinesBeyond2038AreKept) {
  Connection c;
  c.io.deadline = int64_t{1} << 32;  // in the year 2106
  EXPECT_EQ(receive_error(c.io), "");
  EXPECT_EQ(c.io.deadline, int64_t{1} << 32);
}

TEST(IOBuffer, TakesAtMostOneReadAreaPerReceive) {
  Connection c;
  c.pair.SendFromClient(std::string(10000, 'a'));
  for (uint32_t expected : {4096u, 8192u, 10000u}) {
    EXPECT_EQ(c.io.Receive(), 1);
    EXPECT_EQ(c.io.input.Length(), expected);
  }
}

TEST(IOBuffer, PeerCloseIsNoticedOnTheSecondEmptyRead) {
  Connection c;
  c.pair.SendFromClient("GET");
  EXPECT_EQ(c.io.Receive(), 1);
  c.pair.client.reset();
  EXPECT_EQ(c.io.Receive(), 1);
  EXPECT_EQ(receive_error(c.io), "strange number of bytes at poll");
  EXPECT_EQ(std::string(c.io.input.CStr()), "GET");  // nothing lost
}

TEST(IOBuffer, SilentConnectionTimesOut) {
  Connection c;
  c.io.deadline = now_seconds() + 1;
  const auto start = Clock::now();
  std::string error;
  while (error.empty() && Clock::now() - start < std::chrono::seconds(10)) error = receive_error(c.io);
  EXPECT_EQ(error, "socket timeout");
}

// Guards: a peer sending a byte now and then once kept a connection for ever.
TEST(IOBuffer, TricklingConnectionTimesOut) {
  Connection c;
  c.io.deadline = now_seconds() + 1;
  const auto start = Clock::now();
  std::string error;
  while (error.empty() && Clock::now() - start < std::chrono::seconds(10)) {
    c.pair.SendFromClient("x");
    error = receive_error(c.io);
  }
  EXPECT_EQ(error, "socket timeout");
  EXPECT_GT(c.io.input.Length(), 0u);
}

TEST(IOBuffer, FlushSendsEverythingInOrder) {
  Connection c;
  c.io.output.WriteChars("HTTP/1.1 200 OK\r\n\r\n", 19);
  c.io.Flush();
  EXPECT_EQ(c.io.output.Length(), 0u);
  ASSERT_GT(c.pair.client->PollConnection(2000), 0);
  char buffer[64];
  uint32_t got = 0;
  c.pair.client->Read(buffer, sizeof(buffer), got);
  EXPECT_EQ(std::string(buffer, got), "HTTP/1.1 200 OK\r\n\r\n");
}

// Guards: flushing to a peer that stopped reading once blocked its job for ever.
TEST(IOBuffer, FlushToPeerThatDoesNotReadEndsAtTheDeadline) {
  Connection c;
  c.io.Socket()->SetSendTimeout(200);
  const std::vector<char> block(64 * 1024 * 1024, 'x');
  c.io.output.Write(block.data(), static_cast<uint32_t>(block.size()));
  c.io.deadline = now_seconds() + 1;
  const auto start = Clock::now();
  c.io.Flush();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(c.io.IsClosed());
  EXPECT_GT(c.io.output.Length(), 0u);  // what did not go stays queued
}

}  // namespace
