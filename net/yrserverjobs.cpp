#include "net/yrserverjobs.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>

#include "foundation/yrlog.h"
#include "foundation/yrtime.h"
#include "framework/yrstartkontext.h"
#include "net/yrapplication.h"
#include "net/yrinterface.h"
#include "net/yrresponsestate.h"
#include "net/yrworker.h"

namespace {

using State = YRStandardWorkerObjectHTTP::State;

constexpr uint64_t kInterfaceDelayMs = 1000;
constexpr uint64_t kBindRetryMs = 5000;
/// Each accept call waits this long, so the accept loop notices a stop soon.
constexpr int32_t kAcceptWaitMs = 500;
/// How often idle contexts are looked for.
constexpr uint64_t kSweepIntervalMs = 1000;

YRSorvekJobAtttributes job_attributes(const std::string& name) {
  YRSorvekJobAtttributes attributes;
  attributes._jo_name = name;
  return attributes;
}

/// What a connection's manage and manage request jobs share. It lives as long
/// as either job, so the completion signal that the worker's response record
/// points to outlives every request of the connection.
struct ConnectionJobs {
  ConnectionJobs(YRFrimoApplication* application_, YRStandardWorkerObjectHTTP* worker_)
      : application(application_), worker(worker_) {}

  YRFrimoApplication* const application;
  YRStandardWorkerObjectHTTP* const worker;
  /// The worker's response record wakes the manage request job through it.
  const std::shared_ptr<YRAnswerSignal> answered = std::make_shared<YRAnswerSignal>();
  /// Set, under the answer signal's mutex, when the scheduler stops the
  /// manage request job.
  std::atomic<bool> stopping{false};
  /// Set when the scheduler stops the manage job.
  std::atomic<bool> manageStopping{false};

  /// Gives up one hold; the last holder deletes the worker.
  void Release() {
    if (worker->_release() == 0) DeleteWorker();
  }
  void DeleteWorker() {
    worker->Linger();
    {
      std::lock_guard<std::mutex> lock(lifeMutex);
      workerGone = true;
    }
    application->DeleteWorker(worker);
  }
  /// Ends a flush to a peer that does not read; the worker may be gone already.
  void EndConnection() {
    std::lock_guard<std::mutex> lock(lifeMutex);
    if (!workerGone) worker->Connection()->deadline = 0;
  }

