/*
 * Answers line numbers and needle positions for the text being parsed from what earlier calls
 * learned. Each call first attaches the text, which forgets both when the text's address or size
 * has changed; the line table is built on the first line asked for.
 */
#include "parser/yrparsestate.h"

#include <algorithm>
#include <cstring>

YRLineStarts::YRLineStarts(const std::string& text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const auto next = [end](const char* from, char byte) {
    const void* found = std::memchr(from, byte, static_cast<size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
  };
  // The line feeds and the carriage returns, merged in text order.
  const char* feed = next(begin, '\n');
  const char* carriageReturn = next(begin, '\r');
  while (feed != end || carriageReturn != end) {
    if (feed < carriageReturn) {
      lineEnds_.push_back(static_cast<uint32_t>(feed - begin));
      feed = next(feed + 1, '\n');
    } else {
      // A CR before a LF ends no line of its own: the LF ends the line.
      if (carriageReturn + 1 == end || carriageReturn[1] != '\n') {
        lineEnds_.push_back(static_cast<uint32_t>(carriageReturn - begin));
      }
      carriageReturn = next(carriageReturn + 1, '\r');
    }
  }
}

uint32_t YRLineStarts::LineOf(uint32_t position) {
  // Every line end before `low` lies before the position.
  size_t low = lastEndsBefore_;
  // A position before the last answer's start restarts the search from the first line end.
  if (low > 0 && lineEnds_[low - 1] >= position) low = 0;
  size_t high = low;
  // Gallops forward with doubling steps (from index 5 it checks 5, 7, 10, 15) until an end at or
  // past the position bounds the binary search.
  for (size_t step = 1; high < lineEnds_.size() && lineEnds_[high] < position; step *= 2) {
    low = high + 1;
    high = low + step;
  }
  high = std::min(high, lineEnds_.size());
  const auto before = std::lower_bound(lineEnds_.begin() + low, lineEnds_.begin() + high, position);
  lastEndsBefore_ = static_cast<size_t>(before - lineEnds_.begin());
  return 1 + static_cast<uint32_t>(lastEndsBefore_);
}

void YRParseState::Attach(const std::string& text) {
  if (text_ == &text && size_ == text.size()) return;
  text_ = &text;
  size_ = text.size();
  lines_.reset();
  searched_.clear();
}

uint32_t YRParseState::LineOf(const std::string& text, uint32_t position) {
  Attach(text);
  if (!lines_) lines_.emplace(text);
  return lines_->LineOf(position);
}

size_t YRParseState::FindFrom(const std::string& text, const std::string& needle, size_t from) {
  Attach(text);
  auto known = searched_.find(needle);
  // A remembered answer holds when `from` lies in the span known to be free of the needle, up to
  // and including the position found.
  if (known != searched_.end() && known->second.from <= from && from <= known->second.at) {
    return known->second.at;
  }
  const size_t at = text.find(needle, from);
  searched_[needle] = Searched{from, at};
  return at;
}
