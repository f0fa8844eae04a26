// Large answers from one server: a static file against the same bytes
// answered by a work function, read whole by a loopback client on a
// keep-alive connection (the fastest of three). Prints the rate of each and
// their ratio, how long the work function's answer took to be made (until
// its first byte) and then to be sent, and the server's CPU time per MB,
// which stays flat across sizes when sending is linear. Sizes in MB as
// arguments (default 50 100 200).

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/support/answer_context.h"
#include "framework/support/raw_http.h"
#include "framework/support/test_server.h"

namespace {

constexpr int kRounds = 3;

double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measured {
  double seconds = 0;
  /// Until the first byte of the answer: what making the answer took.
  double firstByte = 0;
  double serverCpu = 0;
};

/// Fetches the target on the connection, reading and dropping the bytes;
/// throws unless the whole announced body arrives.
Measured fetch(int fd, const std::string& target, size_t expected) {
  const double processCpu = cpu_seconds(RUSAGE_SELF);
  const double clientCpu = cpu_seconds(RUSAGE_THREAD);
  const auto start = std::chrono::steady_clock::now();

  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    throw std::runtime_error("request not sent");
  }
  std::vector<char> buffer(1 << 20);
  std::string header;
  size_t bodyBytes = 0;
  size_t length = 0;
  bool headerDone = false;
  double firstByte = -1;
  while (!headerDone || bodyBytes < length) {
    const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
    if (firstByte < 0) {
      firstByte = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (n <= 0) throw std::runtime_error("answer cut short");
    if (headerDone) {
      bodyBytes += static_cast<size_t>(n);
      continue;
    }
    header.append(buffer.data(), static_cast<size_t>(n));
    const size_t end = header.find("\r\n\r\n");
    if (end == std::string::npos) continue;
    headerDone = true;
    const size_t field = header.find("Content-Length: ");
    if (field == std::string::npos || field > end) throw std::runtime_error("no length");
    length = std::stoul(header.substr(field + 16));
    bodyBytes = header.size() - end - 4;
  }
  Measured measured;
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measured.firstByte = firstByte;
  measured.serverCpu =
      (cpu_seconds(RUSAGE_SELF) - processCpu) - (cpu_seconds(RUSAGE_THREAD) - clientCpu);
  if (length != expected || bodyBytes != length) throw std::runtime_error("wrong length");
  return measured;
}

/// The fastest of some fetches on one keep-alive connection, and the first,
/// whose answer the server makes in fresh memory.
struct Fetches {
  Measured best;
  Measured first;
};

Fetches fetches(uint16_t port, const std::string& target, size_t expected) {
  const int fd = connect_loopback(port);
  Fetches measured;
  for (int round = 0; round < kRounds; ++round) {
    const Measured m = fetch(fd, target, expected);
    if (round == 0) measured.first = m;
    if (round == 0 || m.seconds < measured.best.seconds) measured.best = m;
  }
  close(fd);
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {50, 100, 200};

  std::string answer;
  TestServer server(answering_context_factory(answer));
  const std::string frimoid = frimoid_in(RawHttpConnection(server.Port()).Get("/").body);
  if (frimoid.empty()) {
    std::cerr << "no user context\n";
    return 1;
  }
  // "made": until the answer's first byte; "sent": the rate from then on;
  // "first": the first fetch on the connection.
  std::printf("%6s %10s %10s %6s %8s %10s %6s %9s %9s %10s\n", "MB", "file MB/s",
              "answer MB/s", "ratio", "made s", "sent MB/s", "ratio", "file CPU", "answer CPU",
              "first MB/s");
  std::printf("%6s %10s %10s %6s %8s %10s %6s %9s %9s %10s\n", "", "", "", "", "", "", "",
              "ms/MB", "ms/MB", "");
  for (size_t megabytes : sizes) {
    const size_t bytes = megabytes << 20;
    answer = answer_bytes(bytes);
    server.AddFile("answer.bin", answer);

    const Measured file = fetches(server.Port(), "/answer.bin", bytes).best;
    const Fetches answered = fetches(server.Port(), "/answer?frimoid=" + frimoid, bytes);
    const Measured& made = answered.best;
    const double mb = static_cast<double>(megabytes);
    const double sent = mb / (made.seconds - made.firstByte);
    std::printf("%6zu %10.0f %10.0f %6.2f %8.2f %10.0f %6.2f %9.2f %9.2f %10.0f\n", megabytes,
                mb / file.seconds, mb / made.seconds, file.seconds / made.seconds, made.firstByte,
                sent, sent * file.seconds / mb, 1000 * file.serverCpu / mb,
                1000 * made.serverCpu / mb, mb / answered.first.seconds);
    std::fflush(stdout);
  }
  return 0;
}
