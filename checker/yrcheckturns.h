#pragma once
// Turns of the checks that run at the same time: the bytes of the documents
// they hold are bounded in total. A check that does not fit waits until the
// ones before it have made room; checks get their turns in arrival order, so
// a large document is not passed over by a stream of small ones.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

class YRCheckTurns {
 public:
  explicit YRCheckTurns(uint64_t bound);
  YRCheckTurns(const YRCheckTurns&) = delete;
  YRCheckTurns& operator=(const YRCheckTurns&) = delete;

  /// Waits until every earlier arrival has its bytes and `bytes` (at most
  /// the bound: a document larger than it runs alone) fit beside those held.
  /// Returns the bytes held for the caller, to give back. Throws
  /// YRException "server stopping" when the caller's scheduler stops first;
  /// its place in the line is then given up.
  uint64_t Take(uint64_t bytes);
  void GiveBack(uint64_t bytes);
  /// Checks waiting for their turn.
  size_t Waiting();

 private:
  const uint64_t _bound;
  std::mutex _mutex;
  std::condition_variable _changed;
  uint64_t _held = 0;
  uint64_t _arrived = 0;  // tickets handed out
  uint64_t _served = 0;   // tickets that have had their turn
  std::set<uint64_t> _abandoned;  // tickets whose holders left the line

  /// Moves the line past tickets whose holders have left.
  void _skip_abandoned();
};

/// The bytes of one document held for a check while it lives.
class YRCheckTurn {
 public:
  YRCheckTurn(YRCheckTurns& turns, uint64_t bytes) : _turns(turns), _held(turns.Take(bytes)) {}
  ~YRCheckTurn() { _turns.GiveBack(_held); }
  YRCheckTurn(const YRCheckTurn&) = delete;
  YRCheckTurn& operator=(const YRCheckTurn&) = delete;

 private:
  YRCheckTurns& _turns;
  const uint64_t _held;
};

/// The turns of every check of this process, bounded by
/// yrchecker::kMaxBytesCheckedAtOnce.
YRCheckTurns& document_check_turns();
