#pragma once
// Test helpers: fake programs in a private directory that stands alone on the
// search path, and capture of what the process writes to standard output.

#include <string>
#include <vector>

/// A fresh directory that is the whole PATH while the object lives.
class FakeProgramDirectory {
 public:
  FakeProgramDirectory();
  ~FakeProgramDirectory();
  FakeProgramDirectory(const FakeProgramDirectory&) = delete;
  FakeProgramDirectory& operator=(const FakeProgramDirectory&) = delete;

  /// Adds an executable shell script `name` with the given body; the script
  /// itself finds the system's tools.
  void AddScript(const std::string& name, const std::string& body);
  /// Adds a program that writes its arguments, one per line, to Path(name + ".args").
  void AddRecorder(const std::string& name);
  std::string Path(const std::string& name) const;
  /// The lines of a file in the directory; empty when it does not exist.
  std::vector<std::string> Lines(const std::string& name) const;
  const std::string& Directory() const { return _directory; }

 private:
  std::string _directory;
  std::string _saved_path;
  bool _had_path;
};

/// Sends standard output (descriptor 1) to a file until Finish or destruction.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  /// Restores standard output and returns what was written meanwhile.
  std::string Finish();
  /// Waits up to two minutes until the output so far contains `text`.
  bool WaitFor(const std::string& text) const;

 private:
  int _saved = -1;
  std::string _file;
  std::string _text;
};

std::string read_file(const std::string& path);
