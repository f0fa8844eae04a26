#pragma once
// Stop checks for long work that a job does without waiting (the parse and
// re-output of a large document), so that a stopping server need not wait
// for the work to end.

#include <cstdint>

/// Throws YRException "server stopping" once the scheduler running this
/// thread's job is stopping; does nothing on a thread that runs no job.
void yr_end_job_if_stopping();

/// Asks yr_end_job_if_stopping every few thousand steps of a loop.
class YRStopPoint {
 public:
  void Step() {
    if (++_steps % kStepsBetweenChecks == 0) yr_end_job_if_stopping();
  }

 private:
  static constexpr uint32_t kStepsBetweenChecks = 4096;
  uint32_t _steps = 0;
};
