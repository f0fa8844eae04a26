#pragma once
// What one parse keeps beside its grammars: the table of line starts and the
// end searches that must not be repeated over the same bytes. Built on first
// use from the text being parsed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/yrstoppoint.h"

/// Line numbers of one text from the positions of its line ends: a LF, a
/// CR LF and a CR alone each end a line, as HTML and CSS read them.
class YRLineStarts {
 public:
  explicit YRLineStarts(const std::string& text);
  /// 1 plus the line ends whose last byte lies before the position (all of
  /// them past the end).
  /// Positions are mostly asked in text order: the search starts from the
  /// last answer and widens its steps, so a step forward costs the log of its
  /// length and a step back the log of the position's line.
  uint32_t LineOf(uint32_t position);

 private:
  std::vector<uint32_t> lineEnds_;  // the last byte of each: the LF of a CR LF
  size_t lastEndsBefore_ = 0;       // line ends before the last position asked
};

class YRParseState {
 public:
  /// The line of a position of the text; the table is built once per text.
  uint32_t LineOf(const std::string& text, uint32_t position);
  /// The first occurrence of the needle at or after `from`, or npos. What was
  /// searched is remembered per needle, so searches at rising positions read
  /// each byte of the text once, whether they find something or not.
  size_t FindFrom(const std::string& text, const std::string& needle, size_t from);

  /// CSS rule blocks open around the one being parsed; CSS nodes are flat in
  /// levels, so their nesting is counted here.
  int32_t cssBlockDepth = 0;

  /// Stepped for every node made: a parse of a large document ends when the
  /// server running it stops.
  YRStopPoint stopPoint;

 private:
  /// Forgets everything learned about another text.
  void Attach(const std::string& text);

  // No occurrence of the needle in [from, at); `at` holds one (or is npos).
  struct Searched {
    size_t from;
    size_t at;
  };

  const std::string* text_ = nullptr;
  size_t size_ = 0;
  std::optional<YRLineStarts> lines_;  // built when a line is first asked for
  std::map<std::string, Searched> searched_;
};
