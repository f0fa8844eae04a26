#include "css/yrcssvaluecheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "css/yrcssinspector.h"
#include "css/yrcssproperty.h"
#include "css/yrcssstring.h"
#include "foundation/yrstring.h"

// Every conversion resets errno first and treats "nothing converted" and
// "out of range" as a rejection, so no value text can make the check throw.

namespace {

const std::string kBlank = " ";

/// strtod over the whole leading number; false when nothing converts or the
/// number is out of range. `consumed` counts leading white space too.
bool convert_double(const std::string& text, double& number, std::size_t& consumed) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  number = std::strtod(begin, &end);
  if (end == begin || errno == ERANGE) return false;
  consumed = static_cast<std::size_t>(end - begin);
  return true;
}

/// The rest of the token after its leading number ("" for a bare number);
/// false when no number converts (see convert_double).
bool number_unit(const std::string& token, std::string_view& unit) {
  double number = 0.0;
  std::size_t consumed = 0;
  if (!convert_double(token, number, consumed)) return false;
  unit = std::string_view(token).substr(consumed);
  return true;
}

/// The leading number of one token, converted once by the first kind that
/// asks: a token may be tried as a number, a length and a percentage.
class TokenNumber {
 public:
  explicit TokenNumber(const std::string& token) : _token(token) {}

  /// A number and nothing after it.
  bool Bare() { return _converts() && _unit.empty(); }
  /// A number followed by one unit of the set or, when `bareToo`, by nothing.
  bool WithUnit(const std::set<std::string>& units, bool bareToo) {
    if (!_converts()) return false;
    return _unit.empty() ? bareToo : units.count(std::string(_unit)) > 0;
  }

 private:
  bool _converts() {
    if (!_read) {
      _read = true;
      _isNumber = number_unit(_token, _unit);
    }
    return _isNumber;
  }

  const std::string& _token;
  bool _read = false;
  bool _isNumber = false;
  std::string_view _unit;
};

/// A base-10 integer from 0 to 255 at the start of the piece (rest ignored).
bool is_color_channel(const std::string& piece) {
  const char* begin = piece.c_str();
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(begin, &end, 10);
  return end != begin && errno != ERANGE && number >= 0 && number <= 255;
}

/// A double at the start of the piece (rest ignored).
bool is_double(const std::string& piece, double& number) {
  std::size_t consumed = 0;
  return convert_double(piece, number, consumed);
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

/// How many pieces split_string would give: it drops only an empty last piece.
/// Counted, not split, so a value of millions of pieces costs no memory.
std::size_t count_pieces(const std::string& text, char delimiter) {
  const std::size_t pieces = std::count(text.begin(), text.end(), delimiter) + 1;
  return text.empty() || text.back() == delimiter ? pieces - 1 : pieces;
}

/// "url(...)" as one call: its ")" is the last byte. A quoted address may
/// hold a ")" of its own, so the call's is sought after its closing quote.
bool is_url(const std::string& token) {
  if (!starts_with(token, "url(")) return false;
  std::size_t from = 4;
  if (from < token.size() && (token[from] == '"' || token[from] == '\'')) {
    const std::size_t end = css_string_end(token, from);
    if (end != std::string::npos) from = end;
  }
  return token.find(')', from) == token.size() - 1;
}

/// For "prefix( ... )" forms with `count` arguments: the arguments between the
/// prefix and the closing ")", which must be the first character outside
/// `allowed` and the last one.
bool function_arguments(const std::string& token, const std::string& prefix,
                        const std::string& allowed, std::size_t count, YRStringList& arguments) {
  const std::string::size_type close = token.find_first_not_of(allowed, prefix.size());
  if (close == std::string::npos || close != token.size() - 1 || token[close] != ')') return false;
  const std::string inside = token.substr(prefix.size(), close - prefix.size());
  if (count_pieces(inside, ',') != count) return false;
  arguments = split_string(inside, ",");
  return true;
}

/// The first `limit` blank-separated tokens of a normalised value; the checks
/// look at no more than that many.
YRStringList first_tokens(const std::string& text, std::size_t limit) {
  YRStringList tokens;
  std::string::size_type from = 0;
  while (tokens.size() < limit && from < text.size()) {
    std::string::size_type blank = text.find(' ', from);
    if (blank == std::string::npos) blank = text.size();
    tokens.push_back(text.substr(from, blank - from));
    from = blank + 1;
  }
  return tokens;
}

// Both removals move what they keep in one pass over the text: erasing inside
// the search loop moved the rest of the text once per match (2 s for a 1.5 MiB
// value). A search resumes where the removed piece ended and reads only bytes
// not yet moved, so pieces that only meet once their neighbour is gone are
// kept, as before. Done in place: a value keeps its buffer.

/// Removes the pieces `find_piece(text, from)` gives as {begin, end} until it
/// gives npos as begin.
template <typename FindPiece>
void erase_pieces(std::string& text, FindPiece find_piece) {
  std::size_t kept = 0;  // the text kept so far ends here
  std::size_t from = 0;  // the next search starts here
  for (;;) {
    const auto [begin, end] = find_piece(text, from);
    if (begin == std::string::npos) break;
    std::copy(text.begin() + from, text.begin() + begin, text.begin() + kept);
    kept += begin - from;
    from = end;
  }
  if (from == 0) return;  // nothing removed
  std::copy(text.begin() + from, text.end(), text.begin() + kept);
  text.resize(kept + (text.size() - from));
}

using Piece = std::pair<std::size_t, std::size_t>;

void strip_comments(std::string& text) {
  erase_pieces(text, [](const std::string& in, std::size_t from) {
    const std::size_t open = in.find("/*", from);
    const std::size_t close = open == std::string::npos ? open : in.find("*/", open + 2);
    // An unterminated comment and everything after it stay.
    return close == std::string::npos ? Piece{std::string::npos, 0} : Piece{open, close + 2};
  });
}

void strip_important(std::string& text) {
  constexpr std::string_view important = "!important";
  erase_pieces(text, [important](const std::string& in, std::size_t from) {
    const std::size_t at = in.find(important, from);
    return at == std::string::npos ? Piece{at, 0} : Piece{at, at + important.size()};
  });
}

}  // namespace

