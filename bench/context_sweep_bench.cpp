// The latency of a built-in file while the server holds many checker pages
// and its clean-up of idle contexts runs every second: first while none of
// them expires, then while all of them expire. Prints the median, the 99th
// percentile and the maximum of each phase; a request's time counts from
// when it was due. Before that it times clean-up passes of its own while
// none is due.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "checker/yrstartup.h"
#include "framework/support/raw_http.h"
#include "framework/support/resident_memory.h"
#include "framework/yrstartkontext.h"
#include "net/yrapplication.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFillConnections = 8;
constexpr int kProbeConnections = 4;
/// Each probing connection sends one request this often.
constexpr std::chrono::milliseconds kProbeInterval{2};
constexpr int kTimedPasses = 20;
constexpr std::chrono::milliseconds kPassInterval{50};

struct Sample {
  Clock::time_point at;
  double milliseconds;
};

void print_phase(const std::string& name, std::vector<double> milliseconds) {
  if (milliseconds.empty()) {
    std::cout << name << ": none" << std::endl;
    return;
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  auto at = [&](double share) {
    return milliseconds[std::min(milliseconds.size() - 1,
                                 static_cast<size_t>(share * milliseconds.size()))];
  };
  std::cout << name << ": " << milliseconds.size() << " times, median " << at(0.5) << " ms, p99 "
            << at(0.99) << " ms, max " << milliseconds.back() << " ms" << std::endl;
}

void fill(uint16_t port, int contexts) {
  std::vector<std::thread> clients;
  for (int c = 0; c < kFillConnections; ++c) {
    clients.emplace_back([=] {
      RawHttpConnection connection(port);
      for (int r = c; r < contexts; r += kFillConnections) connection.Get("/");
    });
  }
  for (std::thread& client : clients) client.join();
}

}  // namespace

int main(int argc, char** argv) {
  const int contexts = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int timeOutSeconds = argc > 2 ? std::atoi(argv[2]) : 20;

  std::map<std::string, std::string> options;
  std::vector<YRInterfaceRecord> records{YRInterfaceRecord("127.0.0.1", 0, YR_INTERFACE_HTTP)};
  auto application = std::make_unique<YRFrimoApplicationServerOnly>(
      nullptr, &records,
      [timeOutSeconds](YRHTMLStartKontextN* start, YRFrimoApplication* owner) {
        YRHTMLStartKontextN* page = make_checker_context(start, owner);
        page->SetTimeOut(static_cast<uint32_t>(timeOutSeconds));
        return page;
      },
      &options);
  application->Run();
  uint16_t port = 0;
  while ((port = static_cast<uint16_t>(application->GetInterfacePort(0))) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  const Clock::time_point start = Clock::now();
  fill(port, contexts);
  const Clock::time_point filled = Clock::now();
  std::cout << contexts << " checker pages made in "
            << std::chrono::duration<double>(filled - start).count() << " s; "
            << application->Registry().ContextCount() << " contexts, "
            << resident_bytes() / (1024 * 1024) << " MiB resident" << std::endl;

  // Passes of its own, timed before the requests are: none is due yet.
  std::vector<double> passes;
  for (int pass = 0; pass < kTimedPasses; ++pass) {
    const Clock::time_point begun = Clock::now();
    application->Registry().Sweep();
    passes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
    std::this_thread::sleep_for(kPassInterval);
  }

  // The first pages expire at start + time-out, the last about a fill later.
  const Clock::time_point expiring = start + std::chrono::seconds(timeOutSeconds);
  const Clock::time_point end = expiring + (filled - start) + std::chrono::seconds(3);
  if (expiring - Clock::now() < std::chrono::seconds(3)) {
    std::cout << "the time-out leaves under 3 s before the pages expire; give a longer one"
              << std::endl;
  }
  // Requests go out at a steady rate, each timed from when it was due, so
  // that one stalled pass counts for every request it held up.
  std::vector<std::vector<Sample>> samples(kProbeConnections);
  std::vector<std::thread> probes;
  for (int c = 0; c < kProbeConnections; ++c) {
    probes.emplace_back([&, c] {
      RawHttpConnection connection(port);
      for (Clock::time_point due = Clock::now(); due < end; due += kProbeInterval) {
        std::this_thread::sleep_until(due);
        if (connection.Get("/frimocss.css").status != 200) std::abort();
        samples[c].push_back(
            {due, std::chrono::duration<double, std::milli>(Clock::now() - due).count()});
      }
    });
  }
  for (std::thread& probe : probes) probe.join();

  std::vector<double> steady;
  std::vector<double> expiry;
  for (const std::vector<Sample>& connection : samples) {
    for (const Sample& sample : connection) {
      (sample.at < expiring ? steady : expiry).push_back(sample.milliseconds);
    }
  }
  print_phase("clean-up pass while none expires", passes);
  print_phase("GET /frimocss.css while none expires", steady);
  print_phase("GET /frimocss.css while all expire", expiry);
  std::cout << application->Registry().ContextCount() << " contexts left, "
            << resident_bytes() / (1024 * 1024) << " MiB resident" << std::endl;
  application->GetScheduler()->Stop();
  application.reset();
  return 0;
}
