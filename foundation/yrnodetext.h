#pragma once
// A text field that most nodes leave empty (parse-tree errors, element
// error texts and attribute values). Empty costs one pointer instead of a
// whole string, which matters at about one node per byte of dense input;
// reads see a std::string.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

class YRNodeText {
 public:
  YRNodeText() = default;
  YRNodeText(const YRNodeText&) = delete;
  YRNodeText& operator=(const YRNodeText&) = delete;
  ~YRNodeText() { Clear(); }

  YRNodeText& operator=(std::string text) {
    if (text.empty()) {
      Clear();
    } else if (std::string* owned = Owned()) {
      *owned = std::move(text);
    } else {
      bits_ = reinterpret_cast<uintptr_t>(new std::string(std::move(text)));
    }
    return *this;
  }
  YRNodeText& operator=(const char* text) { return *this = std::string(text); }
  /// Refers to a text that outlives the node, a constant message, instead of
  /// copying it: a document can reject thousands of nodes with one message.
  void Share(const std::string& constant) {
    Clear();
    if (!constant.empty()) bits_ = reinterpret_cast<uintptr_t>(&constant) | kShared;
  }

  const std::string& str() const {
    return bits_ != 0 ? *reinterpret_cast<const std::string*>(bits_ & ~kShared) : Empty();
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return bits_ == 0; }

  friend bool operator==(const YRNodeText& a, const std::string& b) { return a.str() == b; }
  friend bool operator!=(const YRNodeText& a, const std::string& b) { return a.str() != b; }
  friend bool operator==(const YRNodeText& a, const char* b) { return a.str() == b; }
  friend bool operator!=(const YRNodeText& a, const char* b) { return a.str() != b; }
  friend std::ostream& operator<<(std::ostream& out, const YRNodeText& text) {
    return out << text.str();
  }

 private:
  // A string is aligned to more than one byte, so the lowest bit of its
  // address is free to tell a shared text from an owned one.
  static constexpr uintptr_t kShared = 1;
  static_assert(alignof(std::string) > kShared, "the low address bit marks shared texts");

  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  /// The text this field allocated, or null (empty or shared).
  std::string* Owned() const {
    return (bits_ & kShared) != 0 ? nullptr : reinterpret_cast<std::string*>(bits_);
  }
  void Clear() {
    delete Owned();
    bits_ = 0;
  }

  uintptr_t bits_ = 0;  // 0 while empty; else an owned text, or a shared one with kShared set
};
