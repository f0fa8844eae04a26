#include "checker/yrcheckturns.h"

#include <algorithm>

#include "checker/yrcheckerlimits.h"

YRCheckTurns::YRCheckTurns(uint64_t bound) : _bound(bound) {}

uint64_t YRCheckTurns::Take(uint64_t bytes) {
  const uint64_t wanted = std::min(bytes, _bound);
  std::unique_lock<std::mutex> lock(_mutex);
  const uint64_t ticket = _arrived++;
  _changed.wait(lock, [&] { return _served == ticket && _held + wanted <= _bound; });
  ++_served;
  _held += wanted;
  lock.unlock();
  // The next in line may fit beside this one.
  _changed.notify_all();
  return wanted;
}

void YRCheckTurns::GiveBack(uint64_t bytes) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _held -= bytes;
  }
  _changed.notify_all();
}

size_t YRCheckTurns::Waiting() {
  std::lock_guard<std::mutex> lock(_mutex);
  return static_cast<size_t>(_arrived - _served);
}

YRCheckTurns& document_check_turns() {
  static YRCheckTurns turns(yrchecker::kMaxBytesCheckedAtOnce);
  return turns;
}
