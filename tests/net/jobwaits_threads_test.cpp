// The waits of a job on sockets end as soon as its scheduler stops, so that
// "quit" does not wait for peers.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"
#include "net/yriobuffer.h"
#include "net/support/loopback.h"

namespace {

/// A listener whose queue is full and never taken from: a further connection
/// attempt gets no answer at all.
struct FullListener {
  FullListener() {
    listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listening, reinterpret_cast<sockaddr*>(&address), length);
    listen(listening, 0);
    getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    for (int i = 0; i < 3; ++i) {
      const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      connect(filler, reinterpret_cast<sockaddr*>(&address), length);
      fillers.push_back(filler);
    }
  }
  ~FullListener() {
    for (int filler : fillers) close(filler);
    close(listening);
  }
  int listening = -1;
  int32_t port = 0;
  std::vector<int> fillers;
};

void add_job(YRSorvekScheduler2& scheduler, std::function<void()> body) {
  scheduler.AddJob(
      [body](YRSorvekJobParametersAndResult* parameters) {
        body();
        return parameters;
      },
      nullptr, YRSorvekJobAtttributes());
}

// Guards: "quit" waited for a flush to a peer that read nothing (10 s), a
// connect that got no answer (10 s) and a silent connection (60 s).
TEST(JobWaitsThreads, EndWhenTheSchedulerStops) {
  FullListener unanswering;
  LoopbackPair notReading;
  YRStandardIOBufferTCPIP flushed(8192, 8192, notReading.ReleaseAccepted());
  const std::vector<char> block(64 << 20, 'x');
  flushed.output.Write(block.data(), static_cast<uint32_t>(block.size()));
  LoopbackPair silent;
  YRStandardIOBufferTCPIP received(8192, 8192, silent.ReleaseAccepted());

  std::atomic<int> waiting{0};
  std::atomic<int32_t> connected{-1};
  std::string receiveEnd;
  YRSorvekScheduler2 scheduler;
  add_job(scheduler, [&] {
    ++waiting;
    YRSocketIPvx client;
    connected = client.Connect("127.0.0.1", unanswering.port);
  });
  add_job(scheduler, [&] {
    ++waiting;
    flushed.Flush();
  });
  add_job(scheduler, [&] {
    ++waiting;
    try {
      for (;;) received.Receive();
    } catch (const YRException& end) {
      receiveEnd = end.what();
    }
  });
  const auto started = std::chrono::steady_clock::now();
  while (waiting < 3 && std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
    std::this_thread::yield();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into their waits

  const auto stopping = std::chrono::steady_clock::now();
  scheduler.Stop();
  // Far below the connections' 60 s deadline, which the waits would otherwise run to.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count(), 10.0);
  EXPECT_EQ(connected, 2);
  EXPECT_TRUE(flushed.IsClosed());
  EXPECT_EQ(receiveEnd, "server stopping");
}

}  // namespace
