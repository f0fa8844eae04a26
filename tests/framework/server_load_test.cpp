// The server under load and over many visits; kept out of the
// ThreadSanitizer build, where thousands of job threads take too long.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

void run_clients(uint16_t port, int connections, int requests, const std::string& target,
                 const std::function<bool(const RawResponse&)>& good, std::atomic<int>& answered) {
  std::vector<std::thread> clients;
  for (int c = 0; c < connections; ++c) {
    clients.emplace_back([&] {
      try {
        RawHttpConnection connection(port);
        for (int r = 0; r < requests; ++r) {
          if (good(connection.Get(target))) ++answered;
        }
      } catch (const std::exception&) {
        // Counted as unanswered.
      }
    });
  }
  for (std::thread& client : clients) client.join();
}

TEST(ServerLoad, FiftyKeepAliveConnectionsAreAllAnswered) {
  TestServer server;
  server.AddFile("page.html", std::string(2000, 'x'));
  std::atomic<int> answered{0};
  run_clients(server.Port(), 50, 200, "/page.html",
              [](const RawResponse& r) { return r.status == 200 && r.body.size() == 2000; },
              answered);
  EXPECT_EQ(answered, 50 * 200);
  // Nothing stays behind: the closed connections' workers are gone.
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 0; },
                         std::chrono::seconds(5)));
  EXPECT_EQ(server.Application().Registry().ContextCount(), 1u);
}

TEST(ServerLoad, IdleContextsOfManyVisitsAreDropped) {
  TestServer server(1);
  std::atomic<int> answered{0};
  run_clients(server.Port(), 4, 2500, "/",
              [](const RawResponse& r) { return r.status == 201 && !frimoid_in(r.body).empty(); },
              answered);
  EXPECT_EQ(answered, 10000);
  EXPECT_TRUE(wait_until([&] { return server.Application().Registry().ContextCount() == 1; },
                         std::chrono::seconds(10)))
      << server.Application().Registry().ContextCount() << " contexts left";
}

}  // namespace
