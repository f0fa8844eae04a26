// The server against peers that misbehave: they stop sending early, never
// read or read slowly, send more while they wait, or send too much.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "framework/support/answer_context.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

constexpr size_t kLargeAnswerBytes = 64 << 20;

/// Everything the server sends for the request until the response is whole
/// (by its Content-Length) or the limit passes, read in pieces of `piece`
/// bytes through a small receive buffer, so the server writes many times.
std::string read_in_small_pieces(uint16_t port, const std::string& request, size_t piece,
                                 std::chrono::seconds limit) {
  const int fd = connect_loopback(port, 16384);
  std::string received;
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return received;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string buffer(piece, '\0');
  size_t whole = std::string::npos;
  while (received.size() != whole && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) <= 0) continue;
    const ssize_t n = recv(fd, buffer.data(), piece, 0);
    if (n <= 0) break;
    received.append(buffer.data(), static_cast<size_t>(n));
    const size_t end = received.find("\r\n\r\n");
    const size_t field = received.find("Content-Length: ");
    if (whole == std::string::npos && end != std::string::npos && field < end) {
      whole = end + 4 + std::stoul(received.substr(field + 16));
    }
  }
  close(fd);
  return received;
}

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
  EXPECT_TRUE(connection.SeesClose(5000));
}

// Guards: a client that asked for a large file and read nothing held its
// worker for a day. The same for a large answer of a work function.
TEST(ServerPeers, ClientThatNeverReadsLosesItsWorkerAfterTheSendTimeOut) {
  const std::string answer = answer_bytes(kLargeAnswerBytes);
  TestServer server(answering_context_factory(answer));
  server.AddFile("huge.bin", file_of(32 << 20));
  server.AddFile("a.txt", "A");
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());
  RawHttpConnection idleForFile(server.Port());
  idleForFile.Send("GET /huge.bin HTTP/1.1\r\nHost: x\r\n\r\n");
  RawHttpConnection idleForAnswer(server.Port());
  idleForAnswer.Send("GET /answer?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 2; },
                         std::chrono::seconds(5)));
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 0; },
                         std::chrono::seconds(30)));
  EXPECT_EQ(RawHttpConnection(server.Port()).Get("/a.txt").body, "A");
}

// Guards: a large answer of a work function was copied whole into the
// output, and everything not yet sent moved to the front after every write:
// 196 MB took 24 s of CPU.
TEST(ServerPeers, SlowReaderGetsALargeAnswerWholeInLinearTime) {
  const std::string answer = answer_bytes(kLargeAnswerBytes);
  TestServer server(answering_context_factory(answer));
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());
  const std::string received = read_in_small_pieces(
      server.Port(), "GET /answer?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n", 4096,
      std::chrono::seconds(60));
  const size_t end = received.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(received.compare(0, 15, "HTTP/1.1 200 OK"), 0);
  EXPECT_TRUE(received.compare(end + 4, std::string::npos, answer) == 0)
      << received.size() - end - 4 << " of " << answer.size() << " bytes";
}

// Guards: an upload over the body limit was cut while the browser still
// sent it, and the browser showed a connection error instead of the answer.
TEST(ServerPeers, ClientThatSendsATooLargeBodyFirstStillGetsTheRefusal) {
  TestServer server;
  RawHttpConnection connection(server.Port());
  const size_t size = 48 << 20;
  connection.Send("POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                  "Content-Length: " +
                  std::to_string(size) + "\r\n\r\n");
  connection.Send(std::string(size, 'u'));
  RawResponse refusal = connection.Receive();
  EXPECT_EQ(refusal.statusLine, "HTTP/1.1 413 not found");
  EXPECT_NE(refusal.body.find("Error 404 - not found"), std::string::npos) << refusal.body;
  EXPECT_EQ(refusal.headers["connection"], "close");
  EXPECT_TRUE(connection.SeesClose(5000));
}

}  // namespace
