#pragma once
// Template commands: a placeholder key that begins with "!" is compiled into
// text. The one command, linearanimation, writes the CSS of a cycling show
// of N items, each shown in its own share of the cycle:
//   !linearanimation(selector, duration, settings, N, shown, hidden, M)
// with M the width of each change in percent of the cycle.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/yrstring.h"

/// What one command writes at most: 10,000 items of short arguments fit.
constexpr size_t kMaxCommandOutput = size_t{16} << 20;

class YRCommandCompiler {
 public:
  /// A compiler whose output stays within `outputLimit` bytes.
  explicit YRCommandCompiler(size_t outputLimit = kMaxCommandOutput);
  virtual ~YRCommandCompiler();

  /// CSS, "" (fewer than two items), or "/* error */\n" for anything it
  /// cannot compile, an output beyond kMaxCommandOutput included. Never throws.
  static std::string Compile(const std::string& command);
  /// As Compile, but nothing when the output would pass `limit` bytes; no
  /// more than that is built.
  static std::optional<std::string> CompileWithin(const std::string& command, size_t limit);

  /// Scans the marker, the name with its "(" and the arguments, and executes
  /// what it found; a scan that stops early executes the tokens so far.
  std::string Parse(const std::string& text);
  /// Tokens: "name(" and then the arguments as written.
  std::string Execute(const YRStringList& tokens);

 private:
  // Scanning steps: the position after what they match, or `failure`.
  static size_t _match_marker(const std::string& text, size_t at, size_t failure);
  /// One or more whitespace characters.
  static size_t _skip_whitespace(const std::string& text, size_t at, size_t failure);
  /// A name and the "(" directly after it.
  static size_t _match_function_name(const std::string& text, size_t at, size_t failure);
  /// The position of the next "," or ")" at or after `at` (not after it).
  static size_t _find_separator(const std::string& text, size_t at, size_t failure);
  static size_t _match_comma(const std::string& text, size_t at, size_t failure);
  static size_t _match_close(const std::string& text, size_t at, size_t failure);

  static std::string _strip_quotes(const std::string& argument);
  static bool _read_count(const std::string& argument, uint32_t& value);
  /// Appends the piece unless the output would pass the limit; false then,
  /// and from then on.
  bool _write(std::string& out, const std::string& piece);
  void _write_keyframes(std::string& out, const std::string& keyword, const std::string& name,
                        uint32_t item, uint32_t count, const std::string& shown,
                        const std::string& hidden, uint32_t change);

  const size_t _outputLimit;
  bool _overflowed = false;
};
