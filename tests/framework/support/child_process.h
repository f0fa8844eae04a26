#pragma once
// Runs a program as a child process, without a shell, and collects what it writes.

#include <string>
#include <vector>

struct ChildOutcome {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

/// The first argument is looked up in PATH.
ChildOutcome run_child(const std::vector<std::string>& arguments);
