// Runs short jobs through the scheduler and prints how many threads they
// needed, then how often an idle scheduler wakes up.

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "foundation/support/scheduler_support.h"
#include "foundation/yrscheduler.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds `jobs` short jobs in rounds of `burst`, each round after the previous
// one has run, and prints the distinct threads that ran them.
void RunShortJobs(int jobs, int burst) {
  YRSorvekScheduler2 scheduler;
  std::mutex mutex;
  std::condition_variable ran;
  std::set<long> threads;
  int finished = 0;
  auto shortJob = [&](YRSorvekJobParametersAndResult* parameters) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(syscall(SYS_gettid));
      ++finished;
    }
    ran.notify_all();
    return parameters;
  };

  const auto begins = Clock::now();
  for (int added = 0; added < jobs;) {
    const int round = std::min(burst, jobs - added);
    for (int i = 0; i < round; ++i) scheduler.AddJob(shortJob, nullptr, YRSorvekJobAtttributes());
    added += round;
    std::unique_lock<std::mutex> lock(mutex);
    ran.wait(lock, [&] { return finished == added; });
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - begins).count();
  std::cout << jobs << " jobs in rounds of " << burst << ": " << threads.size()
            << " threads ran them, " << seconds * 1e6 / jobs << " us per job\n";
}

// One job waiting out a long delay, nothing else to do.
void MeasureIdleWakeups() {
  const std::set<std::string> before = ThreadIds();
  YRSorvekScheduler2 scheduler;
  YRSorvekJobAtttributes delayed;
  delayed._jo_return_condition = 1;
  delayed._jo_delay_ms = 600000;
  scheduler.AddJob([](YRSorvekJobParametersAndResult* parameters) { return parameters; }, nullptr,
                   delayed);
  // Long enough for the run's thread to end or settle.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  std::set<std::string> schedulerThreads;
  for (const std::string& id : ThreadIds()) {
    if (before.count(id) == 0) schedulerThreads.insert(id);
  }
  constexpr int kSeconds = 3;
  const long switchesBefore = ContextSwitches(schedulerThreads);
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
  const long switchesAfter = ContextSwitches(schedulerThreads);
  std::cout << "idle scheduler: " << double(switchesAfter - switchesBefore) / kSeconds
            << " wake-ups per second on " << schedulerThreads.size() << " threads\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int jobs = argc > 1 ? std::atoi(argv[1]) : 10000;
  RunShortJobs(jobs, 1);
  RunShortJobs(jobs, 50);
  MeasureIdleWakeups();
  return 0;
}
