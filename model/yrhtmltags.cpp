/*
 * Maps tag rows to one shared name string each, and tag texts back to their rows. The names are
 * built once, indexed by each row's index field, and lookup is a binary search.
 */
#include "model/yrhtmltags.h"

#include <algorithm>
#include <array>

const std::string& YRHTMLTagName(const YRHTMLTagRow& row) {
  // Built on the first call; each tag is stored at its row's index, so the same string object is
  // returned every time.
  static const std::array<std::string, yrHTMLTagCount> names = [] {
    std::array<std::string, yrHTMLTagCount> made;
    for (const YRHTMLTagRow& each : yrHTMLTagRows) made[each.index] = each.tag;
    return made;
  }();
  return names[row.index];
}

const YRHTMLTagRow* YRHTMLTagRowOf(std::string_view tag) {
  // The rows are in byte order of their tags.
  const YRHTMLTagRow* end = std::end(yrHTMLTagRows);
  const YRHTMLTagRow* found = std::lower_bound(
      std::begin(yrHTMLTagRows), end, tag,
      [](const YRHTMLTagRow& row, std::string_view wanted) { return row.tag < wanted; });
  // Only an exact byte match counts, so "DIV" gives null.
  return found != end && found->tag == tag ? found : nullptr;
}
