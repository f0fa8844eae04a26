#pragma once
// One CSS declaration together with the value grammar of its property.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "css/yrcsselement.h"

class YRCSSInspector;

/// Kind codes of grammar words. Only the keyword code is odd; the others
/// combine 2 number, 4 length, 8 percent, 16 time and 512 "one to four".
constexpr uint32_t YR_CSS_KIND_KEYWORD = 1;
constexpr uint32_t YR_CSS_KIND_NUMBER = 2;
constexpr uint32_t YR_CSS_KIND_LENGTH = 6;
constexpr uint32_t YR_CSS_KIND_PERCENT = 10;
constexpr uint32_t YR_CSS_KIND_TIME = 18;
constexpr uint32_t YR_CSS_KIND_COLOR = 32;
constexpr uint32_t YR_CSS_KIND_STRING = 64;
constexpr uint32_t YR_CSS_KIND_PROPERTY = 128;
constexpr uint32_t YR_CSS_KIND_NAME = 256;
constexpr uint32_t YR_CSS_KIND_LENGTHS_1_4 = 516;
constexpr uint32_t YR_CSS_KIND_PERCENTS_1_4 = 520;
constexpr uint32_t YR_CSS_KIND_URL = 1024;
constexpr uint32_t YR_CSS_KIND_PROPERTY_NAME = 2048;
constexpr uint32_t YR_CSS_KIND_COMPOSITE = 4096;
constexpr uint32_t YR_CSS_KIND_TIMING_FUNCTION = 8192;
constexpr uint32_t YR_CSS_KIND_FONT_LIST = 16384;

/// A declaration (name and value) with the keywords, kind codes and composite
/// derived from its grammar. Made by the inspector's table, or bare (no
/// inspector, empty grammar) by the CSS parser.
class YRCSSBaseclassProperty : public YRCSSElement {
 public:
  /// A grammar is a list of alternatives, each followed by "|"; a grammar
  /// without "|" becomes the value as it is.
  YRCSSBaseclassProperty(const YRCSSInspector* inspector, std::string name, std::string grammar);
  ~YRCSSBaseclassProperty() override;

  /// Writes "  name:value;" without a line end.
  void Print(std::ostream& out) override;
  void SetValue(const std::string& text) override;
  void AppendValue(std::string_view text) override;

  const std::string& GetName() const { return name; }
  std::string GetValue() const { return value; }
  const std::string& GetGrammar() const { return grammar; }
  const std::set<std::string>& GetKeywords() const { return keywords; }
  const std::vector<uint32_t>& GetKinds() const { return kinds; }
  const std::string& GetComposite() const { return composite; }

  /// The kind code of one grammar word; property names (other than the four
  /// sides) are told from keywords through the inspector.
  uint32_t ClassifyGrammarWord(const std::string& word) const;

  /// Normalises the caller's value in place (comments, "!important", outer
  /// blanks removed), whatever the answer, and tells whether it fits the grammar.
  bool CheckValue(std::string& text) const;
  /// A number followed by exactly one unit of the set; a bare number only when
  /// the set is empty. Failed or out-of-range conversions reject.
  bool CheckNumberWithUnit(const std::string& token, const std::set<std::string>& units) const;

 private:
  bool _check_one_token(const std::string& token) const;
  bool _check_several_tokens(const std::string& text) const;
  bool _check_composite(const std::string& text) const;
  bool _check_part(const std::string& partName, const std::string& token) const;
  bool _check_color(const std::string& token) const;
  bool _check_timing_function(const std::string& token) const;

  const YRCSSInspector* inspector;
  std::string name;
  std::string grammar;
  std::string value;
  std::set<std::string> keywords;
  std::vector<uint32_t> kinds;
  std::string composite;
};
