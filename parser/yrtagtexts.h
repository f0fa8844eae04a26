#pragma once
// What the tag parser notes on a markup parse node: the lower-cased tag
// name, the text of the last tag seen, and a warning about a tag it
// repaired. A page has such a node for nearly every tag and a warning for
// many (each list item or paragraph left open), so texts of tags of the
// HTML tag list are shared, and a warning is kept as its parts and written
// out when it is read.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/yrnodetext.h"

/// A warning of the tag parser: `what`, the tag it is about with the line of
/// that tag, and, when there is one, " vs " and the tag met instead with its
/// line.
struct YRTagWarning {
  const char* what = nullptr;  // a constant text; null: no warning
  YRNodeText tag;
  YRNodeText versus;  // empty: no tag met instead
  uint32_t line = 0;
  uint32_t versusLine = 0;

  /// The warning in HTML form, each tag escaped and each line an
  /// "aroundline" anchor, ending with a line feed; empty for none.
  std::string Text() const;
};

struct YRTagTexts {
  YRNodeText tagname;
  YRNodeText tagtext;
  YRTagWarning warning;
};

/// Shares the text when it is a tag of the HTML tag list, "/" and such a
/// tag, or "Error"; copies it otherwise.
void set_tag_text(YRNodeText& field, std::string text);
/// The one shared record of these two texts and no warning, or null when
/// they are not both texts that set_tag_text shares (or empty), or both empty.
const YRTagTexts* shared_tag_texts(std::string_view tagname, std::string_view tagtext);
