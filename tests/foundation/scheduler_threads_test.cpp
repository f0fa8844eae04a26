#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/support/scheduler_support.h"
#include "foundation/yrexception.h"
#include "foundation/yrlog.h"
#include "foundation/yrscheduler.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

YRSorvekJobAtttributes Named(const std::string& name) {
  YRSorvekJobAtttributes attributes;
  attributes._jo_name = name;
  return attributes;
}

// Adds a job that counts its runs and asks to repeat after its delay.
void AddCountingRepeat(YRSorvekScheduler2& scheduler, std::atomic<int>& runs, uint64_t delayMs,
                       uint64_t delayUs = 0) {
  YRSorvekJobAtttributes attributes = Named("counting");
  attributes._jo_return_condition = 1;
  attributes._jo_delay_ms = delayMs;
  attributes._jo_delay_us = delayUs;
  scheduler.AddJob(
      [&runs](YRSorvekJobParametersAndResult* parameters) {
        ++runs;
        return parameters;
      },
      nullptr, attributes);
}

// A gate that jobs wait at until the test opens it.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _open = true;
    }
    _condition.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(_mutex);
    _condition.wait(lock, [this] { return _open; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _condition;
  bool _open = false;
};

// Runs until its flag is cleared, as the server's loops do.
struct PollingJob {
  std::atomic<bool> keepRunning{true};
  std::atomic<int> stopCalls{0};
  std::atomic<int> runs{0};
  std::atomic<bool> ended{false};

  YRSorvekJobAtttributes Attributes() {
    YRSorvekJobAtttributes attributes = Named("polling");
    attributes._jo_return_condition = 1;  // would repeat, were the scheduler not stopping
    attributes._jo_stop = [this] {
      ++stopCalls;
      keepRunning = false;
    };
    return attributes;
  }
  YRSorvekJobFunction Function() {
    return [this](YRSorvekJobParametersAndResult* parameters) {
      ++runs;
      while (keepRunning) std::this_thread::sleep_for(milliseconds(1));
      ended = true;
      return parameters;
    };
  }
};

}  // namespace

// The contract: three service threads, started once, and a thread of its own
// for every job while it runs. Threads of ended runs may wait for the next.
TEST(SchedulerThreads, EveryRunningJobHasAThreadOfItsOwn) {
  StartAndReapOneThread();
  const int before = ThreadCount();
  YRSorvekScheduler2 scheduler;
  EXPECT_EQ(ThreadCount(), before);

  Gate gate;
  std::atomic<int> started{0};
  auto blocking = [&](YRSorvekJobParametersAndResult* parameters) {
    ++started;
    gate.Pass();
    return parameters;
  };
  scheduler.AddJob(blocking, nullptr, Named("first"));
  ASSERT_TRUE(WaitUntil([&] { return started == 1; }));
  EXPECT_EQ(ThreadCount(), before + 4);

  constexpr int kMore = 8;
  for (int i = 0; i < kMore; ++i) scheduler.AddJob(blocking, nullptr, Named("more"));
  ASSERT_TRUE(WaitUntil([&] { return started == 1 + kMore; }));
  EXPECT_GE(ThreadCount(), before + 4 + kMore);

  gate.Open();
  scheduler.Stop();
  EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == before; }));
}

// Guards: every run once created and joined a thread of its own, about half
// of the server's processor time under load.
TEST(SchedulerThreads, JobsOneAfterAnotherReuseTheirThreads) {
  constexpr int kJobs = 200;
  std::mutex mutex;
  std::condition_variable ran;
  std::set<long> threads;
  int finished = 0;

  YRSorvekScheduler2 scheduler;
  for (int i = 0; i < kJobs; ++i) {
    scheduler.AddJob(
        [&](YRSorvekJobParametersAndResult* parameters) {
          {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(syscall(SYS_gettid));
            ++finished;
          }
          ran.notify_all();
          return parameters;
        },
        nullptr, Named("short"));
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(ran.wait_for(lock, std::chrono::seconds(20), [&] { return finished == i + 1; }));
  }
  // A job added while the previous one is still being collected may need a
  // second thread; it must not need one each.
  EXPECT_LE(threads.size(), 5u);
}

