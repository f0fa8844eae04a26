/*
 * Pairs the final store with the signal's mutex, so a waiter cannot check its predicate between
 * the store and the notify.
 */
#include "net/yrresponsestate.h"

#include <memory>

void yr_begin_response(YRHTMLoutHeader& response) { response.state.store(1); }

void yr_complete_response(YRHTMLoutHeader& response) {
  // Copied first: once state 2 is stored the record may change, but this copy keeps the signal
  // alive for the notify.
  const std::shared_ptr<YRAnswerSignal> signal = response.completionSignal;
  if (signal == nullptr) {
    response.state.store(2);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(signal->mutex);
    response.state.store(2);
  }
  signal->changed.notify_all();
}

void yr_wait_for_response(YRAnswerSignal& signal, const YRHTMLoutHeader& response,
                          const std::atomic<bool>& stopping) {
  std::unique_lock<std::mutex> lock(signal.mutex);
  signal.changed.wait(lock, [&] { return yr_response_ready(response) || stopping.load(); });
}
