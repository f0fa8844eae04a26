#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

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
  while (error.empty() && Clock::now() - start < std::chrono::seconds(120)) error = receive_error(c.io);
  EXPECT_EQ(error, "socket timeout");
}

// Guards: a peer sending a byte now and then once kept a connection for ever.
TEST(IOBuffer, TricklingConnectionTimesOut) {
  Connection c;
  c.io.deadline = now_seconds() + 1;
  const auto start = Clock::now();
  std::string error;
  while (error.empty() && Clock::now() - start < std::chrono::seconds(120)) {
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
  ASSERT_GT(c.pair.client->PollConnection(60000), 0);
  char buffer[64];
  uint32_t got = 0;
  c.pair.client->Read(buffer, sizeof(buffer), got);
  EXPECT_EQ(std::string(buffer, got), "HTTP/1.1 200 OK\r\n\r\n");
}

// Guards: a peer that read nothing held its connection until the keep-alive
// deadline, a day by default.
TEST(IOBuffer, FlushToPeerThatTakesNothingGivesUpAfterTheSendTimeout) {
  Connection c;
  c.io.Socket()->SetSendTimeout(300);
  c.io.deadline = now_seconds() + 86400;
  const std::vector<char> block(64 * 1024 * 1024, 'x');
  c.io.output.Write(block.data(), static_cast<uint32_t>(block.size()));
  const auto start = Clock::now();
  c.io.Flush();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(c.io.IsClosed());
  EXPECT_GT(c.io.output.Length(), 0u);
}

TEST(IOBuffer, SlowReaderThatTakesBytesKeepsItsConnection) {
  Connection c;
  c.io.Socket()->SetSendTimeout(400);
  // Small buffers, so that the flush waits on the reader most of the time.
  const int small = 16 * 1024;
  setsockopt(c.io.Socket()->Descriptor1(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
  const int32_t reader = c.pair.client->Descriptor1();
  setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
  std::string data(512 * 1024, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  c.io.output.Write(data.data(), static_cast<uint32_t>(data.size()));

  std::string received;
  std::thread slowReader([&] {
    char piece[65536];
    const auto giveUp = Clock::now() + std::chrono::seconds(120);
    while (received.size() < data.size() && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ssize_t got;
      while ((got = recv(reader, piece, sizeof(piece), MSG_DONTWAIT)) > 0) {
        received.append(piece, static_cast<size_t>(got));
      }
    }
  });
  c.io.Flush();
  slowReader.join();
  EXPECT_FALSE(c.io.IsClosed());
  EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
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

namespace {

// Reads from the client's side until `size` bytes came or nothing more does.
std::string client_reads(LoopbackPair& pair, size_t size) {
  std::string received;
  char buffer[65536];
  while (received.size() < size && pair.client->PollConnection(60000) > 0) {
    uint32_t got = 0;
    pair.client->Read(buffer, sizeof(buffer), got);
    if (got == 0) break;
    received.append(buffer, got);
  }
  return received;
}

}  // namespace

// A file body goes from the file to the socket after the queued header, in
// order; a file shorter than asked for gives what it has.
TEST(IOBuffer, SendFileFollowsThePendingOutput) {
  char path[] = "/tmp/yrsendfileXXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  std::string content(3 * 1024 * 1024, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 + i / 977);
  ASSERT_EQ(write(file, content.data(), content.size()), static_cast<ssize_t>(content.size()));

  Connection c;
  ASSERT_TRUE(c.io.SendsFiles());
  c.io.output.WriteChars("header\n", 7);
  uint64_t sent = 0;
  std::string received;
  std::thread reader([&] { received = client_reads(c.pair, 7 + content.size() - 10); });
  sent = c.io.SendFile(file, 10, content.size() - 10);
  reader.join();
  EXPECT_EQ(sent, content.size() - 10);
  EXPECT_EQ(c.io.output.Length(), 0u);
  EXPECT_TRUE(received == "header\n" + content.substr(10)) << received.size() << " bytes";

  EXPECT_EQ(c.io.SendFile(file, content.size() - 5, 100), 5u);  // the file ends first
  EXPECT_EQ(client_reads(c.pair, 5), content.substr(content.size() - 5));
  EXPECT_FALSE(c.io.IsClosed());
  close(file);
  unlink(path);
}
