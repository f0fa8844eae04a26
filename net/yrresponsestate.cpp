#include "net/yrresponsestate.h"

void yr_begin_response(YRHTMLoutHeader& response) {
  response.state.store(1);
  if (response.completionSignal != nullptr) response.completionSignal->notify_all();
}

void yr_complete_response(YRHTMLoutHeader& response) {
  // The waiter polls the state every millisecond, so waking it first only
  // costs a poll, while touching the signal after the store could outlive it.
  if (response.completionSignal != nullptr) response.completionSignal->notify_all();
  response.state.store(2);
}
