// The re-output's problems read as an ordered map from "around line N" to a
// message: keys in text order, the last message of a line kept.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "parser/yrreoutputproblems.h"

namespace {

using Problems = std::map<std::string, std::string>;

Problems read(const YRReOutputProblems& problems) {
  Problems read;
  for (const auto& [key, message] : problems) EXPECT_TRUE(read.emplace(key, message).second);
  EXPECT_EQ(read.size(), problems.size());
  EXPECT_EQ(read.empty(), problems.empty());
  return read;
}

std::vector<std::string> keys_in_order(const YRReOutputProblems& problems) {
  std::vector<std::string> keys;
  for (const auto& entry : problems) keys.push_back(entry.first);
  return keys;
}

TEST(ReOutputProblems, ReadsAsAMapOrderedByKeyText) {
  struct Case {
    std::vector<std::pair<uint32_t, std::string>> set;
    Problems expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{{9, "a"}, {10, "b"}}, {{"around line 9", "a"}, {"around line 10", "b"}}},
      // A later message for a line replaces the earlier one, also when other
      // lines came between them.
      {{{3, "a"}, {3, "b"}}, {{"around line 3", "b"}}},
      {{{1, "a"}, {2, "b"}, {1, "c"}, {2, "d"}, {1, "e"}},
       {{"around line 1", "e"}, {"around line 2", "d"}}},
      {{{4294967295u, "max"}, {0, "zero"}}, {{"around line 0", "zero"}, {"around line 4294967295", "max"}}},
  };
  for (const Case& c : cases) {
    YRReOutputProblems problems;
    for (const auto& [line, message] : c.set) problems.Set(line, message);
    EXPECT_EQ(read(problems), c.expected);
  }
}

TEST(ReOutputProblems, IteratesInTheOrderOfTheKeyTexts) {
  YRReOutputProblems problems;
  for (uint32_t line : {9u, 100u, 1u, 10u, 99u, 11u, 1000u, 2u}) problems.Set(line, "m");
  const std::vector<std::string> expected = {
      "around line 1",  "around line 10", "around line 100", "around line 1000",
      "around line 11", "around line 2",  "around line 9",   "around line 99"};
  EXPECT_EQ(keys_in_order(problems), expected);
  // Reading twice, and adding after a read, keeps the order.
  EXPECT_EQ(keys_in_order(problems), expected);
  problems.Set(3, "m");
  EXPECT_EQ(keys_in_order(problems)[6], "around line 3");
}

TEST(ReOutputProblems, KeepsItsOwnCopyOfEveryMessage) {
  YRReOutputProblems problems;
  Problems expected;
  for (uint32_t line = 1; line <= 20; ++line) {
    // Texts that differ, and repeat after more than a few others.
    std::string message = "message " + std::to_string(line % 7) + std::string(40, 'x');
    problems.Set(line, message);
    expected[YRReOutputProblems::Key(line)] = message;
    message.assign(message.size(), '?');
  }
  EXPECT_EQ(read(problems), expected);
}

}  // namespace
