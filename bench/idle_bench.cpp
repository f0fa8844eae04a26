// What idle keep-alive connections cost the server: opens N connections
// (default 2000), each asks for a small file once and then stays open and
// silent; prints the threads and the resident and virtual memory of the
// process before and after (the clients' ends are in it too, but hold little
// of it), and how long a new connection waits for its answer meanwhile.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

/// A field of /proc/self/status ("Threads", "VmRSS" in KiB), or -1.
long status_field(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = -1;
  while (status >> key) {
    if (key == name + ":") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return value;
}

/// Milliseconds for a new connection's first answer, fastest and slowest of some.
std::pair<double, double> new_connection_answers(uint16_t port) {
  std::vector<double> times;
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    RawHttpConnection connection(port);
    if (connection.Get("/a.txt").body != "A") std::fprintf(stderr, "wrong answer\n");
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times.back()};
}

void print_state(const char* when, uint16_t port) {
  const auto [fastest, slowest] = new_connection_answers(port);
  std::printf("%-26s threads %5ld  resident %6.1f MiB  virtual %7.1f MiB  new connection "
              "answered in %.2f-%.2f ms\n",
              when, status_field("Threads"), status_field("VmRSS") / 1024.0,
              status_field("VmSize") / 1024.0, fastest, slowest);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  // Each connection takes a descriptor at both ends.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 2 * count + 256));
  setrlimit(RLIMIT_NOFILE, &files);

  TestServer server;
  server.AddFile("a.txt", "A");
  print_state("before", server.Port());
  const long residentBefore = status_field("VmRSS");
  const long threadsBefore = status_field("Threads");

  std::vector<std::unique_ptr<RawHttpConnection>> idle;
  std::vector<double> openMs;
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    idle.push_back(std::make_unique<RawHttpConnection>(server.Port()));
    if (idle.back()->Get("/a.txt").body != "A") std::fprintf(stderr, "wrong answer\n");
    openMs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  double openSeconds = 0;
  for (double ms : openMs) openSeconds += ms / 1000;
  std::sort(openMs.begin(), openMs.end());
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the spare job threads have ended
  const std::string label = std::to_string(count) + " idle connections";
  print_state(label.c_str(), server.Port());
  const long residentAfter = status_field("VmRSS");
  std::printf("opened in %.2f s, each answered in %.2f ms (median), %.2f ms (99th), %.2f ms (slowest)\n",
              openSeconds, openMs[openMs.size() / 2], openMs[openMs.size() * 99 / 100],
              openMs.back());
  std::printf("per idle connection: %.2f threads, %.1f KiB resident\n",
              static_cast<double>(status_field("Threads") - threadsBefore) / count,
              static_cast<double>(residentAfter - residentBefore) / count);
  idle.clear();
  return 0;
}
