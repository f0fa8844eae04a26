#pragma once
// A fresh directory that is the working directory while the object lives, for
// code that keeps its files relative to "./".

#include <string>

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  /// The directory's absolute path.
  const std::string& Path() const { return _directory; }

 private:
  std::string _directory;
  std::string _savedWorkingDirectory;
};

/// Writes the bytes to the file, replacing it; throws when that fails.
void write_file(const std::string& path, const std::string& bytes);
