#include "foundation/yrscheduler.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <system_error>
#include <utility>

#include "foundation/yrlog.h"

namespace {

// How long a thread whose run has ended waits for the next run before it
// ends: long enough to carry a busy server from one request to the next,
// short enough that a burst's spare threads do not linger.
constexpr std::chrono::seconds kIdleWorkerWait{1};
// When the system refuses a thread for a run, the job waits this long in the
// queue before the next try.
constexpr std::chrono::milliseconds kThreadRetryDelay{20};
// Failures of job functions and of thread creation go to the failure channel.
constexpr uint32_t kFailureChannel = 0;

// The stopping flag of the scheduler whose jobs this thread runs.
thread_local const std::atomic<bool>* tJobsStopping = nullptr;

}  // namespace

bool yr_job_stopping() { return tJobsStopping != nullptr && tJobsStopping->load(); }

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
  }
  Start();
  return job;
}

bool YRSorvekScheduler2::Start() {
  bool first = false;
  bool needsDispatcher = false;
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    if (_run_queue.empty()) return true;
    first = !_started.exchange(true);
    // A waiting worker takes the job from here: going through the
    // dispatcher would cost every job a second thread switch.
    needsDispatcher = first || _stopping || _next_unhanded_job() != _run_queue.end();
    if (needsDispatcher) _dispatch_wanted = true;
  }
  if (first) _start_service_threads();
  if (needsDispatcher) _dispatcher_condition.notify_all();
  return true;
}

// Stop sets stopping before it takes the handles under the spawn lock, so it
// either finds these threads or they are never made.
void YRSorvekScheduler2::_start_service_threads() {
  std::lock_guard<std::mutex> spawnLock(_spawn_mutex);
  if (_stopping) return;
  _dispatcher = std::thread(&YRSorvekScheduler2::_dispatcher_loop, this);
  _reaper = std::thread(&YRSorvekScheduler2::_reaper_loop, this);
  _timer = std::thread(&YRSorvekScheduler2::_timer_loop, this);
}

bool YRSorvekScheduler2::Stop() {
  std::lock_guard<std::mutex> stopLock(_stop_mutex);
  if (_stopped) return true;
  _stopping = true;

  std::thread timer, dispatcher, reaper;
  {
    std::lock_guard<std::mutex> spawnLock(_spawn_mutex);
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
    for (YRSorvekJob* job : _running) {
      if (job->_attributes._jo_stop) job->_attributes._jo_stop();
      job->_attributes._jo_running = false;
    }
    for (Worker* worker : _idle) worker->wake.notify_one();
  }
  _dispatcher_condition.notify_all();
  if (dispatcher.joinable()) dispatcher.join();

  {
    std::unique_lock<std::mutex> lock(_jobs_mutex);
    _worker_ended.wait(lock, [this] { return _running.empty() && _workers == 0; });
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
    Worker* unthreaded = _start_new_job();
    if (unthreaded == nullptr) {
      _dispatcher_condition.wait(lock, [this] { return _stopping || _dispatch_wanted; });
      continue;
    }
    // One thread at a time: while it is made, runs that end free their
    // threads for the jobs behind it.
    lock.unlock();
    const bool created = _create_thread(unthreaded);
    lock.lock();
    if (!created) {
      _return_to_queue(unthreaded);
      _dispatcher_condition.wait_for(lock, kThreadRetryDelay, [this] { return _stopping.load(); });
    }
  }
}

// Jobs lock held. Hands queued jobs whose resources are free to waiting
// workers, in order of arrival; a blocked job does not hold back the ones
// behind it. When no worker waits, the next such job goes to a new worker,
// which is returned to be given its thread.
YRSorvekScheduler2::Worker* YRSorvekScheduler2::_start_new_job() {
  const auto next = _next_unhanded_job();
  if (next == _run_queue.end()) return nullptr;
  auto* worker = new Worker;
  worker->job = _take_to_run(next);
  ++_workers;
  return worker;
}

// Jobs lock held. Hands startable jobs to waiting workers in order of
// arrival and stops at the first one that finds no worker waiting.
std::list<YRSorvekJob*>::iterator YRSorvekScheduler2::_next_unhanded_job() {
  for (auto it = _run_queue.begin(); it != _run_queue.end();) {
    if ((*it)->_attributes._jo_resources & _held_resources) {
      ++it;
      continue;
    }
    if (_idle.empty()) return it;
    Worker* worker = _idle.back();
    _idle.pop_back();
    const auto queued = it++;
    worker->job = _take_to_run(queued);
    worker->wake.notify_one();
  }
  return _run_queue.end();
}

// Jobs lock held. Moves the queued job to the running ones.
YRSorvekJob* YRSorvekScheduler2::_take_to_run(std::list<YRSorvekJob*>::iterator queued) {
  YRSorvekJob* job = *queued;
  _run_queue.erase(queued);
  _running.insert(job);
  _held_resources |= job->_attributes._jo_resources;
  return job;
}