// Guards: the timer once woke every 10 ms while any job was delayed.
TEST(SchedulerThreads, IdleSchedulerEndsSpareThreadsAndSleeps) {
  StartAndReapOneThread();
  const std::set<std::string> before = ThreadIds();
  YRSorvekScheduler2 scheduler;

  // A burst leaves spare threads behind; they end after a short wait.
  constexpr int kBurst = 16;
  Gate gate;
  std::atomic<int> started{0};
  for (int i = 0; i < kBurst; ++i) {
    scheduler.AddJob(
        [&](YRSorvekJobParametersAndResult* parameters) {
          ++started;
          gate.Pass();
          return parameters;
        },
        nullptr, Named("burst"));
  }
  ASSERT_TRUE(WaitUntil([&] { return started == kBurst; }));
  gate.Open();
  std::atomic<int> delayedRuns{0};
  AddCountingRepeat(scheduler, delayedRuns, 60000);
  ASSERT_TRUE(WaitUntil([&] { return ThreadCount() == static_cast<int>(before.size()) + 3; },
                        std::chrono::seconds(120)));
  EXPECT_EQ(delayedRuns, 1);

  // With one job waiting out its delay, the service threads sleep once the
  // reaper has joined the spare threads.
  std::this_thread::sleep_for(milliseconds(100));
  std::set<std::string> serviceThreads;
  for (const std::string& id : ThreadIds()) {
    if (before.count(id) == 0) serviceThreads.insert(id);
  }
  ASSERT_EQ(serviceThreads.size(), 3u);
  const long switches = ContextSwitches(serviceThreads);
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_LE(ContextSwitches(serviceThreads) - switches, 2);
}

// Guards: a delay near the top of its range overflowed the due time, so the
// job repeated at once (and the sum was undefined behaviour).
TEST(SchedulerThreads, DelaysTooLargeToAddMeanNever) {
  struct Case {
    uint64_t delayMs;
    uint64_t delayUs;
  };
  const Case cases[] = {
      {UINT64_MAX / 2, 0},
      {UINT64_MAX, UINT64_MAX},
      {0, UINT64_MAX},
      {INT64_MAX / 1000000, INT64_MAX / 1000},  // each fits, their sum does not
      {INT64_MAX / 1000000 - 1000, 0},          // fits, but not added to now
  };
  constexpr int kCases = sizeof(cases) / sizeof(cases[0]);
  std::atomic<int> runs[kCases] = {};

  YRSorvekScheduler2 scheduler;
  for (int i = 0; i < kCases; ++i) {
    AddCountingRepeat(scheduler, runs[i], cases[i].delayMs, cases[i].delayUs);
  }
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& count : runs) {
      if (count == 0) return false;
    }
    return true;
  }));
  std::this_thread::sleep_for(milliseconds(300));
  for (int i = 0; i < kCases; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i], 1);
  }
}

TEST(SchedulerThreads, SixtyFourJobsThatWaitForEachOtherAllFinish) {
  constexpr int kJobs = 64;
  std::mutex mutex;
  std::condition_variable allStarted;
  int started = 0;
  std::atomic<int> finished{0};
  std::atomic<int> timedOut{0};

  YRSorvekScheduler2 scheduler;
  for (int i = 0; i < kJobs; ++i) {
    scheduler.AddJob(
        [&](YRSorvekJobParametersAndResult* parameters) {
          std::unique_lock<std::mutex> lock(mutex);
          if (++started == kJobs) allStarted.notify_all();
          if (!allStarted.wait_for(lock, std::chrono::seconds(20), [&] { return started == kJobs; })) {
            ++timedOut;
          }
          ++finished;
          return parameters;
        },
        nullptr, Named("waiting"));
  }
  ASSERT_TRUE(WaitUntil([&] { return finished == kJobs; }));
  EXPECT_EQ(timedOut, 0);
}

