#pragma once
// A text field that most nodes leave empty (parse-tree tag names, warnings
// and errors; element error texts). Empty costs one pointer instead of a
// whole string, which matters at about one node per byte of dense input;
// reads see a std::string.

#include <memory>
#include <ostream>
#include <string>

class YRNodeText {
 public:
  YRNodeText() = default;
  YRNodeText(const YRNodeText&) = delete;
  YRNodeText& operator=(const YRNodeText&) = delete;

  YRNodeText& operator=(std::string text) {
    if (text.empty()) {
      text_.reset();
    } else if (text_) {
      *text_ = std::move(text);
    } else {
      text_ = std::make_unique<std::string>(std::move(text));
    }
    return *this;
  }
  YRNodeText& operator=(const char* text) { return *this = std::string(text); }

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return !text_; }

  friend bool operator==(const YRNodeText& a, const std::string& b) { return a.str() == b; }
  friend bool operator!=(const YRNodeText& a, const std::string& b) { return a.str() != b; }
  friend bool operator==(const YRNodeText& a, const char* b) { return a.str() == b; }
  friend bool operator!=(const YRNodeText& a, const char* b) { return a.str() != b; }
  friend std::ostream& operator<<(std::ostream& out, const YRNodeText& text) {
    return out << text.str();
  }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }

  std::unique_ptr<std::string> text_;  // null while empty
};
