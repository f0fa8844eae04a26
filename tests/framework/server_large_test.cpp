// The server with large answers and large uploads, against peers that read
// slowly, never read, or send too much before they read. Kept out of the
// ThreadSanitizer build, where tens of MiB through its shadow memory take
// half a minute a test.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "framework/support/answer_context.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"
#include "framework/support/text_search.h"

namespace {

constexpr size_t kLargeAnswerBytes = 64 << 20;

/// Everything the socket brings until the response is whole (by its
/// Content-Length) or the limit passes, read in pieces of `piece` bytes; the
/// socket is closed then.
std::string read_in_small_pieces(int fd, size_t piece, std::chrono::seconds limit) {
  std::string received;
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

/// The same for the request on a new connection with a small receive
/// buffer, so the server writes many times.
std::string read_in_small_pieces(uint16_t port, const std::string& request, size_t piece,
                                 std::chrono::seconds limit) {
  const int fd = connect_loopback(port, 16384);
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return "";
  }
  return read_in_small_pieces(fd, piece, limit);
}

// A client that asks for a large answer of a work function and reads nothing
// loses its worker after the send time-out, as one that asks for a file does.
TEST(ServerLarge, ClientThatNeverReadsAnAnswerLosesItsWorkerAfterTheSendTimeOut) {
  const std::string answer = answer_bytes(kLargeAnswerBytes);
  TestServer server(answering_context_factory(answer));
  server.Application().readerStallMs = 10000;  // not the minute a browser gets
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());
  RawHttpConnection idle(server.Port());
  idle.Send("GET /answer?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 1; },
                         std::chrono::seconds(120)));
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 0; },
                         std::chrono::seconds(180)));
  EXPECT_EQ(RawHttpConnection(server.Port()).Get("/answer?frimoid=" + frimoid).body.size(),
            answer.size());
}

// Guards: a large answer of a work function was copied whole into the
// output, and everything not yet sent moved to the front after every write:
// 196 MB took 24 s of CPU.
TEST(ServerLarge, SlowReaderGetsALargeAnswerWholeInLinearTime) {
  const std::string answer = answer_bytes(kLargeAnswerBytes);
  TestServer server(answering_context_factory(answer));
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());
  const std::string received = read_in_small_pieces(
      server.Port(), "GET /answer?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n", 4096,
      std::chrono::seconds(300));
  const size_t end = received.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(received.compare(0, 15, "HTTP/1.1 200 OK"), 0);
  EXPECT_TRUE(received.compare(end + 4, std::string::npos, answer) == 0)
      << received.size() - end - 4 << " of " << answer.size() << " bytes";
}

// Guards: an upload over the body limit was cut while the browser still
// sent it, and the browser showed a connection error instead of the answer.
TEST(ServerLarge, ClientThatSendsATooLargeBodyFirstStillGetsTheRefusal) {
  TestServer server;
  const std::string body(48 << 20, 'u');
  RawHttpConnection connection(server.Port());
  connection.Send("POST /kolvey HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                  "Content-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
  RawResponse refusal = connection.Receive();
  EXPECT_EQ(refusal.statusLine, "HTTP/1.1 413 Content Too Large");
  EXPECT_TRUE(holds(refusal.body, "<h1>Error 413 - Content Too Large</h1>The upload is larger"))
      << refusal.body;
  EXPECT_EQ(count_of(refusal.body, "Error "), 2u) << "a page names its status only";
  EXPECT_EQ(refusal.headers["connection"], "close");
  EXPECT_TRUE(connection.SeesClose(20000));  // sooner than the longest linger, 30 s
}

// Guards: each connection held its own copy of its answer until its reader
// took it, so connections that read nothing held GBs between them.
TEST(ServerLarge, AnswersPastTheBoundInFlightAreRefusedAndTheOthersComeWhole) {
  const std::string answer = answer_bytes(8 << 20);
  TestServer server(answering_context_factory(answer));
  server.Application().answersInFlight.SetBound(12 << 20);
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());
  const std::string request = "GET /answer?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n";

  // Holds its answer in flight: the server sends, the reader waits.
  const int holding = connect_loopback(server.Port(), 16384);
  ASSERT_EQ(send(holding, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  pollfd started{holding, POLLIN, 0};
  ASSERT_EQ(poll(&started, 1, 120000), 1);

  RawHttpConnection refused(server.Port());
  refused.Send(request);
  const RawResponse refusal = refused.Receive();
  EXPECT_EQ(refusal.statusLine, "HTTP/1.1 503 Service Unavailable");
  EXPECT_TRUE(holds(refusal.body, "<h1>Error 503 - Service Unavailable</h1>The server is busy."))
      << refusal.body;
  EXPECT_EQ(count_of(refusal.body, "Error "), 2u) << "a page names its status only";

  const std::string received = read_in_small_pieces(holding, 65536, std::chrono::seconds(300));
  const size_t end = received.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_TRUE(received.compare(end + 4, std::string::npos, answer) == 0)
      << received.size() - end - 4 << " of " << answer.size() << " bytes";
  // An answer sent no longer counts, though its connection stays open.
  EXPECT_TRUE(wait_until([&] { return server.Application().answersInFlight.Bytes() == 0; },
                         std::chrono::seconds(60)));
  EXPECT_EQ(refused.Get("/answer?frimoid=" + frimoid).body.size(), answer.size());
}

}  // namespace
