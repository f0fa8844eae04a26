// Line numbers and remembered end searches of one parse, checked against the
// plain computations they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "parser/yrparsestate.h"

namespace {

std::string random_text(std::mt19937& random, size_t length, const std::string& alphabet) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
  return text;
}

/// 1 plus the line ends before the position, counted byte by byte: a LF, a
/// CR that no LF follows, nothing for the CR of a CR LF.
uint32_t lines_counted(const std::string& text, uint32_t position) {
  uint32_t lines = 1;
  for (size_t at = 0; at < std::min<size_t>(position, text.size()); ++at) {
    if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) {
      ++lines;
    }
  }
  return lines;
}

TEST(ParseState, LinesAgreeWithCountingLineEnds) {
  std::mt19937 random(7);
  for (const std::string alphabet : {"ab\n\n", "a\r\n\r"}) {
    for (const size_t length : {0u, 1u, 50u, 3000u}) {
      const std::string text = random_text(random, length, alphabet);
      YRParseState state;
      for (uint32_t position = 0; position <= length + 2; ++position) {
        ASSERT_EQ(state.LineOf(text, position), lines_counted(text, position)) << position;
      }
      // The search starts from the last answer: any order must give the same lines.
      for (int i = 0; i < 2000; ++i) {
        const uint32_t position = random() % (length + 3);
        ASSERT_EQ(state.LineOf(text, position), lines_counted(text, position)) << position;
      }
    }
  }
}

TEST(ParseState, RememberedSearchesAgreeWithFind) {
  std::mt19937 random(11);
  const std::string text = random_text(random, 5000, "<->x");
  const std::string needles[] = {"-->", "<-", "xxxxxxx"};
  YRParseState state;
  for (int i = 0; i < 20000; ++i) {
    const std::string& needle = needles[random() % 3];
    const size_t from = random() % (text.size() + 3);  // rising or not, past the end too
    ASSERT_EQ(state.FindFrom(text, needle, from), text.find(needle, from)) << needle << from;
  }
}

TEST(ParseState, AnotherTextStartsAfresh) {
  YRParseState state;
  const std::string first = "a\nb\nc";
  const std::string second = "abc-->";
  EXPECT_EQ(state.LineOf(first, 5), 3u);
  EXPECT_EQ(state.FindFrom(first, "-->", 0), std::string::npos);
  EXPECT_EQ(state.LineOf(second, 5), 1u);
  EXPECT_EQ(state.FindFrom(second, "-->", 0), 3u);
}

}  // namespace
