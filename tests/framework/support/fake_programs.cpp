#include "framework/support/fake_programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {
std::string make_temp_directory() {
  char pattern[] = "/tmp/yrfakeXXXXXX";
  // mkdtemp replaces the XXXXXX in place, so the pattern then names the created directory.
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
}  // namespace

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as "".
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

FakeProgramDirectory::FakeProgramDirectory() : _directory(make_temp_directory()) {
  const char* path = std::getenv("PATH");
  // Whether PATH was set is kept apart from its value, so the destructor can unset a PATH that was
  // absent rather than leave it set to empty.
  _had_path = path != nullptr;
  if (path) _saved_path = path;
  setenv("PATH", _directory.c_str(), 1);
}

FakeProgramDirectory::~FakeProgramDirectory() {
  if (_had_path) {
    setenv("PATH", _saved_path.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  std::error_code failure;
  std::filesystem::remove_all(_directory, failure);
  if (failure) std::cerr << "could not remove " << _directory << "\n";
}

void FakeProgramDirectory::AddScript(const std::string& name, const std::string& body) {
  const std::string path = Path(name);
  {
    std::ofstream out(path);
    // The script resets its own PATH to the system directories, so commands inside it do not
    // resolve to other fakes; the braces close the file before chmod.
    out << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << "\n";
  }
  chmod(path.c_str(), 0755);
}

void FakeProgramDirectory::AddRecorder(const std::string& name) {
  // Example: AddRecorder("git") makes a script that writes each argument on its own line to
  // "<directory>/git.args", and Lines("git.args") reads them back.
  AddScript(name, "printf '%s\\n' \"$@\" > '" + Path(name + ".args") + "'");
}

std::string FakeProgramDirectory::Path(const std::string& name) const {
  return _directory + "/" + name;
}

std::vector<std::string> FakeProgramDirectory::Lines(const std::string& name) const {
  std::vector<std::string> lines;
  std::ifstream in(Path(name));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

StdoutCapture::StdoutCapture() {
  char pattern[] = "/tmp/yrstdoutXXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  _file = pattern;
  // Output still buffered is flushed first, so it goes to the real standard output and not to the
  // file.
  std::cout.flush();
  std::fflush(stdout);
  _saved = dup(STDOUT_FILENO);
  // Descriptor 1 now refers to the temporary file; the saved duplicate restores it later, so the
  // descriptor from mkstemp is no longer needed.
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

StdoutCapture::~StdoutCapture() { Finish(); }

std::string StdoutCapture::Finish() {
  // _saved is -1 after the first call, so later calls and the destructor return the kept text
  // without touching descriptors.
  if (_saved >= 0) {
    std::cout.flush();
    std::fflush(stdout);
    dup2(_saved, STDOUT_FILENO);
    close(_saved);
    _saved = -1;
    _text = read_file(_file);
    unlink(_file.c_str());
  }
  return _text;
}

bool StdoutCapture::WaitFor(const std::string& text) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Rereads the whole file every 5 ms; this works only before Finish, which deletes the file.
  while (read_file(_file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
