#pragma once
// The kind name a parse-tree node carries. There are a few dozen kind names
// and about one node per byte of dense input, so a node holds a pointer to
// one shared copy of its name instead of a string of its own; reads see a
// std::string. Shared copies live as long as the program, so a name stays
// readable in a tree kept beyond the grammar that made it.

#include <ostream>
#include <string>
#include <string_view>

class YRKindName {
 public:
  YRKindName() : text_(&Empty()) {}
  /// A name to compare nodes' names with: compared as one pointer.
  explicit YRKindName(const std::string& text) : text_(&Shared(text)) {}
  YRKindName(const YRKindName&) = default;
  YRKindName& operator=(const YRKindName&) = default;  // shares, copies nothing

  YRKindName& operator=(const std::string& text) {
    text_ = &Shared(text);
    return *this;
  }
  YRKindName& operator=(const char* text) { return *this = std::string(text); }

  const std::string& str() const { return *text_; }
  operator const std::string&() const { return *text_; }
  operator std::string_view() const { return *text_; }
  std::string_view view() const { return *text_; }
  const char* c_str() const { return text_->c_str(); }
  std::size_t size() const { return text_->size(); }
  bool empty() const { return text_->empty(); }

  friend bool operator==(const YRKindName& a, const YRKindName& b) {
    return a.text_ == b.text_;  // one shared copy per name
  }
  friend bool operator!=(const YRKindName& a, const YRKindName& b) { return !(a == b); }
  // Through views: names of other lengths differ without a byte compared.
  friend bool operator==(const YRKindName& a, std::string_view b) { return a.view() == b; }
  friend bool operator!=(const YRKindName& a, std::string_view b) { return a.view() != b; }
  friend bool operator==(std::string_view a, const YRKindName& b) { return a == b.view(); }
  friend bool operator!=(std::string_view a, const YRKindName& b) { return a != b.view(); }
  friend bool operator==(const YRKindName& a, const std::string& b) { return a.view() == b; }
  friend bool operator!=(const YRKindName& a, const std::string& b) { return a.view() != b; }
  friend bool operator==(const std::string& a, const YRKindName& b) { return b == a; }
  friend bool operator!=(const std::string& a, const YRKindName& b) { return b != a; }
  friend bool operator==(const YRKindName& a, const char* b) { return a.view() == b; }
  friend bool operator!=(const YRKindName& a, const char* b) { return a.view() != b; }
  friend bool operator==(const char* a, const YRKindName& b) { return b == a; }
  friend bool operator!=(const char* a, const YRKindName& b) { return b != a; }
  friend std::string operator+(const YRKindName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const std::string& a, const YRKindName& b) { return a + b.str(); }
  friend std::string operator+(const YRKindName& a, const char* b) { return a.str() + b; }
  friend std::string operator+(const char* a, const YRKindName& b) { return a + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const YRKindName& name) {
    return out << name.str();
  }

 private:
  /// The one copy of the text, made on first use; thread-safe.
  static const std::string& Shared(const std::string& text);
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }

  const std::string* text_;
};
