/*
 * Extracts the document text from an analysis area's listing. listed_text takes the part from the
 * "<hr/>" after "<pre" up to "</pre>" and drops every tag. number_end then strips each line's
 * number prefix, and character references are read last.
 */
#include "checker/support/listed_text.h"

#include "foundation/yrcharacterreferences.h"

namespace {

// The line numbers written before each line: "001&nbsp;|&nbsp;".
size_t number_end(const std::string& text, size_t lineStart) {
  const size_t digitsEnd = text.find_first_not_of("0123456789", lineStart);
  const std::string separator = "&nbsp;|&nbsp;";
  // A line with no leading digits, or with digits but no separator, is kept whole; for
  // "012&nbsp;|&nbsp;x" the result is the index of 'x'.
  if (digitsEnd == lineStart || text.compare(digitsEnd, separator.size(), separator) != 0) {
    return lineStart;
  }
  return digitsEnd + separator.size();
}

}  // namespace

std::string listed_text(const std::string& area) {
  const size_t pre = area.find("<pre");
  const size_t begin = area.find("<hr/>", pre);
  const size_t end = area.find("</pre>", begin);
  if (pre == std::string::npos || begin == std::string::npos || end == std::string::npos) return "";
  // Document bytes are escaped in the listing, so every "<" opens markup.
  std::string text;
  for (size_t at = begin; at < end; ++at) {
    if (area[at] == '<') {
      // This jumps to the tag's '>', and the loop's increment steps past it.
      at = area.find('>', at);
    } else {
      text += area[at];
    }
  }
  std::string lines;
  for (size_t lineStart = 0; lineStart < text.size();) {
    size_t lineEnd = text.find('\n', lineStart);
    // Each line keeps its '\n'; only the last line may lack one.
    lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    const size_t from = number_end(text, lineStart);
    lines.append(text, from, lineEnd - from);
    lineStart = lineEnd;
  }
  return read_character_references(lines);
}
