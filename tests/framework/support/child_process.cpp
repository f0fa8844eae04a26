/*
 * Starts a program with posix_spawnp, which searches PATH, and sends its standard output and
 * standard error into one pipe. The parent reads the pipe to end of file, then waits for the child
 * and records its exit code.
 */
#include "framework/support/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildOutcome run_child(const std::vector<std::string>& arguments) {
  ChildOutcome outcome;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    outcome.output = "pipe failed";
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  // The child closes its copy of the read end, so it holds only the write end.
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end straight after spawning; otherwise read would never see end of
  // file, because the parent itself would still hold a writer.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    // When the spawn fails, the exit code stays at its default of -1.
    outcome.output = "could not start " + arguments[0];
    return outcome;
  }
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
    outcome.output.append(chunk, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gets -1 instead of an exit status.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}
