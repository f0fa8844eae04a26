/*
 * Thin wrappers choosing the attribute-value escaping and the character-reference decoding that
 * stored values use.
 */
#include "framework/yrxmlvalues.h"

#include "foundation/yrcharacterreferences.h"
#include "foundation/yrstring.h"

std::string escape_attribute_value(const std::string& value) {
  return escape_html(value, HtmlEscapes::AttributeValue);
}

std::string unescape_attribute_value(const std::string& text) {
  return read_character_references(text);
}
