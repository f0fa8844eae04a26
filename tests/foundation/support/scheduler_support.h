#pragma once
// Helpers for the scheduler tests: waiting with a bound, counting threads.

#include <chrono>
#include <functional>

/// Polls `condition` every millisecond; false when it is still false after `limit`.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

/// Number of threads of this process.
int ThreadCount();

/// Milliseconds of processor time this process has used.
double ProcessCpuMilliseconds();
