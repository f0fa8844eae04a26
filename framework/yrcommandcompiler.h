#pragma once
// Template commands: a placeholder key that begins with "!" is compiled into
// text. The one command, linearanimation, writes the CSS of a cycling show
// of N items, each shown in its own share of the cycle:
//   !linearanimation(selector, duration, settings, N, shown, hidden, M)
// with M the width of each change in percent of the cycle.

#include <cstdint>
#include <string>

#include "foundation/yrstring.h"

class YRCommandCompiler {
 public:
  virtual ~YRCommandCompiler();

  /// CSS, "" (fewer than two items), or "/* error */\n" for anything it
  /// cannot compile. Never throws for any text.
  static std::string Compile(const std::string& command);

  /// Scans the marker, the name with its "(" and the arguments, and executes
  /// what it found; a scan that stops early executes the tokens so far.
  std::string Parse(const std::string& text);
  /// Tokens: "name(" and then the arguments as written.
  std::string Execute(const YRStringList& tokens);

 private:
  static size_t _skip_whitespace(const std::string& text, size_t at);
  static size_t _match_function_name(const std::string& text, size_t at);
  static std::string _strip_quotes(const std::string& argument);
  static bool _read_count(const std::string& argument, uint32_t& value);
  static void _write_keyframes(std::string& out, const std::string& keyword,
                               const std::string& name, uint32_t item, uint32_t count,
                               const std::string& shown, const std::string& hidden,
                               uint32_t change);
};
