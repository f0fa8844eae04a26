#pragma once
// What the answers in flight hold together: the bodies that connections have
// taken from their contexts and not yet put out whole. A reader may pause
// for a minute between reads, so without a bound a few hundred connections
// that read nothing would hold GBs. A body that several connections send
// counts once; past the bound a new large body is refused.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "foundation/yrsharedtext.h"

class YRAnswersInFlight {
 public:
  explicit YRAnswersInFlight(uint64_t bound);
  YRAnswersInFlight(const YRAnswersInFlight&) = delete;
  YRAnswersInFlight& operator=(const YRAnswersInFlight&) = delete;

  /// A connection is to send the body: true when it may, and the body then
  /// counts until each such connection has let it go. A body already in
  /// flight, a small one, or one while nothing is in flight always may.
  bool Take(const YRSharedText& body);
  /// A connection is done with a body it took.
  void Release(const YRSharedText& body);
  uint64_t Bytes();
  /// Tests lower the bound.
  void SetBound(uint64_t bound) { _bound = bound; }

 private:
  std::atomic<uint64_t> _bound;
  std::mutex _mutex;
  struct InFlight {
    /// Held here as well, so that no other text takes its identity meanwhile.
    YRSharedText body;
    uint32_t senders = 0;
  };
  std::map<const void*, InFlight> _bodies;
  uint64_t _bytes = 0;
};
