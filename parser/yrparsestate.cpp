#include "parser/yrparsestate.h"

#include <algorithm>
#include <cstring>

YRLineStarts::YRLineStarts(const std::string& text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at)));
       ++at) {
    lineFeeds_.push_back(static_cast<uint32_t>(at - begin));
  }
}

uint32_t YRLineStarts::LineOf(uint32_t position) {
  // Every feed before `low` lies before the position.
  size_t low = lastFeedsBefore_;
  if (low > 0 && lineFeeds_[low - 1] >= position) low = 0;
  size_t high = low;
  for (size_t step = 1; high < lineFeeds_.size() && lineFeeds_[high] < position; step *= 2) {
    low = high + 1;
    high = low + step;
  }
  high = std::min(high, lineFeeds_.size());
  const auto before = std::lower_bound(lineFeeds_.begin() + low, lineFeeds_.begin() + high, position);
  lastFeedsBefore_ = static_cast<size_t>(before - lineFeeds_.begin());
  return 1 + static_cast<uint32_t>(lastFeedsBefore_);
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
  if (known != searched_.end() && known->second.from <= from && from <= known->second.at) {
    return known->second.at;
  }
  const size_t at = text.find(needle, from);
  searched_[needle] = Searched{from, at};
  return at;
}
