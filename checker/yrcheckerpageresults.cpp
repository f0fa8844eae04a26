/*
 * Tracks, under one mutex, how many bytes each page's kept result takes, and drops other pages'
 * results once the total passes the bound. Keep and Viewed update a page's size and use stamp and
 * then call _make_room; Forget only removes the entry.
 */
#include "checker/yrcheckerpageresults.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "checker/yrcheckerlimits.h"

YRKeptResults::YRKeptResults(uint64_t bound) : _bound(bound) {}

int YRKeptResults::Keep(const void* page, uint64_t bytes, Drop drop) {
  std::lock_guard<std::mutex> lock(_mutex);
  Kept& kept = _kept[page];
  // A new page's entry starts at zero bytes. For example, a total of 100 with this page at 30,
  // kept again at 50, becomes 100 - 30 + 50 = 120.
  _bytes = _bytes - kept.bytes + bytes;
  kept = Kept{bytes, ++_uses, std::move(drop)};
  return _make_room(page);
}

int YRKeptResults::Viewed(const void* page, uint64_t bytes) {
  std::lock_guard<std::mutex> lock(_mutex);
  const auto found = _kept.find(page);
  // A page without a kept result changes nothing and drops nothing.
  if (found == _kept.end()) return 0;
  _bytes = _bytes - found->second.bytes + bytes;
  found->second.bytes = bytes;
  found->second.lastUse = ++_uses;
  return _make_room(page);
}

uint64_t YRKeptResults::Forget(const void* page) {
  // Waits for a drop of this page's result that runs meanwhile.
  std::lock_guard<std::mutex> lock(_mutex);
  const auto found = _kept.find(page);
  if (found == _kept.end()) return 0;
  const uint64_t bytes = found->second.bytes;
  _bytes -= bytes;
  _kept.erase(found);
  return bytes;
}

uint64_t YRKeptResults::Bytes() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _bytes;
}

int YRKeptResults::_make_room(const void* page) {
  if (_bytes <= _bound) return 0;
  std::vector<std::pair<uint64_t, const void*>> idleFirst;
  for (const auto& [other, kept] : _kept) {
    if (other != page) idleFirst.emplace_back(kept.lastUse, other);
  }
  // Pairs sort by use stamp first, so the page used longest ago is offered up first.
  std::sort(idleFirst.begin(), idleFirst.end());
  int dropped = 0;
  for (const auto& [lastUse, other] : idleFirst) {
    if (_bytes <= _bound) break;
    // A drop that returns false marks a busy page: its bytes stay counted, so the total may still
    // exceed the bound after the loop.
    const auto found = _kept.find(other);
    // Under the lock: the page cannot be deleted while its result is dropped.
    if (!found->second.drop()) continue;
    _bytes -= found->second.bytes;
    _kept.erase(found);
    ++dropped;
  }
  return dropped;
}

YRKeptResults& kept_checker_results() {
  static YRKeptResults results(yrchecker::kMaxKeptResultBytes);
  return results;
}
