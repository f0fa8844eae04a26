// Runs the served script library under node: a syntax check, then its logic
// against a small fake document (tests/framework/js/scriptlibrary_check.js).

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/yrscriptlibrary.h"

extern char** environ;

namespace {

struct ChildOutcome {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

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
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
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
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// Each test writes its own copy, so parallel test runs never share a file.
std::string write_library_file() {
  const std::string path = std::string(YR_TEST_BINARY_DIR) + "/frimodhtml_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".js";
  std::ofstream(path, std::ios::binary) << frimo_dhtml_library();
  return path;
}

}  // namespace

TEST(ScriptLibraryUnderNode, PassesSyntaxCheck) {
  const ChildOutcome checked = run_child({"node", "--check", write_library_file()});
  EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

TEST(ScriptLibraryUnderNode, LogicAgainstFakeDocument) {
  const std::string harness = std::string(YR_TEST_SOURCE_DIR) + "/js/scriptlibrary_check.js";
  const ChildOutcome run = run_child({"node", harness, write_library_file()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("all cases passed"), std::string::npos) << run.output;
}
