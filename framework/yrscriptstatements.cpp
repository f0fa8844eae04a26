/*
 * Builds browser statements as text, passing every id, name and value through script_literal. That
 * function runs escape_js and then also rewrites the two Unicode line separators and each "</".
 */
#include "framework/yrscriptstatements.h"

#include "foundation/yrstring.h"

namespace {
// U+2028 and U+2029 in UTF-8: line ends to a script, though not to the escapes
// of the script form.
const char kLineSeparator[] = "\xE2\x80\xA8";
const char kParagraphSeparator[] = "\xE2\x80\xA9";
}  // namespace

std::string script_literal(const std::string& text) {
  const std::string escaped = escape_js(text);
  std::string literal;
  literal.reserve(escaped.size());
  // Three bytes are compared at once so that a separator is replaced whole; the escaped text
  // "</p>" becomes "<\/p>".
  for (size_t at = 0; at < escaped.size(); ++at) {
    if (escaped.compare(at, 3, kLineSeparator) == 0) {
      literal += "\\u2028";
      // Skips the separator's second byte; the loop's ++at then steps past its third.
      at += 2;
    } else if (escaped.compare(at, 3, kParagraphSeparator) == 0) {
      literal += "\\u2029";
      at += 2;
    } else {
      literal += escaped[at];
      if (escaped[at] == '<' && at + 1 < escaped.size() && escaped[at + 1] == '/') literal += '\\';
    }
  }
  return literal;
}

namespace {
std::string element_by_id(const std::string& id) {
  return "document.getElementById(\"" + script_literal(id) + "\")";
}
}  // namespace

std::string set_attribute_statement(const std::string& id, const std::string& name,
                                    const std::string& value) {
  return element_by_id(id) + ".setAttribute(\"" + script_literal(name) + "\",\"" +
         script_literal(value) + "\");\n";
}

std::string inner_html_statement(const std::string& id, const std::string& text) {
  return element_by_id(id) + ".innerHTML=\"" + script_literal(text) + "\";\n";
}

std::string remove_element_block(const std::string& id) {
  // The block expects the element to exist and to have a parent; getElementById yields null for an
  // unknown id.
  return "{\nvar elem = " + element_by_id(id) + ";\nelem.parentElement.removeChild(elem);\n}\n";
}
