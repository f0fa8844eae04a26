#pragma once
// The rows of model/yrhtmltags.def as constants: one per tag in the namespace
// yrhtmltag (yrhtmltag::div) and all of them in yrHTMLTagRows.

#include <cstddef>
#include <iterator>

/// What an element of a tag accepts as text content.
enum class YRHTMLText { NoText, Text, Verbatim };

/// One row of the tag list.
struct YRHTMLTagRow {
  const char* tag;
  int endKind;  // 0 end tag required, 1 end tag optional, 2 void
  YRHTMLText text;
};

namespace yrhtmltag {
#define YR_HTML_TAG(tag, kind, text, cls) \
  inline constexpr YRHTMLTagRow tag{#tag, kind, YRHTMLText::text};
#include "model/yrhtmltags.def"
}  // namespace yrhtmltag

inline constexpr YRHTMLTagRow yrHTMLTagRows[] = {
#define YR_HTML_TAG(tag, kind, text, cls) yrhtmltag::tag,
#include "model/yrhtmltags.def"
};

inline constexpr std::size_t yrHTMLTagCount = 115;
static_assert(std::size(yrHTMLTagRows) == yrHTMLTagCount, "the page model knows 115 HTML tags");