// Guards: an escaped exception once kept its run in the running table for
// good, and a null result ended the reaper, so nothing repeated any more.
TEST(SchedulerThreads, EscapingExceptionsAndNullResultsEndOnlyTheirJob) {
  std::ostringstream failures;
  yrlog.SetChannel(0, &failures);

  YRSorvekScheduler2 scheduler;
  std::atomic<int> badRuns{0};
  std::vector<YRSorvekJob*> handles;
  handles.push_back(scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult*) -> YRSorvekJobParametersAndResult* {
        ++badRuns;
        throw 2;
      },
      nullptr, Named("int")));
  handles.push_back(scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult*) -> YRSorvekJobParametersAndResult* {
        ++badRuns;
        throw std::runtime_error("runtime failure");
      },
      nullptr, Named("runtime")));
  handles.push_back(scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult*) -> YRSorvekJobParametersAndResult* {
        ++badRuns;
        throw YRException("socket timeout", 1, "src");
      },
      nullptr, Named("yr")));
  YRSorvekJobAtttributes repeating = Named("null");
  repeating._jo_return_condition = 1;  // a throw or null must still end it
  handles.push_back(scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult*) -> YRSorvekJobParametersAndResult* {
        ++badRuns;
        return nullptr;
      },
      nullptr, repeating));
  ASSERT_TRUE(WaitUntil([&] { return badRuns == 4; }));

  // The scheduler still collects and repeats.
  std::atomic<int> goodRuns{0};
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        if (++goodRuns == 3) parameters->SetReturnCondition(0);
        return parameters;
      },
      nullptr, repeating);
  ASSERT_TRUE(WaitUntil([&] { return goodRuns == 3; }));

  const auto stopBegins = Clock::now();
  scheduler.Stop();
  EXPECT_LT(Clock::now() - stopBegins, milliseconds(500));
  EXPECT_EQ(badRuns, 4);  // none of them ran twice
  for (YRSorvekJob* handle : handles) EXPECT_TRUE(scheduler.IsDone(handle));

  static std::ofstream quiet("/dev/null");
  yrlog.SetChannel(0, &quiet);
  const std::string log = failures.str();
  EXPECT_NE(log.find("job \"int\" ended by an exception of unknown type"), std::string::npos);
  EXPECT_NE(log.find("job \"runtime\" ended by an exception: runtime failure"), std::string::npos);
  EXPECT_NE(log.find("job \"yr\" ended by an exception: socket timeout"), std::string::npos);
  EXPECT_NE(log.find("irregular return condition (nullptr) for a task"), std::string::npos);
}

TEST(SchedulerThreads, RepeatComesOneDelayAfterThePreviousRunWasCollected) {
  constexpr int kRuns = 4;
  constexpr auto kRunTime = milliseconds(30);
  constexpr auto kDelay = milliseconds(100);  // 60 ms + 40000 us
  std::vector<Clock::time_point> starts, ends;
  std::atomic<int> runs{0};

  YRSorvekJobAtttributes attributes = Named("repeating");
  attributes._jo_return_condition = 1;
  attributes._jo_delay_ms = 60;
  attributes._jo_delay_us = 40000;
  YRSorvekScheduler2 scheduler;
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        starts.push_back(Clock::now());
        std::this_thread::sleep_for(kRunTime);
        if (static_cast<int>(starts.size()) == kRuns) parameters->SetReturnCondition(0);
        ends.push_back(Clock::now());
        ++runs;
        return parameters;
      },
      nullptr, attributes);
  ASSERT_TRUE(WaitUntil([&] { return runs == kRuns; }));
  std::this_thread::sleep_for(kDelay + milliseconds(50));
  scheduler.Stop();
  ASSERT_EQ(runs, kRuns);  // condition 0 ended it

  for (int i = 1; i < kRuns; ++i) {
    SCOPED_TRACE(i);
    // Due one delay after collection; the timer may start it up to a tick early.
    EXPECT_GE(starts[i] - ends[i - 1], kDelay - milliseconds(11));
    EXPECT_LT(starts[i] - ends[i - 1], kDelay + milliseconds(2000));
  }
}

TEST(SchedulerThreads, ManyThreadsAddingZeroDelayRepeatsAllRun) {
  constexpr int kAdders = 8;
  constexpr int kJobsPerAdder = 40;
  constexpr int kRunsPerJob = 5;
  std::atomic<int> runs{0};
  std::atomic<int> wrongCounts{0};

  YRSorvekScheduler2 scheduler;
  YRSorvekJobAtttributes attributes = Named("zero delay");
  attributes._jo_return_condition = 1;
  std::vector<std::thread> adders;
  for (int a = 0; a < kAdders; ++a) {
    adders.emplace_back([&] {
      for (int j = 0; j < kJobsPerAdder; ++j) {
        // Runs of one job follow each other on different threads; the count
        // needs no lock if the scheduler orders them.
        auto count = std::make_shared<int>(0);
        scheduler.AddJob(
            [&, count](YRSorvekJobParametersAndResult* parameters) {
              if (++*count == kRunsPerJob) parameters->SetReturnCondition(0);
              if (*count > kRunsPerJob) ++wrongCounts;
              ++runs;
              return parameters;
            },
            nullptr, attributes);
      }
    });
  }
  for (std::thread& adder : adders) adder.join();
  // 1,600 runs on threads of their own: slow under ThreadSanitizer on a
  // loaded machine, and a lost run never arrives however long we wait.
  ASSERT_TRUE(WaitUntil([&] { return runs == kAdders * kJobsPerAdder * kRunsPerJob; },
                        std::chrono::seconds(120)));
  scheduler.Stop();
  EXPECT_EQ(runs, kAdders * kJobsPerAdder * kRunsPerJob);
  EXPECT_EQ(wrongCounts, 0);
}

