#include "css/yrcssvaluecheck.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "css/yrcssinspector.h"
#include "css/yrcssproperty.h"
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

/// For "prefix( ... )" forms: the arguments between the prefix and the closing
/// ")", which must be the first character outside `allowed` and the last one.
bool function_arguments(const std::string& token, const std::string& prefix,
                        const std::string& allowed, YRStringList& arguments) {
  const std::string::size_type close = token.find_first_not_of(allowed, prefix.size());
  if (close == std::string::npos || close != token.size() - 1 || token[close] != ')') return false;
  arguments = split_string(token.substr(prefix.size(), close - prefix.size()), ",");
  return true;
}

std::size_t count_pieces(const std::string& text, const std::string& delimiter) {
  return split_string(text, delimiter).size();
}

}  // namespace

std::string remove_comments(std::string text) {
  std::string::size_type open = text.find("/*");
  while (open != std::string::npos) {
    const std::string::size_type close = text.find("*/", open + 2);
    if (close == std::string::npos) break;
    text.erase(open, close + 2 - open);
    open = text.find("/*", open);
  }
  return text;
}

std::string remove_important(std::string text) {
  static const std::string important = "!important";
  std::string::size_type at = text.find(important);
  while (at != std::string::npos) {
    text.erase(at, important.size());
    at = text.find(important, at);
  }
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
  double number = 0.0;
  std::size_t consumed = 0;
  if (!convert_double(token, number, consumed)) return false;
  if (units.empty() && consumed == token.size()) return true;
  return units.count(token.substr(consumed)) > 0;
}

bool YRCSSBaseclassProperty::CheckValue(std::string& text) const {
  text = remove_comments(text);
  text = remove_important(text);
  text = trim_left(text, kBlank);
  text = trim_right(text, kBlank);
  if (text.empty()) return false;

  const YRStringList tokens = split_string(text, kBlank);
  if (tokens.size() <= 1) return _check_one_token(text);
  return _check_several_tokens(text, tokens);
}

bool YRCSSBaseclassProperty::_check_one_token(const std::string& token) const {
  static const std::set<std::string> noUnit;
  if (keywords.count(token) > 0) return true;
  for (const uint32_t kind : kinds) {
    bool accepted = false;
    switch (kind) {
      case YR_CSS_KIND_NUMBER:
        accepted = CheckNumberWithUnit(token, noUnit);
        break;
      case YR_CSS_KIND_LENGTH:
        accepted = CheckNumberWithUnit(token, noUnit) || CheckNumberWithUnit(token, cssLengthUnits());
        break;
      case YR_CSS_KIND_PERCENT:
        accepted = CheckNumberWithUnit(token, noUnit) || CheckNumberWithUnit(token, cssPercentUnit());
        break;
      case YR_CSS_KIND_TIME:
        accepted = CheckNumberWithUnit(token, cssTimeUnits());
        break;
      case YR_CSS_KIND_COLOR:
        accepted = _check_color(token);
        break;
      case YR_CSS_KIND_URL:
        accepted = starts_with(token, "url(") && token.find(')') == token.size() - 1;
        break;
      case YR_CSS_KIND_TIMING_FUNCTION:
        accepted = _check_timing_function(token);
        break;
      case YR_CSS_KIND_FONT_LIST:
        accepted = count_pieces(token, ",") == 1;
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
    if (!function_arguments(token, "rgb(", " ,0123456789", arguments) || arguments.size() != 3)
      return false;
    for (const auto& argument : arguments)
      if (!is_color_channel(argument)) return false;
    return true;
  }
  if (starts_with(token, "rgba(")) {
    if (!function_arguments(token, "rgba(", " ,0123456789.", arguments) || arguments.size() != 4)
      return false;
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
  if (!function_arguments(token, "cubic-bezier(", " ,.0123456789", arguments) || arguments.size() != 4)
    return false;
  for (const auto& argument : arguments) {
    double number = 0.0;
    if (!is_double(argument, number)) return false;
  }
  return true;
}

bool YRCSSBaseclassProperty::_check_several_tokens(const std::string& text,
                                                   const YRStringList& tokens) const {
  if (kinds.empty()) return false;
  static const std::set<std::string> noUnit;
  auto all_tokens = [&](const std::set<std::string>& units) {
    if (tokens.size() > 4) return false;
    for (const auto& token : tokens)
      if (!CheckNumberWithUnit(token, noUnit) && !CheckNumberWithUnit(token, units)) return false;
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
        accepted = count_pieces(text, ",") == tokens.size();
        break;
      default:
        break;
    }
  }
  if (!accepted && hasComposite && !composite.empty()) return _check_composite(tokens);
  return accepted;
}

bool YRCSSBaseclassProperty::_check_composite(const YRStringList& tokens) const {
  const YRStringList positions = split_string(composite, kBlank);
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
  const std::unique_ptr<YRCSSBaseclassProperty> part = inspector->CreatePropertyOrHelper(partName);
  if (!part) return false;
  std::string partValue = token;
  return part->CheckValue(partValue);
}