 private:
  // Stop callables run on the scheduler's thread while a job may be ending.
  std::mutex lifeMutex;
  bool workerGone = false;
};

void add_manage_request_job(const std::shared_ptr<ConnectionJobs>& connection);
/// Sends and flushes until the worker is idle or finished, then gives up its hold.
void run_manage_request(const std::shared_ptr<ConnectionJobs>& connection);

// ---- manage ----

YRHTMLStartKontextN* choose_context(YRFrimoApplication* application, const std::string& frimoid) {
  bool known = false;
  YRHTMLStartKontextN* context = application->Registry().Acquire(frimoid, known);
  if (known) {
    yrlog.Channel(5) << "using known HTML-context: " << frimoid << std::endl;
  } else if (!frimoid.empty()) {
    std::cout << "incoming: " << frimoid << " not known." << std::endl;
  }
  return context;
}

void dispatch(const std::shared_ptr<ConnectionJobs>& connection, const std::string& frimoid) {
  YRFrimoApplication* application = connection->application;
  YRStandardWorkerObjectHTTP* worker = connection->worker;
  YRHTMLStartKontextN* context = choose_context(application, frimoid);
  try {
    worker->DispatchTo(context, true);
  } catch (...) {
    application->Registry().Release(context);
    throw;
  }
  // The context now counts the request itself until it has answered it.
  application->Registry().Release(context);
  {
    // After the dispatch, so that a manage request job deciding to end under
    // the same lock either sees this request or leaves the count at 1.
    std::lock_guard<std::mutex> lock(worker->countMutex);
    if (worker->jobCount != 1) return;
    ++worker->jobCount;
    if (!yr_response_ready(worker->Response())) {
      add_manage_request_job(connection);
      return;
    }
  }
  // Ready at once, as most answers are: this job sends it, which the peer
  // cannot tell from a job of its own but saves two thread switches.
  run_manage_request(connection);
}

void run_manage(const std::shared_ptr<ConnectionJobs>& connection) {
  YRStandardWorkerObjectHTTP* worker = connection->worker;
  while (worker->running && !connection->manageStopping) {
    try {
      if (worker->Receive() == 0) continue;
      bool complete = false;
      std::unique_ptr<YRWorkerResult> result =
          worker->ReadRequest(complete, connection->answered);
      if (!complete) continue;
      const std::string frimoid = result ? result->frimoid : std::string();
      result.reset();
      dispatch(connection, frimoid);
    } catch (...) {
      yrlog.Channel(1) << "mark removing disused workerobject" << std::endl;
      worker->Close();
      break;
    }
  }
  connection->Release();
}

// ---- manage request ----

enum class Next { Again, Wait, End, Abandon };

/// Decided under the worker's count mutex, the same lock under which the
/// manage job decides whether to start a new manage request job.
Next next_step(ConnectionJobs& connection, bool& last) {
  YRStandardWorkerObjectHTTP* worker = connection.worker;
  std::lock_guard<std::mutex> lock(worker->countMutex);
  const State state = worker->CurrentState();
  if (state == State::Dispatched) {
    if (yr_response_ready(worker->Response())) return Next::Again;
    // A context holds the records until it answers; a request left queued
    // when the scheduler stops is never answered, and the application
    // deletes the worker once no job runs.
    return connection.stopping ? Next::Abandon : Next::Wait;
  }
  const bool sending =
      state == State::Taken || state == State::HeaderOut || state == State::BodyOut;
  if (sending && !worker->IsFinished()) return Next::Again;
  if (worker->jobCount > 0) --worker->jobCount;
  last = worker->jobCount == 0;
  return Next::End;
}

void run_manage_request(const std::shared_ptr<ConnectionJobs>& connection) {
  YRStandardWorkerObjectHTTP* worker = connection->worker;
  for (;;) {
    bool last = false;
    Next next = Next::End;
    try {
      if (std::unique_ptr<YRWorkerResult> result = worker->Send()) {
        connection->application->Registry().Apply(*result);
      }
      worker->Flush();
      next = next_step(*connection, last);
    } catch (...) {
      yrlog.Channel(1) << "manage request failed, closing the connection" << std::endl;
      worker->Close();
      next = next_step(*connection, last);
    }
    switch (next) {
      case Next::Again:
        continue;
      case Next::Wait:
        yr_wait_for_response(*connection->answered, worker->Response(), connection->stopping);
        continue;
      case Next::End:
        if (last) connection->DeleteWorker();
        return;
      case Next::Abandon:
        return;
    }
  }
}

void add_manage_request_job(const std::shared_ptr<ConnectionJobs>& connection) {
  YRSorvekJobAtttributes attributes = job_attributes("manage request");
  std::weak_ptr<ConnectionJobs> watched = connection;
  attributes._jo_stop = [watched] {
    if (auto connection = watched.lock()) {
      {
        std::lock_guard<std::mutex> lock(connection->answered->mutex);
        connection->stopping = true;
      }
      connection->answered->changed.notify_all();
      connection->EndConnection();
    }
  };
  connection->application->GetScheduler()->AddJob(
      [connection](YRSorvekJobParametersAndResult* parameters) {
        run_manage_request(connection);
        return parameters;
      },
      nullptr, attributes);
}

// ---- accept ----

void accept_one(YRFrimoApplication* application, YRFrimoInterfaceDevice* device) {
  std::unique_ptr<YRStandardWorkerObject> accepted;
  try {
    accepted.reset(device->Accept(kAcceptWaitMs));
  } catch (...) {
    return;
  }
  auto* worker = dynamic_cast<YRStandardWorkerObjectHTTP*>(accepted.get());
  if (worker == nullptr) return;
  accepted.release();
  worker->Connection()->lastActivity = now_seconds();
  {
    std::lock_guard<std::mutex> lock(worker->countMutex);
    ++worker->jobCount;
  }
  application->AdoptWorker(worker);
  application->Registry().EnsureDefault([application] {
    return new YRHTMLStartKontextN(application, 0, "", application->Options(), nullptr, "",
                                   application->Factory());
  });
  add_manage_job(application, worker);
}

}  // namespace

