/*
 * Builds a per-process path under /dev/shm when that is a directory, else under the system
 * temporary folder.
 */
#include "fuzz/support/scratch_file.h"

#include <unistd.h>

#include <filesystem>

std::string scratch_path(const std::string& name) {
  std::error_code error;
  const std::string folder = std::filesystem::is_directory("/dev/shm", error)
                                 ? "/dev/shm"
                                 : std::filesystem::temp_directory_path().string();
  return folder + "/yrfuzz-" + name + "-" + std::to_string(getpid());
}
