#include "foundation/yrscheduler.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/yrlog.h"

namespace {

// A delayed job is moved to the run queue at the first timer pass whose
// horizon (now + one tick) reaches its due time.
constexpr std::chrono::milliseconds kTimerTick{10};
// When the system refuses a thread for a run, the job waits this long in the
// queue before the next try.
constexpr std::chrono::milliseconds kThreadRetryDelay{20};
// Failures of job functions and of thread creation go to the failure channel.
constexpr uint32_t kFailureChannel = 0;

int64_t wall_clock_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

YRSorvekScheduler2::YRSorvekScheduler2() = default;

YRSorvekScheduler2::~YRSorvekScheduler2() {
  Stop();
  for (YRSorvekJob* job : _jobs) delete job;
}

YRSorvekJob* YRSorvekScheduler2::AddJob(YRSorvekJobFunction function,
                                        YRSorvekJobParametersAndResult* parameters,
                                        YRSorvekJobAtttributes attributes) {
  auto* job = new YRSorvekJob(std::move(function), parameters, attributes);
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    _jobs.insert(job);
    _run_queue.push_back(job);
    _dispatch_wanted = true;
  }
  _dispatcher_condition.notify_all();
  Start();
  return job;
}

bool YRSorvekScheduler2::Start() {
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    if (_run_queue.empty()) return true;
    if (!_started.exchange(true) && !_stopping && !_dispatcher.joinable()) {
      _dispatcher = std::thread(&YRSorvekScheduler2::_dispatcher_loop, this);
      _reaper = std::thread(&YRSorvekScheduler2::_reaper_loop, this);
      _timer = std::thread(&YRSorvekScheduler2::_timer_loop, this);
    }
    _dispatch_wanted = true;
  }
  _dispatcher_condition.notify_all();
  return true;
}

bool YRSorvekScheduler2::Stop() {
  std::lock_guard<std::mutex> stopLock(_stop_mutex);
  if (_stopped) return true;
  _stopping = true;

  std::thread timer, dispatcher, reaper;
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    timer = std::move(_timer);
    dispatcher = std::move(_dispatcher);
    reaper = std::move(_reaper);
  }
  {
    std::lock_guard<std::mutex> lock(_delayed_mutex);
  }
  _timer_condition.notify_all();
  if (timer.joinable()) timer.join();

  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    for (auto& [job, thread] : _running) {
      if (job->_attributes._jo_stop) job->_attributes._jo_stop();
      job->_attributes._jo_running = false;
    }
  }
  _dispatcher_condition.notify_all();
  if (dispatcher.joinable()) dispatcher.join();

  {
    std::unique_lock<std::mutex> lock(_jobs_mutex);
    _dispatcher_condition.wait(lock, [this] { return _running.empty(); });
  }

  {
    std::lock_guard<std::mutex> lock(_reaper_mutex);
    _reaper_ends = true;
  }
  _reaper_condition.notify_all();
  if (reaper.joinable()) reaper.join();

  _stopped = true;
  return true;
}

bool YRSorvekScheduler2::IsDone(YRSorvekJob* job) {
  std::lock_guard<std::mutex> lock(_jobs_mutex);
  return _jobs.count(job) == 0 || job->LastResult() != nullptr;
}

YRSorvekJobParametersAndResult* YRSorvekScheduler2::TakeResult(YRSorvekJob* job) {
  std::lock_guard<std::mutex> lock(_jobs_mutex);
  if (_jobs.count(job) == 0) return nullptr;
  return job->TakeLastResult();
}

void YRSorvekScheduler2::_dispatcher_loop() {
  std::unique_lock<std::mutex> lock(_jobs_mutex);
  while (!_stopping) {
    _dispatch_wanted = false;
    if (_start_new_job()) {
      _dispatcher_condition.wait(lock, [this] { return _stopping || _dispatch_wanted; });
    } else {
      _dispatcher_condition.wait_for(lock, kThreadRetryDelay, [this] { return _stopping.load(); });
    }
  }
}

// Jobs lock held. Starts every queued job whose resources are free, in order
// of arrival; a blocked job does not hold back the ones behind it. Returns
// false when the system refused a thread.
bool YRSorvekScheduler2::_start_new_job() {
  for (auto it = _run_queue.begin(); it != _run_queue.end();) {
    YRSorvekJob* job = *it;
    if ((job->_attributes._jo_resources & _held_resources) != 0) {
      ++it;
      continue;
    }
    try {
      std::thread run(&YRSorvekScheduler2::_run, this, job);
      _running.emplace(job, std::move(run));
    } catch (const std::system_error& error) {
      yrlog.Channel(kFailureChannel) << "no thread for job \"" << job->_attributes._jo_name
                                     << "\", retrying: " << error.what() << "\n";
      return false;
    }
    _held_resources |= job->_attributes._jo_resources;
    it = _run_queue.erase(it);
  }
  return true;
}

// One run, on its own thread. Whatever leaves the job function ends the job:
// an escaped exception must neither keep the run in the running table nor
// keep Stop waiting for it.
void YRSorvekScheduler2::_run(YRSorvekJob* job) {
  YRSorvekJobParametersAndResult* parameters = job->_parameters.get();
  YRSorvekJobParametersAndResult* result = nullptr;
  try {
    result = job->_function(parameters);
  } catch (const std::exception& error) {
    yrlog.Channel(kFailureChannel) << "job \"" << job->_attributes._jo_name
                                   << "\" ended by an exception: " << error.what() << "\n";
    parameters->SetReturnCondition(0);
    result = parameters;
  } catch (...) {
    yrlog.Channel(kFailureChannel) << "job \"" << job->_attributes._jo_name
                                   << "\" ended by an exception of unknown type\n";
    parameters->SetReturnCondition(0);
    result = parameters;
  }
  _job_finished(job, result);
}