void add_interface_job(YRFrimoApplication* application, YRInterfaceRecord* record) {
  YRSorvekJobAtttributes attributes = job_attributes("interface");
  attributes._jo_delay_ms = kInterfaceDelayMs;
  application->GetScheduler()->AddJob(
      [application, record](YRSorvekJobParametersAndResult* parameters) {
        if (record->device != nullptr) return parameters;
        try {
          record->device = make_interface_device(*record, application);
        } catch (...) {
          // The listener stays absent; the others work.
          return parameters;
        }
        if (record->device == nullptr) return parameters;
        parameters->SetReturnCondition(0);
        add_bind_job(application, record->device);
        return parameters;
      },
      nullptr, attributes);
}

void add_bind_job(YRFrimoApplication* application, YRFrimoInterfaceDevice* device) {
  YRSorvekJobAtttributes attributes = job_attributes("bind");
  attributes._jo_return_condition = 1;
  attributes._jo_delay_ms = kBindRetryMs;
  application->GetScheduler()->AddJob(
      [application, device](YRSorvekJobParametersAndResult* parameters) {
        try {
          if (device->IsBound() != 0) {
            parameters->SetReturnCondition(0);
            return parameters;
          }
          device->Bind();
          if (device->IsBound() == 1) {
            parameters->SetReturnCondition(0);
            add_accept_job(application, device);
          }
        } catch (...) {
          // Tried again after the delay unless the accept job was added.
        }
        return parameters;
      },
      nullptr, attributes);
}

void add_accept_job(YRFrimoApplication* application, YRFrimoInterfaceDevice* device) {
  YRSorvekJobAtttributes attributes = job_attributes(
      "accept " + std::to_string(reinterpret_cast<uintptr_t>(application)));
  attributes._jo_stop = [application] { application->acceptFlag = false; };
  application->GetScheduler()->AddJob(
      [application, device](YRSorvekJobParametersAndResult* parameters) {
        while (application->acceptFlag) {
          if (device->IsBound() != 1) continue;
          try {
            accept_one(application, device);
          } catch (...) {
            // A failed connection must not end the listener.
          }
        }
        return parameters;
      },
      nullptr, attributes);
}

void add_manage_job(YRFrimoApplication* application, YRStandardWorkerObjectHTTP* worker) {
  auto connection = std::make_shared<ConnectionJobs>(application, worker);
  YRSorvekJobAtttributes attributes = job_attributes("manage");
  std::weak_ptr<ConnectionJobs> watched = connection;
  attributes._jo_stop = [watched] {
    if (auto stopped = watched.lock()) {
      stopped->manageStopping = true;
      // It may be sending an answer to a peer that does not read.
      stopped->EndConnection();
    }
  };
  application->GetScheduler()->AddJob(
      [connection](YRSorvekJobParametersAndResult* parameters) {
        run_manage(connection);
        return parameters;
      },
      nullptr, attributes);
}

void add_sweep_job(YRFrimoApplication* application) {
  YRSorvekJobAtttributes attributes = job_attributes("sweep contexts");
  attributes._jo_return_condition = 1;
  attributes._jo_delay_ms = kSweepIntervalMs;
  application->GetScheduler()->AddJob(
      [application](YRSorvekJobParametersAndResult* parameters) {
        try {
          application->Registry().Sweep();
        } catch (...) {
          // Tried again at the next sweep.
        }
        return parameters;
      },
      nullptr, attributes);
}
