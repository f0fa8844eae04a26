#pragma once
// The results that the checker pages keep for their later views, counted
// together: a result takes about 14 times its document and would stay until
// its page expires. Past the bound, the results of the pages idle longest
// are dropped first, never that of the page whose check was just made.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class YRKeptResults {
 public:
  /// Drops a page's result unless a request of the page runs; true when dropped.
  using Drop = std::function<bool()>;

  explicit YRKeptResults(uint64_t bound);
  YRKeptResults(const YRKeptResults&) = delete;
  YRKeptResults& operator=(const YRKeptResults&) = delete;

  /// The page has just shown a check: its result takes `bytes` from now on.
  /// Returns how many results of other pages were dropped to make room.
  int Keep(const void* page, uint64_t bytes, Drop drop);
  /// The page has just been shown again: a result that it keeps now takes
  /// `bytes`. Returns how many results of other pages were dropped.
  int Viewed(const void* page, uint64_t bytes);
  /// The page goes; returns the bytes that its result took.
  uint64_t Forget(const void* page);
  uint64_t Bytes();

 private:
  struct Kept {
    uint64_t bytes = 0;
    uint64_t lastUse = 0;
    Drop drop;
  };

  /// Drops results of the pages idle longest, other than `page`, until the
  /// rest fit; a page busy with a request is passed over.
  int _make_room(const void* page);

  const uint64_t _bound;
  std::mutex _mutex;
  std::map<const void*, Kept> _kept;
  uint64_t _bytes = 0;
  uint64_t _uses = 0;
};

/// The results of every checker page of this process, bounded by
/// yrchecker::kMaxKeptResultBytes.
YRKeptResults& kept_checker_results();
