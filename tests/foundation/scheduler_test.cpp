#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "foundation/support/scheduler_support.h"
#include "foundation/yrscheduler.h"

namespace {

// Counts the parameters objects alive, to show that ended jobs are destroyed.
std::atomic<long> liveParameters{0};

class CountedParameters : public YRSorvekJobParametersAndResult {
 public:
  CountedParameters() : YRSorvekJobParametersAndResult(0, 0) { ++liveParameters; }
  ~CountedParameters() override { --liveParameters; }
};

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(statm);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

// Guards: records of ended jobs once stayed in the job table for the life of
// the process, one per connection and per request.
TEST(Scheduler, MemoryStaysFlatOverManyShortJobs) {
  constexpr int kJobsPerBatch = 500;
  constexpr int kBatches = 100000 / kJobsPerBatch;
  constexpr int kWarmUpBatches = kBatches / 10;
  YRSorvekScheduler2 scheduler;
  std::atomic<int> runs{0};
  auto shortJob = [&](YRSorvekJobParametersAndResult* parameters) {
    ++runs;
    return parameters;
  };

  long residentAfterWarmUp = 0;
  for (int batch = 0; batch < kBatches; ++batch) {
    for (int i = 0; i < kJobsPerBatch; ++i) {
      scheduler.AddJob(shortJob, new CountedParameters, YRSorvekJobAtttributes());
    }
    // Once collected, every ended job's record and parameters are gone.
    ASSERT_TRUE(WaitUntil([] { return liveParameters == 0; }, std::chrono::seconds(120)));
    if (batch + 1 == kWarmUpBatches) residentAfterWarmUp = ResidentKilobytes();
  }
  EXPECT_EQ(runs, kBatches * kJobsPerBatch);
  if (!kSanitized) {
    EXPECT_LT(ResidentKilobytes() - residentAfterWarmUp, 8 * 1024);
  }
}

// Guards: a refused thread once ended the dispatcher, and no job started again.
TEST(Scheduler, JobWaitsWhenTheSystemRefusesAThread) {
  if (kSanitized) GTEST_SKIP() << "sanitizers reserve address space beyond any limit";
  EXPECT_EXIT(
      {
        YRSorvekScheduler2 scheduler;
        std::atomic<int> runs{0};
        std::atomic<bool> holdFirst{true};
        // The first run keeps its stack busy, so the next run needs a new one.
        scheduler.AddJob(
            [&](YRSorvekJobParametersAndResult* parameters) {
              ++runs;
              while (holdFirst) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              return parameters;
            },
            nullptr, YRSorvekJobAtttributes());
        if (!WaitUntil([&] { return runs == 1; })) _exit(2);

        // Leave no room for another thread's stack.
        rlimit original{};
        getrlimit(RLIMIT_AS, &original);
        long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) _exit(3);
        std::fclose(statm);
        rlimit tight = original;
        tight.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 1024 * 1024;
        setrlimit(RLIMIT_AS, &tight);

        scheduler.AddJob(
            [&](YRSorvekJobParametersAndResult* parameters) {
              ++runs;
              return parameters;
            },
            nullptr, YRSorvekJobAtttributes());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (runs != 1) _exit(4);
        setrlimit(RLIMIT_AS, &original);
        if (!WaitUntil([&] { return runs == 2; }, std::chrono::seconds(120))) _exit(5);
        holdFirst = false;
        scheduler.Stop();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Scheduler, TimepointTextIsTheTwentyFourCharacterDate) {
  const std::string text = timepoint_text(0);
  EXPECT_EQ(text.size(), 24u);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find("19"), std::string::npos);  // 1969 or 1970, by time zone
  EXPECT_EQ(timepoint_text(86400LL * 1000000000 + 999999999).substr(20), text.substr(20));
}
