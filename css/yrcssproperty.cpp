/*
 * Turns a property's grammar into what the value checks read. The constructor splits the grammar
 * at each "|" and passes every word to ClassifyGrammarWord. Keywords go into a set, and every
 * other kind code goes into a list. For property names the classification asks the inspector's
 * HasProperty, so the inspector must hold every name before these objects are built.
 */
#include "css/yrcssproperty.h"

#include <utility>

#include "css/yrcssinspector.h"

YRCSSBaseclassProperty::YRCSSBaseclassProperty(const YRCSSInspector* owner,
                                               std::string propertyName,
                                               std::string propertyGrammar)
    : inspector(owner), name(std::move(propertyName)), grammar(std::move(propertyGrammar)) {
  std::string::size_type bar = grammar.find('|');
  // With no "|", the grammar, empty for a bare parser object, becomes the value.
  if (bar == std::string::npos) {
    value = grammar;
    return;
  }
  std::string::size_type start = 0;
  while (bar != std::string::npos) {
    const std::string word = grammar.substr(start, bar - start);
    start = bar + 1;
    // For "auto|length|%|inherit|", keywords become {auto, inherit}, kinds become {6, 10}, and the
    // value becomes "initial".
    const uint32_t kind = ClassifyGrammarWord(word);
    // Only the keyword code is odd, so this bit test selects keywords alone.
    if ((kind & YR_CSS_KIND_KEYWORD) != 0) {
      keywords.insert(word);
    } else {
      // Each composite word overwrites the last, so only the final one is kept, though each one
      // adds its code to the kinds.
      if (kind == YR_CSS_KIND_COMPOSITE) composite = word;
      kinds.push_back(kind);
    }
    bar = grammar.find('|', start);
  }
  // Text after the last "|" is deliberately ignored.
  value = "initial";
}

YRCSSBaseclassProperty::~YRCSSBaseclassProperty() = default;

uint32_t YRCSSBaseclassProperty::ClassifyGrammarWord(const std::string& word) const {
  // The order matters: the two "1-4" words hold a blank but are no composite,
  // and the four sides are keywords although they are property names.
  if (word == "left" || word == "top" || word == "right" || word == "bottom") return YR_CSS_KIND_KEYWORD;
  if (word == "number") return YR_CSS_KIND_NUMBER;
  if (word == "url") return YR_CSS_KIND_URL;
  if (word == "cubic-bezier(n,n,n,n)") return YR_CSS_KIND_TIMING_FUNCTION;
  if (word == "length") return YR_CSS_KIND_LENGTH;
  if (word == "color") return YR_CSS_KIND_COLOR;
  if (word == "string") return YR_CSS_KIND_STRING;
  if (word == "time") return YR_CSS_KIND_TIME;
  if (word == "property") return YR_CSS_KIND_PROPERTY;
  if (word == "name") return YR_CSS_KIND_NAME;
  if (word == "%") return YR_CSS_KIND_PERCENT;
  if (word == "1-4 length") return YR_CSS_KIND_LENGTHS_1_4;
  if (word == "1-4 %") return YR_CSS_KIND_PERCENTS_1_4;
  if (word == "font") return YR_CSS_KIND_FONT_LIST;
  if (word.find(' ') != std::string::npos) return YR_CSS_KIND_COMPOSITE;
  // Without an inspector, any word that is not listed above counts as a keyword.
  if (inspector == nullptr) return YR_CSS_KIND_KEYWORD;
  if (inspector->HasProperty(word)) return YR_CSS_KIND_PROPERTY_NAME;
  return YR_CSS_KIND_KEYWORD;
}

// For a property color with value red, this writes "  color:red;".
void YRCSSBaseclassProperty::Print(std::ostream& out) { out << "  " << name << ":" << value << ";"; }

void YRCSSBaseclassProperty::SetValue(const std::string& text) { value = text; }

// The text is appended with no separator.
void YRCSSBaseclassProperty::AppendValue(std::string_view text) { value += text; }
