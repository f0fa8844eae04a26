#include "checker/yrcheckturns.h"

#include <algorithm>
#include <chrono>

#include "checker/yrcheckerlimits.h"
#include "foundation/yrexception.h"
#include "foundation/yrscheduler.h"

namespace {
// Nothing signals a stopping scheduler to this line, so a waiter looks at it
// this often: "quit" must not wait for checks that have not begun.
constexpr std::chrono::milliseconds kStopLookInterval{250};
}  // namespace

YRCheckTurns::YRCheckTurns(uint64_t bound) : _bound(bound) {}

uint64_t YRCheckTurns::Take(uint64_t bytes) {
  const uint64_t wanted = std::min(bytes, _bound);
  std::unique_lock<std::mutex> lock(_mutex);
  const uint64_t ticket = _arrived++;
  const auto myTurn = [&] { return _served == ticket && _held + wanted <= _bound; };
  while (!_changed.wait_for(lock, kStopLookInterval, myTurn)) {
    if (!yr_job_stopping()) continue;
    _abandoned.insert(ticket);
    _skip_abandoned();
    lock.unlock();
    _changed.notify_all();
    throw YRException("server stopping", __LINE__, "yrcheckturns");
  }
  ++_served;
  _skip_abandoned();
  _held += wanted;
  lock.unlock();
  // The next in line may fit beside this one.
  _changed.notify_all();
  return wanted;
}

void YRCheckTurns::_skip_abandoned() {
  while (_abandoned.erase(_served) != 0) ++_served;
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
