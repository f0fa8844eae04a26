/*
 * Compiles one text command into CSS: Parse scans the marker, a name with its "(", and
 * comma-separated arguments into tokens, and Execute checks them and writes, for each item, a rule
 * naming its animation and two keyframe blocks, one with the webkit prefix. Every piece of output
 * goes through _write, which stops appending once the byte limit would be passed and sets
 * _overflowed; Execute then answers the error text. The static entry points make a fresh compiler
 * per call, so no state carries over between commands.
 */
#include "framework/yrcommandcompiler.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace {

const std::string kError = "/* error */\n";
const std::string kWhitespace = " \t\n";
const std::string kQuotes = "\"'";
const std::string kNameStart = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
const std::string kNameCharacters = kNameStart + "1234567890";
constexpr char kMarker = '!';
constexpr char kOpen = '(';
constexpr char kComma = ',';
constexpr char kClose = ')';
// Arguments end at the next comma or close bracket, so an argument cannot itself contain either.
const std::string kSeparators = ",)";
const std::string kLinearAnimation = "linearanimation(";
const std::string kRuleOpen = " {\n  -webkit-animation: ";
const std::string kStandard = "  animation: ";
const std::string kStopClose = "\n}\n";
const std::string kBlockClose = "}\n\n";  // of a rule and of a keyframes block

// Bounds the output: each item writes a rule and two keyframe blocks.
constexpr uint32_t kMaxItems = 10000;