TEST(SchedulerThreads, StopCallsStopCallablesOnceAndWaitsForTheRuns) {
  YRSorvekScheduler2 scheduler;
  std::vector<std::unique_ptr<PollingJob>> jobs;
  for (int i = 0; i < 3; ++i) {
    jobs.push_back(std::make_unique<PollingJob>());
    scheduler.AddJob(jobs.back()->Function(), nullptr, jobs.back()->Attributes());
  }
  // Without a stop callable a job must end on its own; Stop skips it.
  std::atomic<bool> selfEndingDone{false};
  YRSorvekJobAtttributes selfEnding = Named("self ending");
  selfEnding._jo_stop = nullptr;
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        std::this_thread::sleep_for(milliseconds(100));
        selfEndingDone = true;
        return parameters;
      },
      nullptr, selfEnding);
  // A job waiting out a long delay does not hold Stop up.
  std::atomic<int> delayedRuns{0};
  AddCountingRepeat(scheduler, delayedRuns, 60000);
  ASSERT_TRUE(WaitUntil([&] {
    return delayedRuns == 1 && jobs[0]->runs == 1 && jobs[1]->runs == 1 && jobs[2]->runs == 1;
  }));

  const auto stopBegins = Clock::now();
  scheduler.Stop();
  EXPECT_LT(Clock::now() - stopBegins, milliseconds(20000));  // not the 60 s delay
  EXPECT_TRUE(selfEndingDone);
  EXPECT_EQ(delayedRuns, 1);
  for (const auto& job : jobs) {
    EXPECT_EQ(job->stopCalls, 1);
    EXPECT_TRUE(job->ended);
    EXPECT_EQ(job->runs, 1);  // asked to repeat, but the scheduler was stopping
  }
  scheduler.Stop();  // a second stop changes nothing
  for (const auto& job : jobs) EXPECT_EQ(job->stopCalls, 1);
}

TEST(SchedulerThreads, DestructorStopsWhenStopWasNotCalled) {
  PollingJob job;
  auto scheduler = std::make_unique<YRSorvekScheduler2>();
  scheduler->AddJob(job.Function(), nullptr, job.Attributes());
  ASSERT_TRUE(WaitUntil([&] { return job.runs == 1; }));
  scheduler.reset();
  EXPECT_EQ(job.stopCalls, 1);
  EXPECT_TRUE(job.ended);
}

TEST(SchedulerThreads, StopWithoutJobsReturnsAtOnceAndLaterJobsNeverStart) {
  StartAndReapOneThread();
  const int before = ThreadCount();
  YRSorvekScheduler2 scheduler;
  const auto stopBegins = Clock::now();
  scheduler.Stop();
  EXPECT_LT(Clock::now() - stopBegins, milliseconds(500));

  std::atomic<int> runs{0};
  YRSorvekJob* handle = scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        ++runs;
        return parameters;
      },
      nullptr, Named("too late"));
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ThreadCount(), before);
  EXPECT_FALSE(scheduler.IsDone(handle));
  EXPECT_EQ(scheduler.TakeResult(handle), nullptr);
}

TEST(SchedulerThreads, OverlappingResourcesWaitWithoutSpinning) {
  YRSorvekScheduler2 scheduler;
  Gate releaseFirst;
  std::atomic<bool> firstRunning{false}, secondRan{false}, overlapped{false}, thirdRan{false};

  YRSorvekJobAtttributes first = Named("first");
  first._jo_resources = 0b01;
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        firstRunning = true;
        releaseFirst.Pass();
        firstRunning = false;
        return parameters;
      },
      nullptr, first);
  ASSERT_TRUE(WaitUntil([&] { return firstRunning.load(); }));

  YRSorvekJobAtttributes second = Named("second");
  second._jo_resources = 0b11;
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        overlapped = firstRunning.load();
        secondRan = true;
        return parameters;
      },
      nullptr, second);
  scheduler.AddJob(
      [&](YRSorvekJobParametersAndResult* parameters) {
        thirdRan = true;
        return parameters;
      },
      nullptr, Named("third"));
  ASSERT_TRUE(WaitUntil([&] { return thirdRan.load(); }));

  // While the second job waits, the process stays idle.
  const double cpuBefore = ProcessCpuMilliseconds();
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_LT(ProcessCpuMilliseconds() - cpuBefore, 100.0);
  EXPECT_FALSE(secondRan);

  // The first job's bits come back when it ends.
  releaseFirst.Open();
  ASSERT_TRUE(WaitUntil([&] { return secondRan.load(); }));
  EXPECT_FALSE(overlapped);
}
