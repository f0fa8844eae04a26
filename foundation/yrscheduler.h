#pragma once
// The job scheduler on which all server work runs. Every run of a job gets a
// thread of its own: jobs block on each other, so a fixed pool could deadlock.
// Three service threads start with the first job: a dispatcher that starts
// queued jobs, a reaper that collects finished runs, and a timer that brings
// delayed repeats back to the queue.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "foundation/yrjob.h"

class YRSorvekScheduler2 {
 public:
  YRSorvekScheduler2();
  YRSorvekScheduler2(const YRSorvekScheduler2&) = delete;
  YRSorvekScheduler2& operator=(const YRSorvekScheduler2&) = delete;
  /// Stops the scheduler when Stop was not called, then deletes every job record.
  virtual ~YRSorvekScheduler2();

  /// Queues a job for an immediate start; the first job starts the service
  /// threads. Returns the job's handle, which is only valid until the job ends.
  YRSorvekJob* AddJob(YRSorvekJobFunction function, YRSorvekJobParametersAndResult* parameters,
                      YRSorvekJobAtttributes attributes);
  /// Starts the service threads when a job is queued and they do not run yet.
  bool Start();
  /// Calls the running jobs' stop callables and returns once every run has
  /// ended. Queued and delayed jobs never start again. Later calls return at once.
  bool Stop();

  /// True unless the job is known and none of its runs has been collected yet.
  /// A job that has ended is no longer known.
  bool IsDone(YRSorvekJob* job);
  /// The last collected result of a job that repeats, or null. The caller owns
  /// it unless it is the job's own parameters object.
  YRSorvekJobParametersAndResult* TakeResult(YRSorvekJob* job);

 private:
  struct FinishedRun {
    YRSorvekJob* job;
    std::thread thread;
    YRSorvekJobParametersAndResult* result;
  };

  void _dispatcher_loop();
  bool _start_new_job();
  void _run(YRSorvekJob* job);
  void _job_finished(YRSorvekJob* job, YRSorvekJobParametersAndResult* result);
  void _reaper_loop();
  void _collect(FinishedRun& run);
  void _reschedule(YRSorvekJob* job);
  void _timer_loop();
  void _recompute_resources();

  std::atomic<bool> _stopping{false};
  std::atomic<bool> _started{false};

  std::mutex _jobs_mutex;
  std::set<YRSorvekJob*> _jobs;
  std::list<YRSorvekJob*> _run_queue;
  std::map<YRSorvekJob*, std::thread> _running;
  uint64_t _held_resources = 0;
  // Set by everything that may let the dispatcher start a job, so that a job
  // blocked by its resources does not keep the dispatcher awake.
  bool _dispatch_wanted = false;
  std::condition_variable _dispatcher_condition;  // also signals "a run ended" to Stop
  std::thread _dispatcher;
  std::thread _reaper;
  std::thread _timer;

  std::mutex _reaper_mutex;
  std::condition_variable _reaper_condition;
  std::deque<FinishedRun> _finished;
  bool _reaper_ends = false;

  std::mutex _delayed_mutex;
  std::condition_variable _timer_condition;
  std::list<YRSorvekJob*> _delayed;
  bool _earliest_due_known = false;
  int64_t _earliest_due = 0;

  std::mutex _stop_mutex;
  bool _stopped = false;
};

/// The 24-character local date text ("Thu Jan  1 00:00:00 1970") of a time
/// in nanoseconds since the epoch, without a line end.
std::string timepoint_text(int64_t nanoseconds);
