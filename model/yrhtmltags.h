#pragma once
// The rows of model/yrhtmltags.def as constants: one per tag in the namespace
// yrhtmltag (yrhtmltag::div) and all of them in yrHTMLTagRows.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

/// What an element of a tag accepts as text content.
enum class YRHTMLText { NoText, Text, Verbatim };

/// One row of the tag list.
struct YRHTMLTagRow {
  const char* tag;
  int endKind;  // 0 end tag required, 1 end tag optional, 2 void
  YRHTMLText text;
  int index;  // the row's place in the list
};

namespace yrhtmltag {
enum Index {
#define YR_HTML_TAG(tag, kind, text, cls) tag##Index,
#include "model/yrhtmltags.def"
};
#define YR_HTML_TAG(tag, kind, text, cls) \
  inline constexpr YRHTMLTagRow tag{#tag, kind, YRHTMLText::text, tag##Index};
#include "model/yrhtmltags.def"
}  // namespace yrhtmltag

inline constexpr YRHTMLTagRow yrHTMLTagRows[] = {
#define YR_HTML_TAG(tag, kind, text, cls) yrhtmltag::tag,
#include "model/yrhtmltags.def"
};

inline constexpr std::size_t yrHTMLTagCount = 115;
static_assert(std::size(yrHTMLTagRows) == yrHTMLTagCount, "the page model knows 115 HTML tags");

/// The row's tag as one text shared by every element and parse node of the tag.
const std::string& YRHTMLTagName(const YRHTMLTagRow& row);
/// The row of a tag written as in the list (lower case), or null.
const YRHTMLTagRow* YRHTMLTagRowOf(std::string_view tag);
