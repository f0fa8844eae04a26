#pragma once
// Runs a check in a forked child process: what it changes of the process
// (user, limits, mounts) goes with the child, and its cost can be measured.

#include <cstddef>
#include <functional>

struct ForkedOutcome {
  bool passed = false;      // the check returned true
  int signal = 0;           // the signal that ended the child, or 0
  size_t peakBytes = 0;     // the child's largest resident size
  double cpuSeconds = 0.0;  // user and system time of the child
};

ForkedOutcome run_forked(const std::function<bool()>& check);
