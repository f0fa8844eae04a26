/*
 * Runs a program as a child process with its three standard streams on pipes. The constructor
 * forks and execs it. Send writes to its input, while WaitForOutput and Wait poll both output
 * pipes through _read_pipes, which appends to _output and _errors and closes each pipe at end of
 * file. Running reaps the child once and caches its exit status in _status. The destructor kills a
 * child that still runs and closes any descriptor left open.
 */
#include "checker/support/running_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "foundation/yrpath.h"

namespace {

void close_if_open(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& arguments,
                               const std::string& directory,
                               const std::map<std::string, std::string>& environment) {
  int input[2], output[2], errors[2];
  // O_CLOEXEC keeps every pipe end out of the executed program; the dup2 copies onto 0, 1 and 2 do
  // not carry the flag, so they survive execv.
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<char*> argv;
  // argv is built before fork and points into the caller's strings, which outlive the execv call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  _pid = fork();
  if (_pid < 0) throw std::runtime_error("fork failed");
  if (_pid == 0) {
    // A test that dies must not leave its servers behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    // Exit status 126 means the directory could not be entered, and 127 from the next _exit means
    // execv failed; Wait reports either one.
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes the child's ends, so the output pipes reach end of file once every holder of
  // their write ends has closed them.
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  _input = input[1];
  _outputPipe = output[0];
  _errorPipe = errors[0];
}

RunningProgram::~RunningProgram() {
  if (Running()) {
    kill(_pid, SIGKILL);
    Wait(std::chrono::seconds(10));
  }
  close_if_open(_input);
  close_if_open(_outputPipe);
  close_if_open(_errorPipe);
}

void RunningProgram::Send(const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = write(_input, text.data() + sent, text.size() - sent);
    if (n <= 0) throw std::runtime_error("the program does not read its input");
    sent += static_cast<size_t>(n);
  }
}

void RunningProgram::CloseInput() { close_if_open(_input); }

bool RunningProgram::_read_pipes(std::chrono::milliseconds wait) {
  pollfd pipes[2] = {{_outputPipe, POLLIN, 0}, {_errorPipe, POLLIN, 0}};
  // A timeout and a poll error both return false.
  if (poll(pipes, 2, static_cast<int>(wait.count())) <= 0) return false;
  std::string* texts[2] = {&_output, &_errors};
  for (int i = 0; i < 2; ++i) {
    if (pipes[i].revents == 0) continue;
    char chunk[4096];
    const ssize_t n = read(pipes[i].fd, chunk, sizeof chunk);
    if (n > 0) {
      texts[i]->append(chunk, static_cast<size_t>(n));
    } else {
      // At end of file or on a read error, the descriptor is closed and set to -1.
      close_if_open(i == 0 ? _outputPipe : _errorPipe);  // a closed pipe is ignored by poll
    }
  }
  return true;
}

bool RunningProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (_output.find(text) == std::string::npos) {
    // Output is read in 50 ms slices, so the wait can overrun the limit by about one slice.
    if (std::chrono::steady_clock::now() > end) return false;
    _read_pipes(std::chrono::milliseconds(50));
  }
  return true;
}

bool RunningProgram::Running() {
  // A reaped child cannot be waited for again, so the cached status answers every later call.
  if (_status) return false;
  int status = 0;
  if (waitpid(_pid, &status, WNOHANG) != _pid) return true;
  // A child ended by a signal records -1.
  _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

std::optional<int> RunningProgram::Wait(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    _read_pipes(std::chrono::milliseconds(20));
  }
  // What the program wrote last; a process it started may still hold the pipes.
  while ((_outputPipe >= 0 || _errorPipe >= 0) && _read_pipes(std::chrono::milliseconds(100))) {
  }
  return _status;
}

std::string find_on_path(const std::string& name) {
  for (const std::string& directory : search_path_directories()) {
    const std::string path = directory + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}
