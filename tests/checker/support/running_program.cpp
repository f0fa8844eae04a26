#include "checker/support/running_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

RunningProgram::RunningProgram(const std::string& path, const std::string& outputFile) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const int spawned = posix_spawn(&_pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  _input = pipeEnds[1];
  if (spawned != 0) {
    close(_input);
    throw std::runtime_error("could not start " + path);
  }
}

RunningProgram::~RunningProgram() {
  if (_pid > 0 && !Ended(std::chrono::milliseconds(0))) {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
  if (_input >= 0) close(_input);
}

void RunningProgram::SendLine(const std::string& line) {
  const std::string bytes = line + "\n";
  if (write(_input, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("could not write to the program");
  }
}

bool RunningProgram::Ended(std::chrono::milliseconds limit) {
  if (_pid <= 0) return true;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      _pid = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
