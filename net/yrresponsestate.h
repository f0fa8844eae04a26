#pragma once
// The hand-over of a response between the context that answers it and the
// connection that sends it: state 1 while a context works on it, 2 when it
// is ready. The ready state is stored under the signal's mutex before the
// waiter is woken, so a wake-up is never lost and nobody polls.

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "net/yroutheader.h"

/// What a connection's sending job waits on. Shared by the connection and
/// the response record, so the context may still wake it after the
/// connection has already gone on with the answer.
struct YRAnswerSignal {
  std::mutex mutex;
  std::condition_variable changed;
};

/// State 1.
void yr_begin_response(YRHTMLoutHeader& response);
/// State 2: complete and ready to send.
inline bool yr_response_ready(const YRHTMLoutHeader& response) { return response.state.load() == 2; }
/// State 2 under the signal's mutex, then wakes the connection. The store is
/// the last touch of the record, as the connection may go on with it at once.
void yr_complete_response(YRHTMLoutHeader& response);
/// Waits until the response is complete (state 2) or `stopping` is set;
/// whoever sets `stopping` does so under the signal's mutex and wakes it.
void yr_wait_for_response(YRAnswerSignal& signal, const YRHTMLoutHeader& response,
                          const std::atomic<bool>& stopping);
