#pragma once
// The job scheduler on which all server work runs. Every run of a job has a
// thread of its own while it runs: jobs block on each other, so a fixed pool
// could deadlock. A thread whose run has ended waits a short while for the
// next run before it ends, since creating threads is dear.
// A run is collected on its own thread. Three service threads start with the
// first job: a dispatcher that hands queued jobs to threads, a reaper that
// joins the threads that have ended, and a timer that brings delayed repeats
// back to the queue.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
  /// True from the start of Stop: long work on a job's thread (a program
  /// that runs) ends when it turns true.
  const std::atomic<bool>& Stopping() const { return _stopping; }

  /// True unless the job is known and none of its runs has been collected yet.
  /// A job that has ended is no longer known.
  bool IsDone(YRSorvekJob* job);
  /// The last collected result of a job that repeats, or null. The caller owns
  /// it unless it is the job's own parameters object.
  YRSorvekJobParametersAndResult* TakeResult(YRSorvekJob* job);

 private:
  // A thread that runs one job at a time. It belongs to its own thread, which
  // hands it to the reaper for joining when it ends.
  struct Worker {
    std::condition_variable wake;  // with the jobs lock
    YRSorvekJob* job = nullptr;    // the run handed to it; jobs lock
    std::thread thread;            // spawn lock
  };

  void _start_service_threads();
  void _dispatcher_loop();
  Worker* _start_new_job();
  std::list<YRSorvekJob*>::iterator _next_unhanded_job();
  YRSorvekJob* _take_to_run(std::list<YRSorvekJob*>::iterator queued);
  bool _create_thread(Worker* worker);
  void _return_to_queue(Worker* unthreaded);
  void _worker_loop(Worker* worker);
  YRSorvekJobParametersAndResult* _run(YRSorvekJob* job);
  void _collect(Worker* worker, YRSorvekJob* job, YRSorvekJobParametersAndResult* result);
  void _reaper_loop();
  void _join(std::unique_ptr<Worker> worker);
  void _reschedule(YRSorvekJob* job);
  void _timer_loop();
  int64_t _move_due_jobs();
  void _recompute_resources();

  std::atomic<bool> _stopping{false};
  std::atomic<bool> _started{false};

  std::mutex _jobs_mutex;
  std::set<YRSorvekJob*> _jobs;
  std::list<YRSorvekJob*> _run_queue;
  std::set<YRSorvekJob*> _running;
  uint64_t _held_resources = 0;
  // Workers waiting for a run, the most recently busy last: it is reused
  // first, so that spare ones reach their idle time-out and end.
  std::vector<Worker*> _idle;
  // Workers whose threads have not been joined yet.
  size_t _workers = 0;
  std::condition_variable _worker_ended;  // Stop waits on it for the last one
  // Set by everything that may let the dispatcher start a job, so that a job
  // blocked by its resources does not keep the dispatcher awake.
  bool _dispatch_wanted = false;
  std::condition_variable _dispatcher_condition;

  // Held while a thread is created and its handle stored, so that nobody
  // takes a handle that is not stored yet. Threads are never created under
  // the jobs lock, which every AddJob and every finished run needs.
  std::mutex _spawn_mutex;
  std::thread _dispatcher;
  std::thread _reaper;
  std::thread _timer;

  std::mutex _reaper_mutex;
  std::condition_variable _reaper_condition;
  std::deque<std::unique_ptr<Worker>> _retired;
  bool _reaper_ends = false;

  std::mutex _delayed_mutex;
  std::condition_variable _timer_condition;
  std::list<YRSorvekJob*> _delayed;
  bool _delayed_added = false;

  std::mutex _stop_mutex;
  bool _stopped = false;
};

/// True on a job's thread once its scheduler is stopping: a job's long
/// waits (on sockets, on a fetch) end when it turns true. Always false on a
/// thread that runs no job.
bool yr_job_stopping();

/// The 24-character local date text ("Thu Jan  1 00:00:00 1970") of a time
/// in nanoseconds since the epoch, without a line end.
std::string timepoint_text(int64_t nanoseconds);
