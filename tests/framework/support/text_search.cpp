/*
 * Counts and finds substrings in printed pages; count_of restarts each search one character past
 * the last hit, so overlapping hits count.
 */
#include "framework/support/text_search.h"

size_t count_of(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

bool holds(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}