std::string remove_comments(std::string text) {
  strip_comments(text);
  return text;
}

std::string remove_important(std::string text) {
  strip_important(text);
  return text;
}

const std::set<std::string>& cssLengthUnits() {
  static const std::set<std::string> units = {"cm", "mm", "in", "pt", "pc", "em", "ex",
                                              "ch", "rem", "vw", "vh", "vmin", "vmax", "px"};
  return units;
}

const std::set<std::string>& cssPercentUnit() {
  static const std::set<std::string> units = {"%"};
  return units;
}

const std::set<std::string>& cssTimeUnits() {
  static const std::set<std::string> units = {"ms", "s"};
  return units;
}

bool YRCSSBaseclassProperty::CheckNumberWithUnit(const std::string& token,
                                                 const std::set<std::string>& units) const {
  std::string_view unit;
  if (!number_unit(token, unit)) return false;
  if (units.empty() && unit.empty()) return true;
  return units.count(std::string(unit)) > 0;
}

bool YRCSSBaseclassProperty::CheckValue(std::string& text) const {
  strip_comments(text);
  strip_important(text);
  const std::string::size_type last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    text.clear();
    return false;
  }
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(' '));

  // Most values are one token: they are not counted through.
  if (text.find(' ') == std::string::npos) return _check_one_token(text);
  return _check_several_tokens(text);
}

bool YRCSSBaseclassProperty::_check_one_token(const std::string& token) const {
  if (keywords.count(token) > 0) return true;
  TokenNumber number(token);
  for (const uint32_t kind : kinds) {
    bool accepted = false;
    switch (kind) {
      case YR_CSS_KIND_NUMBER:
        accepted = number.Bare();
        break;
      case YR_CSS_KIND_LENGTH:
        accepted = number.WithUnit(cssLengthUnits(), true);
        break;
      case YR_CSS_KIND_PERCENT:
        accepted = number.WithUnit(cssPercentUnit(), true);
        break;
      case YR_CSS_KIND_TIME:
        accepted = number.WithUnit(cssTimeUnits(), false);
        break;
      case YR_CSS_KIND_COLOR:
        accepted = _check_color(token);
        break;
      case YR_CSS_KIND_URL:
        accepted = is_url(token);
        break;
      case YR_CSS_KIND_TIMING_FUNCTION:
        accepted = _check_timing_function(token);
        break;
      case YR_CSS_KIND_FONT_LIST:
        accepted = count_pieces(token, ',') == 1;
        break;
      default:  // string, property, name, the "1-4" kinds, property names, composite
        break;
    }
    if (accepted) return true;
  }
  return false;
}

