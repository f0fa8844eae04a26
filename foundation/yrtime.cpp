/*
 * Timer arithmetic in nanoseconds on the system clock, plus local-time text and locale-independent
 * number reading; each Expired or Remaining call reads the clock afresh.
 */
#include "foundation/yrtime.h"

#include <chrono>
#include <cstdlib>

static_assert(sizeof(std::time_t) == 8, "times must be held as 64-bit time_t");

namespace {

int64_t wall_clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

YRTimer::YRTimer(int32_t microseconds) { Restart(microseconds); }

void YRTimer::Restart(int32_t microseconds) {
  _startNs = wall_clock_ns();
  // Widened before multiplying, since INT32_MAX microseconds times 1000 would overflow 32 bits.
  _durationNs = int64_t{microseconds} * 1000;
}

bool YRTimer::Expired() const { return wall_clock_ns() - _startNs >= _durationNs; }

// Integer division truncates toward zero, so 1500 ns left gives 1 and -1500 ns gives -1.
int64_t YRTimer::Remaining() const { return (_durationNs - (wall_clock_ns() - _startNs)) / 1000; }

int64_t now_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::string now_text() {
  const std::time_t now = std::time(nullptr);
  std::tm fields{};
  localtime_r(&now, &fields);
  char text[64];  // asctime_r needs at least 26
  if (asctime_r(&fields, text) == nullptr) return "";
  std::string result(text);
  // asctime_r ends its text with a newline, which is dropped here.
  if (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}

int local_time(std::tm& fields, std::time_t time) {
  localtime_r(&time, &fields);
  return 0;
}

double to_double(std::string text) {
  if (text.empty()) return 0.0;
  // Under a locale whose decimal mark is not ".", "0.02" reads as 0.
  if (std::strtod("0.02", nullptr) < 0.01) {
    const size_t point = text.find('.');
    // Only the first point is swapped, so "1.2.3" reads as "1,2.3".
    if (point != std::string::npos) text[point] = ',';
  }
  return std::stod(text);
}
