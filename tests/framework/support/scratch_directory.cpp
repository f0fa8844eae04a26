/*
 * Creates a temporary directory and makes it the working directory while the object lives; the
 * destructor returns to the former working directory before removing it. write_file writes bytes
 * in binary mode and replaces the file.
 */
#include "framework/support/scratch_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

ScratchDirectory::ScratchDirectory() {
  char pattern[] = "/tmp/yrscratchXXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  _directory = pattern;
  _savedWorkingDirectory = std::filesystem::current_path();
  std::filesystem::current_path(_directory);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code failure;
  // Both calls share one error code, and a successful remove_all clears it, so the message reports
  // only a failed removal.
  std::filesystem::current_path(_savedWorkingDirectory, failure);
  std::filesystem::remove_all(_directory, failure);
  if (failure) std::cerr << "could not remove " << _directory << "\n";
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // flush returns the stream, whose state shows whether opening or writing failed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}
