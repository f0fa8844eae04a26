/*
 * Counts each body once by its identity across connections. Take adds a sender and, the first time
 * only, the body's size; Release drops a sender and removes the size when none is left. Each Take
 * that returns true needs one Release.
 */
#include "net/yranswersinflight.h"

#include "net/yrhttplimits.h"

YRAnswersInFlight::YRAnswersInFlight(uint64_t bound) : _bound(bound) {}

bool YRAnswersInFlight::Take(const YRSharedText& body) {
  // Empty bodies are skipped here and in Release alike, so the two stay in balance.
  if (body.Empty()) return true;
  std::lock_guard<std::mutex> lock(_mutex);
  auto entry = _bodies.find(body.Identity());
  if (entry == _bodies.end()) {
    const uint64_t size = body.Size();
    // A refusal is an answer as well: a small body costs no more than one.
    const bool fits = _bytes == 0 || size <= yrhttp::kAnswerAlwaysSentBytes ||
                      _bytes + size <= _bound.load();
    if (!fits) return false;
    entry = _bodies.emplace(body.Identity(), InFlight{body, 0}).first;
    _bytes += size;
  }
  ++entry->second.senders;
  return true;
}

void YRAnswersInFlight::Release(const YRSharedText& body) {
  if (body.Empty()) return;
  std::lock_guard<std::mutex> lock(_mutex);
  const auto entry = _bodies.find(body.Identity());
  // An unknown body, or one that other senders still hold, leaves the count alone.
  if (entry == _bodies.end() || --entry->second.senders > 0) return;
  _bytes -= body.Size();
  _bodies.erase(entry);
}

uint64_t YRAnswersInFlight::Bytes() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _bytes;
}
