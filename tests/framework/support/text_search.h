#pragma once
// Looking for pieces in printed pages.

#include <cstddef>
#include <string>

/// How often the piece occurs in the text (overlapping occurrences count).
size_t count_of(const std::string& text, const std::string& piece);
/// The piece occurs in the text.
bool holds(const std::string& text, const std::string& piece);