bool YRSorvekScheduler2::_create_thread(Worker* worker) {
  std::lock_guard<std::mutex> spawnLock(_spawn_mutex);
  try {
    worker->thread = std::thread(&YRSorvekScheduler2::_worker_loop, this, worker);
    return true;
  } catch (const std::system_error& error) {
    yrlog.Channel(kFailureChannel) << "no thread for job \"" << worker->job->_attributes._jo_name
                                   << "\", retrying: " << error.what() << "\n";
    return false;
  }
}

// Jobs lock held. Puts the job of a worker that got no thread back at the
// front of the queue.
void YRSorvekScheduler2::_return_to_queue(Worker* unthreaded) {
  _running.erase(unthreaded->job);
  _run_queue.push_front(unthreaded->job);
  _recompute_resources();
  delete unthreaded;
  --_workers;
}

void YRSorvekScheduler2::_worker_loop(Worker* worker) {
  tJobsStopping = &_stopping;
  std::unique_lock<std::mutex> lock(_jobs_mutex);
  auto handed = [&] { return worker->job != nullptr || _stopping; };
  while (worker->wake.wait_for(lock, kIdleWorkerWait, handed) && worker->job != nullptr) {
    YRSorvekJob* job = worker->job;
    lock.unlock();
    _collect(worker, job, _run(job));
    lock.lock();
  }
  _idle.erase(std::remove(_idle.begin(), _idle.end(), worker), _idle.end());
  lock.unlock();
  {
    std::lock_guard<std::mutex> reaperLock(_reaper_mutex);
    _retired.emplace_back(worker);
  }
  _reaper_condition.notify_one();
}

// One run. Whatever leaves the job function ends the job: an escaped
// exception must neither keep the run in the running table nor keep Stop
// waiting for it.
YRSorvekJobParametersAndResult* YRSorvekScheduler2::_run(YRSorvekJob* job) {
  YRSorvekJobParametersAndResult* parameters = job->_parameters.get();
  try {
    return job->_function(parameters);
  } catch (const std::exception& error) {
    yrlog.Channel(kFailureChannel) << "job \"" << job->_attributes._jo_name
                                   << "\" ended by an exception: " << error.what() << "\n";
  } catch (...) {
    yrlog.Channel(kFailureChannel) << "job \"" << job->_attributes._jo_name
                                   << "\" ended by an exception of unknown type\n";
  }
  parameters->SetReturnCondition(0);
  return parameters;
}

// Jobs lock held. Gives back the resource bits of runs that have ended.
void YRSorvekScheduler2::_recompute_resources() {
  _held_resources = 0;
  for (const YRSorvekJob* job : _running) _held_resources |= job->_attributes._jo_resources;
}

// The reaper joins the threads of workers that have ended.
void YRSorvekScheduler2::_reaper_loop() {
  std::unique_lock<std::mutex> lock(_reaper_mutex);
  for (;;) {
    _reaper_condition.wait(lock, [this] { return _reaper_ends || !_retired.empty(); });
    while (!_retired.empty()) {
      std::unique_ptr<Worker> worker = std::move(_retired.front());
      _retired.pop_front();
      lock.unlock();
      _join(std::move(worker));
      lock.lock();
    }
    // Stop lets the reaper end only once every worker has ended, so every
    // thread is joined.
    if (_reaper_ends) return;
  }
}

// Collects a run on its own thread, which then waits for its next run unless
// the scheduler stops. A job whose run asks for no repeat (or that repeats
// while the scheduler stops) has ended for good: its record and parameters go
// at once, since nothing would ever take them and a server adds jobs without
// end.
void YRSorvekScheduler2::_collect(Worker* worker, YRSorvekJob* job,
                                  YRSorvekJobParametersAndResult* result) {
  if (result == nullptr) {
    yrlog.Channel(kFailureChannel) << "irregular return condition (nullptr) for a task\n";
  }
  const int32_t condition = result != nullptr ? result->GetReturnCondition() : 0;
  const bool repeat = condition == 1 && !_stopping;

  std::unique_ptr<YRSorvekJobParametersAndResult> replaced;
  std::unique_ptr<YRSorvekJob> ended;
  bool freedResources = false;
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    _running.erase(job);
    freedResources = job->_attributes._jo_resources != 0;
    if (freedResources) {
      _recompute_resources();
      _dispatch_wanted = true;
    }
    if (result != nullptr) replaced = job->ReplaceLastResult(result);
    job->_attributes._jo_return_condition = condition;
    if (!repeat) {
      _jobs.erase(job);
      ended.reset(job);
    }
    worker->job = nullptr;
    if (!_stopping) _idle.push_back(worker);
  }
  if (freedResources) _dispatcher_condition.notify_all();
  // Records and results are destroyed outside the jobs lock: their
  // destructors are the caller's code and may add jobs.
  if (repeat) _reschedule(job);
}

void YRSorvekScheduler2::_join(std::unique_ptr<Worker> worker) {
  std::thread thread;
  {
    std::lock_guard<std::mutex> spawnLock(_spawn_mutex);
    thread = std::move(worker->thread);
  }
  thread.join();
  {
    std::lock_guard<std::mutex> lock(_jobs_mutex);
    --_workers;
  }
  _worker_ended.notify_all();
}

std::string timepoint_text(int64_t nanoseconds) {
  const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
  char text[26] = {};
  if (ctime_r(&seconds, text) == nullptr) return std::string();
  std::string result(text);
  if (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}
