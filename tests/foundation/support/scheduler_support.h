#pragma once
// Helpers for the scheduler tests: waiting with a bound, counting threads
// and their wake-ups.

#include <chrono>
#include <functional>
#include <set>
#include <string>

/// Polls `condition` every millisecond; false when it is still false after `limit`.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(120));

/// Number of threads of this process. A thread that was just joined may
/// still be counted: the kernel lists it until it has wholly exited.
int ThreadCount();

/// Starts and joins one thread and returns once the kernel no longer lists
/// it, so that a helper thread a sanitizer starts with the first thread is
/// already there when a test counts its threads.
void StartAndReapOneThread();

/// Kernel ids of this process's threads.
std::set<std::string> ThreadIds();

/// Context switches the given threads have made so far: each is one wake-up.
long ContextSwitches(const std::set<std::string>& threadIds);

/// Milliseconds of processor time this process has used.
double ProcessCpuMilliseconds();
