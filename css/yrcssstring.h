#pragma once
// Strings of CSS text ('...' or "..."), where a backslash escapes the byte
// after it, a quote too.

#include <cstddef>
#include <string_view>

/// One past the quote that closes the string opened by the quote at `open`;
/// npos when none closes it.
size_t css_string_end(std::string_view text, size_t open);
