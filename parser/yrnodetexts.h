#pragma once
// The texts of a parse node: its error text, and the tag texts and warning
// of a markup node. Nearly every node has none of them and few have both, so
// all share one pointer: a parse makes about one node per byte of dense
// input. The object reads and is set as the error text, as a YRNodeText is;
// the node reaches its tag texts through Tags.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "parser/yrtagtexts.h"

class YRNodeTexts {
 public:
  YRNodeTexts() = default;
  YRNodeTexts(const YRNodeTexts&) = delete;
  YRNodeTexts& operator=(const YRNodeTexts&) = delete;
  ~YRNodeTexts() { Clear(); }

  /// Sets the error text.
  YRNodeTexts& operator=(std::string text);
  YRNodeTexts& operator=(const char* text) { return *this = std::string(text); }
  /// Refers to a constant message instead of copying it: a document can
  /// reject thousands of nodes with one message.
  void Share(const std::string& constant);

  /// The error text.
  const std::string& str() const {
    // Inline for the usual answers: nothing, or a constant message.
    if (bits_ == 0) return None();
    if (KindOf() == kSharedError) return *Target<const std::string>();
    return Stored();
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return bits_ == 0 || KindOf() == kSharedTags || str().empty(); }

  friend bool operator==(const YRNodeTexts& a, const std::string& b) { return a.str() == b; }
  friend bool operator!=(const YRNodeTexts& a, const std::string& b) { return a.str() != b; }
  friend bool operator==(const YRNodeTexts& a, const char* b) { return a.str() == b; }
  friend bool operator!=(const YRNodeTexts& a, const char* b) { return a.str() != b; }
  friend std::ostream& operator<<(std::ostream& out, const YRNodeTexts& texts) {
    return out << texts.str();
  }

  /// The tag texts; all empty when none were set.
  const YRTagTexts& Tags() const {
    if (KindOf() == kSharedTags) return *Target<const YRTagTexts>();
    return bits_ == 0 || KindOf() != kBoth ? NoTags() : Target<const Both>()->tags;
  }
  /// Tag texts of the node's own, made from the ones it had.
  YRTagTexts& OwnTags();
  /// Refers to the shared record of the two texts (see shared_tag_texts),
  /// or to none when both are empty; false, changing nothing, when there is
  /// none or the node has texts that a shared record cannot hold.
  bool ShareTags(std::string_view tagname, std::string_view tagtext);

 private:
  // What the pointer leads to, in its low bits.
  enum Kind : uintptr_t {
    kBoth = 0,         // an error text and tag texts, owned (a null pointer: nothing)
    kSharedError = 1,  // a constant error text
    kSharedTags = 2,   // shared tag texts
    kOwnedError = 3,   // an error text of its own
  };
  static constexpr uintptr_t kKindBits = 3;
  struct Both {
    YRNodeText errortext;
    YRTagTexts tags;
  };

  Kind KindOf() const { return static_cast<Kind>(bits_ & kKindBits); }
  template <typename T>
  T* Target() const {
    return reinterpret_cast<T*>(bits_ & ~kKindBits);
  }
  template <typename T>
  void Point(T* target, Kind kind) {
    bits_ = reinterpret_cast<uintptr_t>(target) | kind;
  }
  static const std::string& None();
  static const YRTagTexts& NoTags();
  /// The error text of the other kinds.
  const std::string& Stored() const;
  /// The record of both, made from what the node had.
  Both& MadeBoth();
  void Clear();

  uintptr_t bits_ = 0;
};