bool YRCSSBaseclassProperty::_check_color(const std::string& token) const {
  YRStringList arguments;
  if (starts_with(token, "#")) {
    return token.find_first_not_of("#0123456789abcdefABCDEF") == std::string::npos;
  }
  if (starts_with(token, "rgb(")) {
    if (!function_arguments(token, "rgb(", " ,0123456789", 3, arguments)) return false;
    for (const auto& argument : arguments)
      if (!is_color_channel(argument)) return false;
    return true;
  }
  if (starts_with(token, "rgba(")) {
    if (!function_arguments(token, "rgba(", " ,0123456789.", 4, arguments)) return false;
    for (std::size_t i = 0; i < 3; ++i)
      if (!is_color_channel(arguments[i])) return false;
    double alpha = 0.0;
    return is_double(arguments[3], alpha) && alpha >= 0.0 && alpha <= 1.0;
  }
  return cssColorNames().count(to_lower(token)) > 0;
}

bool YRCSSBaseclassProperty::_check_timing_function(const std::string& token) const {
  YRStringList arguments;
  if (!starts_with(token, "cubic-bezier(")) return false;
  if (!function_arguments(token, "cubic-bezier(", " ,.0123456789", 4, arguments)) return false;
  for (const auto& argument : arguments) {
    double number = 0.0;
    if (!is_double(argument, number)) return false;
  }
  return true;
}

bool YRCSSBaseclassProperty::_check_several_tokens(const std::string& text) const {
  if (kinds.empty()) return false;
  // Counted for the kinds that ask: the others do not read a long value
  // through. The value has two tokens at least, so 0 is "not yet counted".
  std::size_t tokenCount = 0;
  auto token_count = [&] {
    if (tokenCount == 0) tokenCount = count_pieces(text, ' ');
    return tokenCount;
  };
  auto all_tokens = [&](const std::set<std::string>& units) {
    if (token_count() > 4) return false;
    for (const auto& token : first_tokens(text, token_count()))
      if (!TokenNumber(token).WithUnit(units, true)) return false;
    return true;
  };
  bool accepted = false;
  bool hasComposite = false;
  for (const uint32_t kind : kinds) {
    switch (kind) {
      case YR_CSS_KIND_LENGTHS_1_4:
        if (all_tokens(cssLengthUnits())) return true;
        accepted = false;
        break;
      case YR_CSS_KIND_PERCENTS_1_4:
        if (all_tokens(cssPercentUnit())) return true;
        accepted = false;
        break;
      case YR_CSS_KIND_COMPOSITE:
        hasComposite = true;
        break;
      case YR_CSS_KIND_FONT_LIST:
        accepted = count_pieces(text, ',') == token_count();
        break;
      default:
        break;
    }
  }
  if (!accepted && hasComposite && !composite.empty()) return _check_composite(text);
  return accepted;
}

bool YRCSSBaseclassProperty::_check_composite(const std::string& text) const {
  const YRStringList positions = split_string(composite, kBlank);
  // Tokens beyond the last position are not checked.
  const YRStringList tokens = first_tokens(text, positions.size());
  // Every position that has a token is checked, even after a failure.
  bool result = true;
  for (std::size_t i = 0; i < positions.size() && i < tokens.size(); ++i) {
    const std::string& position = positions[i];
    const std::string& token = tokens[i];
    const std::string::size_type positionSlash = position.find('/');
    if (positionSlash == std::string::npos) {
      const bool ok = _check_part(position, token);
      result = result && ok;
      continue;
    }
    const std::string left = position.substr(0, positionSlash);
    const std::string::size_type tokenSlash = token.find('/');
    if (tokenSlash == std::string::npos) {
      const bool ok = _check_part(left, token);
      result = result && ok;
      continue;
    }
    const bool leftOk = _check_part(left, token.substr(0, tokenSlash));
    const bool rightOk = _check_part(position.substr(positionSlash + 1), token.substr(tokenSlash + 1));
    result = result && leftOk && rightOk;
  }
  return result;
}

bool YRCSSBaseclassProperty::_check_part(const std::string& partName, const std::string& token) const {
  if (inspector == nullptr) return false;
  const YRCSSBaseclassProperty* part = inspector->Checker(partName, true);
  if (part == nullptr) return false;
  std::string partValue = token;
  return part->CheckValue(partValue);
}
