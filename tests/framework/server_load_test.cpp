// The server under load and over many visits; kept out of the
// ThreadSanitizer build, where thousands of job threads take too long.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "checker/yrcheckerpage.h"
#include "framework/support/raw_http.h"
#include "framework/support/resident_memory.h"
#include "framework/support/test_server.h"
#include "framework/yrstartkontext.h"

namespace {

/// Each client runs `visits` visits on a keep-alive connection of its own;
/// `answered` counts the visits that went as expected.
void run_clients(uint16_t port, int connections, int visits,
                 const std::function<bool(RawHttpConnection&)>& visit,
                 std::atomic<int>& answered) {
  std::vector<std::thread> clients;
  for (int c = 0; c < connections; ++c) {
    clients.emplace_back([&] {
      try {
        RawHttpConnection connection(port);
        for (int v = 0; v < visits; ++v) {
          if (visit(connection)) ++answered;
        }
      } catch (const std::exception&) {
        // Counted as unanswered.
      }
    });
  }
  for (std::thread& client : clients) client.join();
}

/// The most memory the process has held in RAM so far, from /proc.
size_t peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

constexpr size_t kMiB = 1024 * 1024;

TEST(ServerLoad, FiftyKeepAliveConnectionsAreAllAnswered) {
  TestServer server;
  server.AddFile("page.html", std::string(2000, 'x'));
  std::atomic<int> answered{0};
  run_clients(server.Port(), 50, 200,
              [](RawHttpConnection& connection) {
                const RawResponse r = connection.Get("/page.html");
                return r.status == 200 && r.body.size() == 2000;
              },
              answered);
  EXPECT_EQ(answered, 50 * 200);
  // Nothing stays behind: the closed connections' workers are gone.
  EXPECT_TRUE(wait_until([&] { return server.Application().LiveWorkerCount() == 0; },
                         std::chrono::seconds(120)));
  EXPECT_EQ(server.Application().Registry().ContextCount(), 1u);
}

std::atomic<int> livePages{0};
std::atomic<int> mostLivePages{0};

/// The checker's page, as the program makes it for each user, counted.
class CountedCheckerPage : public YRHTMLKontextKolveWEBbase {
 public:
  CountedCheckerPage(YRHTMLStartKontextN* start, YRFrimoApplication* application)
      : YRHTMLKontextKolveWEBbase(application, 1, "kolvey", *start->GetConfig(), nullptr,
                                  "kolveyserver") {
    const int live = ++livePages;
    int most = mostLivePages;
    while (live > most && !mostLivePages.compare_exchange_weak(most, live)) continue;
    SetTimeOut(1);
  }
  ~CountedCheckerPage() override { --livePages; }
};

// Each visit makes a checker page for its user and fetches it; idle pages go
// after a second, and their memory with them.
TEST(ServerLoad, IdleCheckerPagesOfManyVisitsAreDroppedWithTheirMemory) {
  TestServer server([](YRHTMLStartKontextN* start, YRFrimoApplication* application) {
    return new CountedCheckerPage(start, application);
  });
  const size_t heapBefore = heap_in_use();
  std::atomic<int> answered{0};
  run_clients(server.Port(), 4, 2500,
              [](RawHttpConnection& connection) {
                const std::string frimoid = frimoid_in(connection.Get("/").body);
                if (frimoid.empty()) return false;
                const RawResponse page =
                    connection.Post("/kolvey", "forward=forward&frimoid=" + frimoid);
                return page.status == 201 && page.body.find("idurltext") != std::string::npos;
              },
              answered);
  EXPECT_EQ(answered, 10000);
  EXPECT_TRUE(wait_until([&] { return server.Application().Registry().ContextCount() == 1; },
                         std::chrono::seconds(120)))
      << server.Application().Registry().ContextCount() << " contexts left";
  // The registry deletes the pages it dropped once it has let go of its lock.
  EXPECT_TRUE(wait_until([] { return livePages == 0; }, std::chrono::seconds(120)))
      << livePages << " pages alive";
  const size_t heapAfter = heap_in_use();
  const size_t peak = peak_resident_bytes();
  std::cout << "heap in use: " << heapBefore / 1024 << " KiB before the visits, "
            << heapAfter / 1024 << " KiB once the pages are gone; at most " << mostLivePages
            << " pages alive; peak resident " << peak / kMiB << " MiB" << std::endl;
  RecordProperty("heap_before_bytes", std::to_string(heapBefore));
  RecordProperty("heap_after_bytes", std::to_string(heapAfter));
  RecordProperty("most_live_pages", mostLivePages);
  RecordProperty("peak_resident_bytes", std::to_string(peak));
  // What ten thousand pages leave behind: a few KiB each would show.
  EXPECT_LT(heapAfter, heapBefore + 4 * kMiB);
}

}  // namespace
