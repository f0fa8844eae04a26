#pragma once
// Files that a fuzz target rewrites on every run.

#include <string>

/// A path of this process's own, "yrfuzz-" + name + "-" + process id, in
/// memory where there is a memory file system (rewriting a disk file each run
/// is slow), else in the temporary folder. The caller removes the file.
std::string scratch_path(const std::string& name);