void YRSorvekScheduler2::_job_finished(YRSorvekJob* job, YRSorvekJobParametersAndResult* result) {
  {
    std::lock_guard<std::mutex> reaperLock(_reaper_mutex);
    std::lock_guard<std::mutex> jobsLock(_jobs_mutex);
    auto running = _running.find(job);
    _finished.push_back(FinishedRun{job, std::move(running->second), result});
    _running.erase(running);
    _recompute_resources();
    _dispatch_wanted = true;
  }
  _dispatcher_condition.notify_all();
  _reaper_condition.notify_one();
}

// Jobs lock held. Gives back the resource bits of runs that have ended.
void YRSorvekScheduler2::_recompute_resources() {
  _held_resources = 0;
  for (const auto& [job, thread] : _running) _held_resources |= job->_attributes._jo_resources;
}

void YRSorvekScheduler2::_reaper_loop() {
  std::unique_lock<std::mutex> lock(_reaper_mutex);
  for (;;) {
    _reaper_condition.wait(lock, [this] { return _reaper_ends || !_finished.empty(); });
    while (!_finished.empty()) {
      FinishedRun run = std::move(_finished.front());
      _finished.pop_front();
      lock.unlock();
      _collect(run);
      lock.lock();
    }
    // Stop lets the reaper end only once no job runs, so every run is joined.
    if (_reaper_ends) return;
  }
}

// A job whose run asks for no repeat (or that repeats while the scheduler
// stops) has ended for good: its record and parameters go at once, since
// nothing would ever take them and a server adds jobs without end.
void YRSorvekScheduler2::_collect(FinishedRun& run) {
  run.thread.join();
  YRSorvekJob* job = run.job;
  if (run.result == nullptr) {
    yrlog.Channel(kFailureChannel) << "irregular return condition (nullptr) for a task\n";
  }
  const int32_t condition = run.result != nullptr ? run.result->GetReturnCondition() : 0;
  const bool repeat = condition == 1 && !_stopping;

  std::unique_ptr<YRSorvekJobParametersAndResult> replaced;
  std::unique_ptr<YRSorvekJob> ended;
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    if (run.result != nullptr) replaced = job->ReplaceLastResult(run.result);
    job->_attributes._jo_return_condition = condition;
    if (!repeat) {
      _jobs.erase(job);
      ended.reset(job);
    }
  }
  // Records and results are destroyed outside the jobs lock: their
  // destructors are the caller's code and may add jobs.
  if (repeat) _reschedule(job);
}

void YRSorvekScheduler2::_reschedule(YRSorvekJob* job) {
  {
    std::lock_guard<std::mutex> lock(_delayed_mutex);
    const int64_t due = wall_clock_now_ns() +
                        static_cast<int64_t>(job->_attributes._jo_delay_ms) * 1000000 +
                        static_cast<int64_t>(job->_attributes._jo_delay_us) * 1000;
    job->_attributes._jo_due = due;
    if (!_earliest_due_known || due < _earliest_due) {
      _earliest_due = due;
      _earliest_due_known = true;
    }
    _delayed.push_back(job);
  }
  _timer_condition.notify_all();
}

void YRSorvekScheduler2::_timer_loop() {
  const int64_t tick = std::chrono::duration_cast<std::chrono::nanoseconds>(kTimerTick).count();
  std::unique_lock<std::mutex> lock(_delayed_mutex);
  while (!_stopping) {
    if (_delayed.empty()) {
      _timer_condition.wait(lock, [this] { return _stopping || !_delayed.empty(); });
      continue;
    }
    const int64_t horizon = wall_clock_now_ns() + tick;
    if (_earliest_due_known && _earliest_due <= horizon) {
      bool moved = false;
      for (auto it = _delayed.begin(); it != _delayed.end();) {
        YRSorvekJob* job = *it;
        if (job->_attributes._jo_due > horizon) {
          ++it;
          continue;
        }
        {
          std::lock_guard<std::mutex> jobsLock(_jobs_mutex);
          _run_queue.push_back(job);
          _dispatch_wanted = true;
        }
        _dispatcher_condition.notify_all();
        it = _delayed.erase(it);
        moved = true;
      }
      if (moved) {
        _earliest_due_known = false;
        for (YRSorvekJob* job : _delayed) {
          if (!_earliest_due_known || job->_attributes._jo_due < _earliest_due) {
            _earliest_due = job->_attributes._jo_due;
            _earliest_due_known = true;
          }
        }
      }
    }
    const int64_t wake = _earliest_due_known && _earliest_due < horizon ? _earliest_due : horizon;
    const int64_t sleep_ns = wake - wall_clock_now_ns();
    if (sleep_ns > 0) _timer_condition.wait_for(lock, std::chrono::nanoseconds(sleep_ns));
  }
}

std::string timepoint_text(int64_t nanoseconds) {
  const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
  char text[26] = {};
  if (ctime_r(&seconds, text) == nullptr) return std::string();
  std::string result(text);
  if (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}
