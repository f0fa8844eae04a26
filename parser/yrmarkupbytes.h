#pragma once
// Byte classes of the markup grammars (HTML, XML) and the plain-text grammar.
// All tests are byte tests; nothing depends on the locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace yrmarkup {

// The byte classes are function objects, not functions: a scan that is
// given one inlines its test instead of calling it per byte.

/// Blank, tab, CR, LF.
inline constexpr auto IsWhitespace = [](char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
};
/// ASCII letters only.
inline constexpr auto IsLetter = [](char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
};
inline constexpr auto IsAttributeNameByte = [](char byte) {
  return IsLetter(byte) || (byte >= '0' && byte <= '9') || byte == ':' || byte == '-' ||
         byte == '_';
};
/// Where a text token of markup ends.
inline constexpr auto EndsText = [](char byte) { return IsWhitespace(byte) || byte == '<'; };
/// Where an unquoted attribute value ends.
inline constexpr auto EndsUnquotedValue = [](char byte) {
  return IsWhitespace(byte) || byte == '>';
};
/// Where a tag name ends.
inline constexpr auto EndsTagName = [](char byte) {
  return byte == ' ' || byte == '/' || byte == '>' || byte == '\r' || byte == '\n' ||
         byte == '\t';
};

/// The first position at or after `from` whose byte satisfies the test, or npos.
/// Tests go by reference: a ByteSet is a 256-byte table.
template <typename Test>
size_t FindFirst(const std::string& text, size_t from, const Test& test) {
  for (size_t at = from; at < text.size(); ++at) {
    if (test(text[at])) return at;
  }
  return std::string::npos;
}

/// A set of bytes tested by table: a scan for the first of a few bytes reads
/// each byte once, where std::string::find_first_of searches the set per byte.
class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) {
    for (const char byte : bytes) in_[static_cast<unsigned char>(byte)] = true;
  }
  constexpr bool operator()(char byte) const { return in_[static_cast<unsigned char>(byte)]; }

 private:
  bool in_[256] = {};
};

/// The first position at or after `from` whose byte fails the test, or npos.
template <typename Test>
size_t FindFirstNot(const std::string& text, size_t from, const Test& test) {
  return FindFirst(text, from, [&test](char byte) { return !test(byte); });
}

/// End of the run of bytes passing the test that starts at p: one past the
/// text when it runs to its end; npos when the byte at p fails the test.
template <typename Test>
size_t RunEnd(const std::string& text, size_t p, const Test& test) {
  if (p >= text.size() || !test(text[p])) return std::string::npos;
  const size_t end = FindFirstNot(text, p, test);
  return end == std::string::npos ? text.size() + 1 : end;
}

/// End of the token that starts at p and stops before the first byte that
/// `ends` accepts: one past the text when none follows; npos when there is
/// no token at p.
template <typename Ends>
size_t TokenEnd(const std::string& text, size_t p, const Ends& ends) {
  return RunEnd(text, p, [&ends](char byte) { return !ends(byte); });
}

/// Whether the bytes at `at` are the prefix. Asked at almost every position,
/// so it stays inline: a literal's length and bytes are known here.
inline bool StartsAt(const std::string& text, size_t at, std::string_view prefix) {
  return at <= text.size() && text.size() - at >= prefix.size() &&
         std::string_view(text).substr(at, prefix.size()) == prefix;
}

}  // namespace yrmarkup
