// The fake HTTP server that the client's tests and its fuzz target play
// scripts on: one server plays script after script on one port.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/support/fakehttpserver.h"

namespace {

// A connection to the port that has sent a request.
int connect_and_ask(int32_t port) {
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  EXPECT_EQ(connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  const std::string request = "GET / HTTP/1.1\r\n\r\n";
  EXPECT_EQ(send(descriptor, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  return descriptor;
}

// What arrives until the server ends the connection (at most 20 s).
std::string read_to_end(int descriptor) {
  std::string received;
  char area[1024];
  pollfd entry{descriptor, POLLIN, 0};
  while (poll(&entry, 1, 20000) == 1) {
    const ssize_t count = read(descriptor, area, sizeof(area));
    if (count <= 0) break;
    received.append(area, static_cast<size_t>(count));
  }
  return received;
}

// The kernel's list of IPv4 sockets on a local port: for each its state
// ("06" TIME_WAIT, "0A" listening) and its receive queue, which for a
// listener counts the connections waiting to be accepted.
std::vector<std::pair<std::string, int>> sockets_on(int32_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  std::vector<std::pair<std::string, int>> found;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    if (std::stoi(local.substr(local.find(':') + 1), nullptr, 16) == port) {
      found.emplace_back(state, std::stoi(queues.substr(queues.find(':') + 1), nullptr, 16));
    }
  }
  return found;
}

size_t waiting_connections(int32_t port) {
  size_t count = 0;
  for (const auto& [state, queue] : sockets_on(port)) count += state == "06" ? 1 : 0;
  return count;
}

bool one_connection_queued(int32_t port) {
  for (const auto& [state, queue] : sockets_on(port)) {
    if (state == "0A" && queue == 1) return true;
  }
  return false;
}

// Guards: the client's fuzz target made a server for every input, and the
// connections they closed waited in TIME_WAIT until no loopback port was left.
TEST(FakeHttpServer, PlaysScriptAfterScriptOnOnePortAndLeavesNoConnectionWaiting) {
  FakeHttpServer server({});
  const int32_t port = server.Port();
  for (int i = 0; i < 300; ++i) {
    server.Play({ClosingAnswer({"HTTP/1.1 200 OK\r\n\r\n#" + std::to_string(i)})});
    const int descriptor = connect_and_ask(port);
    const std::string answer = read_to_end(descriptor);
    close(descriptor);
    ASSERT_EQ(answer, "HTTP/1.1 200 OK\r\n\r\n#" + std::to_string(i));
  }
  EXPECT_EQ(server.Port(), port);
  EXPECT_EQ(server.Connections(), 1u);
  EXPECT_EQ(waiting_connections(port), 0u);
}

// A connection the last script left open, or never accepted, ends; the next
// connection gets the new script's answer.
TEST(FakeHttpServer, ANewScriptEndsTheConnectionsOfTheLast) {
  FakeHttpServer server({Answer({"HTTP/1.1 200 OK\r\n\r\nkept open"})});
  const int open = connect_and_ask(server.Port());
  pollfd answered{open, POLLIN, 0};
  ASSERT_EQ(poll(&answered, 1, 20000), 1);
  server.Play({});
  const int unaccepted = connect_and_ask(server.Port());
  // The kernel takes the connection on its own time; it has no signal for it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!one_connection_queued(server.Port()) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server.Play({ClosingAnswer({"new"})});
  EXPECT_EQ(read_to_end(open), "HTTP/1.1 200 OK\r\n\r\nkept open");
  EXPECT_EQ(read_to_end(unaccepted), "");
  const int next = connect_and_ask(server.Port());
  EXPECT_EQ(read_to_end(next), "new");
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET / HTTP/1.1\r\n\r\n"});
  for (const int descriptor : {open, unaccepted, next}) close(descriptor);
}

}  // namespace
