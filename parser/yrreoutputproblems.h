#pragma once
// The problems a re-output found, one message per line key ("around line "
// and the line number). Read as an ordered map from key text to message:
// keys in text order, so "around line 10" comes before "around line 9", and
// a later message for a line replaces the earlier one.
//
// A style sheet can have a problem on every line, so a problem is kept as a
// line number and the index of its message, which is stored once however
// often it is given; the key texts are written only when they are read.

#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class YRReOutputProblems {
 public:
  /// One entry as it is read: the key text and its message.
  using value_type = std::pair<std::string, const std::string&>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = YRReOutputProblems::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    value_type operator*() const;
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

   private:
    friend class YRReOutputProblems;
    const_iterator(const YRReOutputProblems& owner, size_t at) : owner_(&owner), at_(at) {}
    const YRReOutputProblems* owner_;
    size_t at_;
  };

  /// The message of the line's key; replaces the one it had. Unlike a map's
  /// insertion, it invalidates iterators.
  void Set(uint32_t line, std::string_view message);

  bool empty() const { return entries_.empty(); }
  /// The number of keys.
  size_t size() const;
  const_iterator begin() const;
  const_iterator end() const;

  /// "around line " and the line.
  static std::string Key(uint32_t line);

 private:
  struct Entry {
    uint32_t line;
    uint32_t message;  // index into messages_
  };

  uint32_t MessageIndex(std::string_view message);
  /// Puts the entries in key order, the last message of each key kept. Done
  /// on reading; a writer is read by the thread that fills it.
  void Order() const;

  mutable std::vector<Entry> entries_;  // in the order given until read
  mutable bool ordered_ = true;
  std::deque<std::string> messages_;    // each text once; a deque keeps them in place
  uint32_t lastMessage_ = 0;            // index of the text last given
};
