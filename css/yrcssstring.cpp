/*
 * Finds where a quoted CSS string ends, skipping each backslash-escaped byte.
 */
#include "css/yrcssstring.h"

size_t css_string_end(std::string_view text, size_t open) {
  const char quote = text[open];
  for (size_t at = open + 1; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == quote) {
      return at + 1;
    }
  }
  return std::string_view::npos;
}
