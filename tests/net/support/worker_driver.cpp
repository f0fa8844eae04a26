#include "net/support/worker_driver.h"

#include <chrono>
#include <thread>

#include "net/yrresponsestate.h"

ScriptedKontext::ScriptedKontext(YRSorvekScheduler2* scheduler, Answer answer)
    : YRHTMLStartKontext(scheduler, 1), _answer(std::move(answer)) {}

ScriptedKontext::~ScriptedKontext() {
  while (RequestsInFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ScriptedKontext::_run(YRHTMLinHeader& in, YRHTMLoutHeader& out) {
  yr_begin_response(out);
  _answer(in, out);
  yr_complete_response(out);
}

WorkerDriver::WorkerDriver(YRHTMLStartKontext* context,
                           std::map<std::string, std::string> properties)
    : peer(serverEnd),
      connection(new SocketPairConnection(serverEnd)),
      worker(std::make_unique<YRStandardWorkerObjectHTTP>(connection, std::move(properties))),
      _context(context) {}

void WorkerDriver::Serve(int answers, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int sent = 0;
  while (worker && sent < answers && Clock::now() < deadline) {
    try {
      if (worker->Receive() == 0) continue;
      bool complete = false;
      auto read = worker->ReadRequest(complete, _signal);
      if (read) frimoids.push_back(read->frimoid);
      if (!complete) continue;
    } catch (const std::exception&) {
      break;  // the peer closed, or the worker finished
    }
    worker->DispatchTo(_context, true);
    for (;;) {
      auto taken = worker->Send();
      if (taken) results.push_back(std::move(taken));
      worker->Flush();
      if (worker->IsFinished() || worker->IsIdle() || Clock::now() >= deadline) break;
      // Sending goes on by itself; only a pending answer is waited for.
      if (worker->CurrentState() == YRStandardWorkerObjectHTTP::State::Dispatched) {
        std::unique_lock<std::mutex> lock(_signal->mutex);
        _signal->changed.wait_until(lock, deadline,
                                    [this] { return yr_response_ready(worker->Response()); });
      }
    }
    ++sent;
  }
  if (worker && worker->IsFinished()) worker.reset();
}

SplitResponse::SplitResponse(const std::string& response) {
  const size_t end = response.find("\r\n\r\n");
  header = response.substr(0, end == std::string::npos ? response.size() : end + 4);
  body = end == std::string::npos ? "" : response.substr(end + 4);
}
