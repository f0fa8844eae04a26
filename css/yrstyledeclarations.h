#pragma once
// Cuts the text of a style attribute into declarations as CSS reads a
// declaration block: a ";" or ":" inside quotes (where a backslash escapes
// the byte after it), parentheses or a comment belongs to the text around it.
// Only byte ranges are given, so a reader can still write every byte of the
// attribute once. The text is the attribute as read: with its character
// references replaced (YRReadReferences).

#include <cstddef>
#include <optional>
#include <string_view>

/// White space between CSS tokens.
inline constexpr std::string_view kCSSWhitespace = " \t\r\n\f";

/// One declaration; every position refers to the text that was cut.
struct YRStyleDeclaration {
  static constexpr size_t kNone = std::string_view::npos;

  struct Range {
    size_t begin = 0;
    size_t end = 0;
    std::string_view Of(std::string_view text) const { return text.substr(begin, end - begin); }
  };

  /// Up to its ";", or to the end of the text.
  Range whole;
  /// Before the colon (the whole declaration without one), without the white
  /// space and comments around it.
  Range name;
  /// The first ":" outside quotes, parentheses and comments, or kNone.
  size_t colon = kNone;
  /// After the colon, without the white space and comments around it.
  Range value;
  /// The ";" that ends it, or kNone.
  size_t separator = kNone;

  bool HasColon() const { return colon != kNone; }
  bool HasSeparator() const { return separator != kNone; }
  /// Nothing but white space and comments.
  bool IsBlank() const { return !HasColon() && name.begin == name.end; }
};

/// Hands out the declarations of a style attribute one at a time, in one pass
/// over the text.
class YRStyleDeclarationCutter {
 public:
  /// The text must outlive the cutter.
  explicit YRStyleDeclarationCutter(std::string_view text) : _text(text) {}

  /// The next declaration, or none after the last. Each ";" ends one, an
  /// empty one too; the rest after the last ";" is one only when not empty.
  std::optional<YRStyleDeclaration> Next();

 private:
  std::string_view _text;
  size_t _position = 0;
};
