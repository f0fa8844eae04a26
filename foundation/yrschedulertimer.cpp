// The timer half of the scheduler: repeats wait in the delayed list until
// they are due and then go back to the run queue.

#include "foundation/yrscheduler.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// A due time that never comes: where a delay is too large to add.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

int64_t wall_clock_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// now + both delays, saturated: a delay near the top of its range means never.
int64_t due_time(int64_t now, uint64_t delay_ms, uint64_t delay_us) {
  uint64_t ms_ns = 0, us_ns = 0, delay_ns = 0;
  int64_t due = 0;
  if (__builtin_mul_overflow(delay_ms, uint64_t{1000000}, &ms_ns) ||
      __builtin_mul_overflow(delay_us, uint64_t{1000}, &us_ns) ||
      __builtin_add_overflow(ms_ns, us_ns, &delay_ns) || delay_ns > static_cast<uint64_t>(kNever) ||
      __builtin_add_overflow(now, static_cast<int64_t>(delay_ns), &due)) {
    return kNever;
  }
  return due;
}

}  // namespace

void YRSorvekScheduler2::_reschedule(YRSorvekJob* job) {
  {
    std::lock_guard<std::mutex> lock(_delayed_mutex);
    job->_attributes._jo_due = due_time(wall_clock_now_ns(), job->_attributes._jo_delay_ms,
                                        job->_attributes._jo_delay_us);
    _delayed.push_back(job);
    _delayed_added = true;
  }
  _timer_condition.notify_one();
}

// Sleeps until the earliest due time or a newly delayed job, never by ticks:
// an idle scheduler does not wake.
void YRSorvekScheduler2::_timer_loop() {
  std::unique_lock<std::mutex> lock(_delayed_mutex);
  auto woken = [this] { return _stopping || _delayed_added; };
  while (!_stopping) {
    _delayed_added = false;
    const int64_t next = _move_due_jobs();
    if (next == kNever) {
      _timer_condition.wait(lock, woken);
    } else {
      const std::chrono::system_clock::time_point due(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::nanoseconds(next)));
      _timer_condition.wait_until(lock, due, woken);
    }
  }
}

// Delayed lock held. Moves every due job to the end of the run queue, in
// order, and returns the earliest due time of the jobs left (never when none).
int64_t YRSorvekScheduler2::_move_due_jobs() {
  const int64_t now = wall_clock_now_ns();
  std::list<YRSorvekJob*> due;
  int64_t next = kNever;
  for (auto it = _delayed.begin(); it != _delayed.end();) {
    const int64_t jobDue = (*it)->_attributes._jo_due;
    if (jobDue <= now) {
      due.splice(due.end(), _delayed, it++);
    } else {
      next = std::min(next, jobDue);
      ++it;
    }
  }
  if (!due.empty()) {
    {
      std::lock_guard<std::mutex> jobsLock(_jobs_mutex);
      _run_queue.splice(_run_queue.end(), due);
      _dispatch_wanted = true;
    }
    _dispatcher_condition.notify_all();
  }
  return next;
}
