#include "parser/yrreoutputproblems.h"

#include <algorithm>

namespace {

const char kKeyPrefix[] = "around line ";
constexpr size_t kMessagesLookedAt = 4;

// Orders line numbers as their decimal texts ("10" < "100" < "9"): the
// digits scaled to ten places, then the shorter text first.
uint64_t text_order(uint32_t line) {
  uint64_t scaled = line;
  uint64_t digits = 1;
  for (uint32_t rest = line / 10; rest != 0; rest /= 10) ++digits;
  for (uint64_t place = digits; place < 10; ++place) scaled *= 10;
  return scaled * 16 + digits;
}

}  // namespace

std::string YRReOutputProblems::Key(uint32_t line) { return kKeyPrefix + std::to_string(line); }

uint32_t YRReOutputProblems::MessageIndex(std::string_view message) {
  // A re-output gives two or three different texts: the last few are looked
  // at, and a text that is not among them is stored again, so any number of
  // different texts costs linear time.
  // Problems in a row mostly share one: the last text given is tried first.
  if (!messages_.empty() && messages_[lastMessage_] == message) return lastMessage_;
  const size_t lookedAt = std::min<size_t>(messages_.size(), kMessagesLookedAt);
  for (size_t i = messages_.size(); i-- > messages_.size() - lookedAt;) {
    if (messages_[i] == message) return lastMessage_ = static_cast<uint32_t>(i);
  }
  messages_.emplace_back(message);
  return lastMessage_ = static_cast<uint32_t>(messages_.size() - 1);
}

void YRReOutputProblems::Set(uint32_t line, std::string_view message) {
  const uint32_t index = MessageIndex(message);
  if (!entries_.empty() && entries_.back().line == line) {
    // The checks of one line follow each other: the later message wins.
    entries_.back().message = index;
    return;
  }
  entries_.push_back({line, index});
  ordered_ = false;
}

void YRReOutputProblems::Order() const {
  if (ordered_) return;
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return text_order(a.line) < text_order(b.line);
  });
  // Of the entries of one key, in the order given, the last is kept.
  size_t kept = 0;
  for (const Entry& entry : entries_) {
    if (kept > 0 && entries_[kept - 1].line == entry.line) {
      entries_[kept - 1] = entry;
    } else {
      entries_[kept++] = entry;
    }
  }
  entries_.resize(kept);
  ordered_ = true;
}

size_t YRReOutputProblems::size() const {
  Order();
  return entries_.size();
}

YRReOutputProblems::const_iterator YRReOutputProblems::begin() const {
  Order();
  return const_iterator(*this, 0);
}

YRReOutputProblems::const_iterator YRReOutputProblems::end() const {
  Order();
  return const_iterator(*this, entries_.size());
}

YRReOutputProblems::value_type YRReOutputProblems::const_iterator::operator*() const {
  const Entry& entry = owner_->entries_[at_];
  return {Key(entry.line), owner_->messages_[entry.message]};
}
