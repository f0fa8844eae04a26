#pragma once
// A program started as a child process with its standard input, output and
// error on pipes, for tests that talk to it while it runs.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RunningProgram {
 public:
  /// Starts the program (an absolute path) in the directory; each environment
  /// entry is set, or unset when its value is empty.
  RunningProgram(const std::vector<std::string>& arguments, const std::string& directory,
                 const std::map<std::string, std::string>& environment = {});
  /// Kills the program if it still runs.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void Send(const std::string& text);
  void CloseInput();
  /// True once standard output holds the text; false when it did not within the limit.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
  /// The exit status once the program has ended within the limit; -1 after a signal.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  bool Running();

  const std::string& Output() const { return _output; }
  const std::string& Errors() const { return _errors; }

 private:
  /// Moves what the pipes hold into the texts, waiting at most the time for
  /// something; false when nothing came.
  bool _read_pipes(std::chrono::milliseconds wait);

  pid_t _pid = -1;
  int _input = -1;
  int _outputPipe = -1;
  int _errorPipe = -1;
  std::optional<int> _status;
  std::string _output;
  std::string _errors;
};

/// The absolute path of a program on the search path, or "".
std::string find_on_path(const std::string& name);
