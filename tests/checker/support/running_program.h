#pragma once
// A program started as a child process in the current directory, its
// standard input a pipe the test writes to and its standard output and
// error in a file; killed when the object goes while it still runs.

#include <chrono>
#include <string>
#include <sys/types.h>

class RunningProgram {
 public:
  /// Starts the program by its path with no arguments; throws when it cannot.
  RunningProgram(const std::string& path, const std::string& outputFile);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void SendLine(const std::string& line);
  /// True when the program ended within the limit.
  bool Ended(std::chrono::milliseconds limit);
  int ExitCode() const { return _exitCode; }

 private:
  pid_t _pid = -1;
  int _input = -1;
  int _exitCode = -1;
};
