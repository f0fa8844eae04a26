/*
 * Runs a check in a forked child that ends with _exit(0) when the check passes and _exit(1)
 * otherwise, and reads the child's status and resource use through wait4. If fork or wait4 fails,
 * the outcome keeps its defaults and does not pass.
 */
#include "framework/support/forked_check.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ForkedOutcome run_forked(const std::function<bool()>& check) {
  ForkedOutcome outcome;
  const pid_t child = fork();
  if (child < 0) return outcome;
  // _exit skips atexit handlers and stdio flushing in the child, so output the parent has buffered
  // is not written twice.
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return outcome;
  outcome.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // On Linux ru_maxrss is in kilobytes, hence the factor 1024.
  outcome.peakBytes = static_cast<size_t>(usage.ru_maxrss) * 1024;
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return outcome;
}
