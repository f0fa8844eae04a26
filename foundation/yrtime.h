#pragma once
// Time helpers and the session timer. Times are 64-bit time_t throughout.

#include <cstdint>
#include <ctime>
#include <string>

/// Start-and-duration timer on the wall clock (a change of the system time
/// moves its end). Takes microseconds, keeps nanoseconds. Not locked: its
/// owner serialises access.
class YRTimer {
 public:
  /// A negative or zero duration is expired at once.
  explicit YRTimer(int32_t microseconds);
  void Restart(int32_t microseconds);
  bool Expired() const;
  /// Microseconds left, negative once run out.
  int64_t Remaining() const;

 private:
  int64_t _startNs;
  int64_t _durationNs;
};

/// Seconds since the epoch on the wall clock, as every deadline holds them.
int64_t now_seconds();
/// The current local time as "Thu Dec 10 14:05:09 2026" (24 characters).
std::string now_text();
/// Fills `fields` with the local time of `time`; returns 0.
int local_time(std::tm& fields, std::time_t time);
/// "" gives 0.0; otherwise std::stod, which throws std::invalid_argument or
/// std::out_of_range. Accepts "." also under a locale with a decimal comma.
double to_double(std::string text);