// As a stream writes a double by default: six significant digits, no trailing zeros.
std::string percent_text(double value) {
  char text[32];
  // %g trims the text: 100.0 / 3 becomes "33.3333" and 25.0 becomes "25".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

YRCommandCompiler::YRCommandCompiler(size_t outputLimit) : _outputLimit(outputLimit) {}

YRCommandCompiler::~YRCommandCompiler() = default;

std::string YRCommandCompiler::Compile(const std::string& command) {
  return CompileWithin(command, kMaxCommandOutput).value_or(kError);
}

std::optional<std::string> YRCommandCompiler::CompileWithin(const std::string& command,
                                                            size_t limit) {
  try {
    YRCommandCompiler compiler(limit);
    std::string out = compiler.Parse(command);
    // Execute already answers the error text on overflow; the flag tells that case apart so
    // CompileWithin can give nothing.
    if (compiler._overflowed) return std::nullopt;
    return out;
  } catch (const std::exception&) {
    return std::nullopt;  // memory ran out even so: no exception leaves the compiler
  }
}

std::string YRCommandCompiler::Parse(const std::string& text) {
  constexpr size_t npos = std::string::npos;
  YRStringList tokens;
  // Trace for "!linearanimation(.a, 2s, infinite, 3, x, y, 5)": the marker ends at 1, the name
  // token is "linearanimation(" with its bracket, then ".a", "2s" and so on up to "5" before the
  // close, eight tokens in all. Whitespace skipping passes `at` as its own failure, so whitespace
  // is optional.
  size_t at = _match_marker(text, 0, npos);
  if (at == npos) return Execute(tokens);
  at = _skip_whitespace(text, at, at);
  const size_t nameEnd = _match_function_name(text, at, npos);
  if (nameEnd == npos) return Execute(tokens);
  tokens.push_back(text.substr(at, nameEnd - at));
  at = nameEnd;
  while (true) {
    at = _skip_whitespace(text, at, at);
    const size_t separator = _find_separator(text, at, npos);
    if (separator == npos) break;
    tokens.push_back(text.substr(at, separator - at));
    // A close bracket ends the scan; any text after it is ignored.
    if (_match_close(text, separator, npos) != npos) break;
    at = _match_comma(text, separator, npos);
  }
  return Execute(tokens);
}

std::string YRCommandCompiler::Execute(const YRStringList& tokens) {
  _overflowed = false;
  // The name token must carry its "(", as Parse stores it; tokens past the eighth are ignored.
  if (tokens.size() < 8 || tokens[0] != kLinearAnimation) return kError;
  const std::string selector = _strip_quotes(tokens[1]);
  const std::string duration = _strip_quotes(tokens[2]);
  const std::string settings = _strip_quotes(tokens[3]);
  const std::string shown = _strip_quotes(tokens[5]);
  const std::string hidden = _strip_quotes(tokens[6]);
  uint32_t count = 0;
  uint32_t change = 0;
  // The count is checked against kMaxItems before anything is written.
  if (!_read_count(tokens[4], count) || !_read_count(tokens[7], change) || count > kMaxItems) {
    return kError;
  }
  if (count < 2) return "";

  // The selector is written as given, while animation names drop a leading "." or "#": ".box"
  // gives the rule ".box0" running the animation "box0".
  const bool prefixed = !selector.empty() && (selector[0] == '.' || selector[0] == '#');
  const std::string base = prefixed ? selector.substr(1) : selector;
  std::string out;
  for (uint32_t item = 0; item < count && !_overflowed; ++item) {
    const std::string number = std::to_string(item);
    const std::string animation = base + number + " " + duration + " " + settings + ";\n";
    for (const std::string* piece : {&selector, &number, &kRuleOpen, &animation, &kStandard,
                                     &animation, &kBlockClose}) {
      _write(out, *piece);
    }
    _write_keyframes(out, "-webkit-keyframes", base + number, item, count, shown, hidden, change);
    _write_keyframes(out, "keyframes", base + number, item, count, shown, hidden, change);
  }
  return _overflowed ? kError : out;
}

size_t YRCommandCompiler::_match_marker(const std::string& text, size_t at, size_t failure) {
  return at < text.size() && text[at] == kMarker ? at + 1 : failure;
}

size_t YRCommandCompiler::_skip_whitespace(const std::string& text, size_t at, size_t failure) {
  if (at >= text.size() || kWhitespace.find(text[at]) == std::string::npos) return failure;
  const size_t next = text.find_first_not_of(kWhitespace, at);
  return next == std::string::npos ? text.size() : next;
}

size_t YRCommandCompiler::_match_function_name(const std::string& text, size_t at,
                                               size_t failure) {
  if (at >= text.size() || kNameStart.find(text[at]) == std::string::npos) return failure;
  const size_t nameEnd = text.find_first_not_of(kNameCharacters, at);
  if (nameEnd == std::string::npos || text[nameEnd] != kOpen) return failure;
  return nameEnd + 1;
}

size_t YRCommandCompiler::_find_separator(const std::string& text, size_t at, size_t failure) {
  if (at >= text.size()) return failure;
  const size_t separator = text.find_first_of(kSeparators, at);
  return separator == std::string::npos ? failure : separator;
}

size_t YRCommandCompiler::_match_comma(const std::string& text, size_t at, size_t failure) {
  return at < text.size() && text[at] == kComma ? at + 1 : failure;
}

size_t YRCommandCompiler::_match_close(const std::string& text, size_t at, size_t failure) {
  return at < text.size() && text[at] == kClose ? at + 1 : failure;
}

std::string YRCommandCompiler::_strip_quotes(const std::string& argument) {
  if (argument.empty()) return argument;
  const bool quoted = kQuotes.find(argument.front()) != std::string::npos &&
                      kQuotes.find(argument.back()) != std::string::npos;
  if (!quoted) return argument;
  return argument.size() < 2 ? "" : argument.substr(1, argument.size() - 2);
}

// Decimal digits after optional whitespace, up to the first other character;
// no sign, and no value beyond 32 bits.
bool YRCommandCompiler::_read_count(const std::string& argument, uint32_t& value) {
  size_t at = 0;
  while (at < argument.size() && std::isspace(static_cast<unsigned char>(argument[at]))) ++at;
  if (at >= argument.size() || !std::isdigit(static_cast<unsigned char>(argument[at]))) {
    return false;
  }
  uint64_t read = 0;
  for (; at < argument.size() && std::isdigit(static_cast<unsigned char>(argument[at])); ++at) {
    read = read * 10 + static_cast<uint64_t>(argument[at] - '0');
    if (read > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(read);
  return true;
}

bool YRCommandCompiler::_write(std::string& out, const std::string& piece) {
  // out never grows past the limit, so the subtraction cannot wrap; once set, the flag blocks
  // every later piece.
  if (_overflowed || piece.size() > _outputLimit - out.size()) {
    _overflowed = true;
    return false;
  }
  out += piece;
  return true;
}

// Item i is shown from P*i to P*(i+1) percent (P = 100 / count) and changes
// over `change` percent before each boundary; the first item comes back at
// the end so that the cycle closes.
void YRCommandCompiler::_write_keyframes(std::string& out, const std::string& keyword,
                                         const std::string& name, uint32_t item, uint32_t count,
                                         const std::string& shown, const std::string& hidden,
                                         uint32_t change) {
  // Example with count 4 and change 5: share is 25; item 0 stops at 0 shown, 20 shown, 25 hidden,
  // 95 hidden, 100 shown; item 1 at 0 and 20 hidden, 25 and 45 shown, 50 and 100 hidden; the last
  // item, 3, at 0 and 70 hidden, 75 and 95 shown, 100 hidden.
  const double share = 100.0 / count;
  const double from = share * item;
  const double to = share * (item + 1);
  std::vector<std::pair<double, const std::string*>> stops;
  if (item == 0) {
    stops = {{0, &shown}, {share - change, &shown}, {share, &hidden},
             {100.0 - change, &hidden}, {100, &shown}};
  } else if (item + 1 < count) {
    stops = {{0, &hidden},        {from - change, &hidden}, {from, &shown},
             {to - change, &shown}, {to, &hidden},           {100, &hidden}};
  } else {
    stops = {{0, &hidden}, {from - change, &hidden}, {from, &shown},
             {100.0 - change, &shown}, {100, &hidden}};
  }
  _write(out, "@" + keyword + " " + name + " {\n");
  for (const auto& [percent, declarations] : stops) {
    // Each stop writes the percent, then the declarations text as given, then the closing brace.
    _write(out, percent_text(percent) + "% {\n  ");
    _write(out, *declarations);
    _write(out, kStopClose);
  }
  _write(out, kBlockClose);
}
