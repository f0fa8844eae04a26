// Runs the served script library under node: a syntax check, then its logic
// against a small fake document (tests/framework/js/scriptlibrary_check.js).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/support/child_process.h"
#include "framework/yrscriptlibrary.h"

namespace {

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
