// A reader that stops reading a large answer for a while, as a browser does
// while it lays out what it has, against the real server with its own
// bound. Long: it pauses 15 s.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "framework/support/answer_context.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

/// Reads from the socket until `received` holds `size` bytes, the peer
/// closes, or the limit passes (which only guards against a hang).
void read_up_to(int fd, std::string& received, size_t size, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[65536];
  while (received.size() < size && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) <= 0) continue;
    const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, size - received.size()), 0);
    if (n <= 0) return;
    received.append(buffer, static_cast<size_t>(n));
  }
}

// Guards: a reader that took no byte for 10 s was dropped, and a browser
// busy laying out a large result showed it cut short.
TEST(ServerPausingReader, ReaderThatPausesAfterItsFirstMegabyteGetsTheWholeAnswer) {
  const std::string answer = answer_bytes(24 << 20);
  TestServer server(answering_context_factory(answer));
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  ASSERT_FALSE(frimoid.empty());

  const int fd = connect_loopback(server.Port(), 65536);
  const std::string request = "GET /answer?frimoid=" + frimoid + " HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string received;
  read_up_to(fd, received, 1 << 20, std::chrono::minutes(2));
  ASSERT_EQ(received.size(), size_t{1 << 20});
  std::this_thread::sleep_for(std::chrono::seconds(15));

  const size_t headerEnd = received.find("\r\n\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  read_up_to(fd, received, headerEnd + 4 + answer.size(), std::chrono::minutes(5));
  close(fd);
  EXPECT_NE(received.find("Content-Length: " + std::to_string(answer.size()) + "\r\n"),
            std::string::npos);
  ASSERT_EQ(received.size() - headerEnd - 4, answer.size());
  EXPECT_TRUE(received.compare(headerEnd + 4, answer.size(), answer) == 0);
}

}  // namespace
