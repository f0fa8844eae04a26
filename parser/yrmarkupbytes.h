#pragma once
// Byte classes of the markup grammars (HTML, XML) and the plain-text grammar.
// All tests are byte tests; nothing depends on the locale.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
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
/// A name that the reader reads back whole as an attribute name: a letter,
/// then attribute-name bytes. The XML store takes no other names, for its
/// elements either, so that everything it writes reads back.
inline bool IsXMLName(std::string_view name) {
  return !name.empty() && IsLetter(name.front()) &&
         std::all_of(name.begin(), name.end(), IsAttributeNameByte);
}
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
template <typename Test>
size_t FindFirst(const std::string& text, size_t from, const Test& test) {
  for (size_t at = from; at < text.size(); ++at) {
    if (test(text[at])) return at;
  }
  return std::string::npos;
}

/// A set of one to eight bytes, tested by table one byte at a time, or 16
/// bytes at a time by comparing each with every member: a scan for the first
/// of a few bytes reads each byte once, where std::string::find_first_of
/// searches the set per byte.
class ByteSet {
 public:
  static constexpr std::size_t kBlock = 16;

  /// Fails to compile (or throws) for an empty set or one of more than eight.
  constexpr explicit ByteSet(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxMembers) {
      throw std::length_error("a ByteSet holds one to eight bytes");
    }
    for (const char byte : bytes) in_[static_cast<unsigned char>(byte)] = true;
    for (std::size_t row = 0; row < bytes.size(); ++row) {
      for (char& place : blocks_[row]) place = bytes[row];
    }
    members_ = bytes.size();
  }
  constexpr bool operator()(char byte) const { return in_[static_cast<unsigned char>(byte)]; }

  /// Whether one of the kBlock bytes at `bytes` is in the set.
  bool AnyIn(const char* bytes) const {
    using Block = char __attribute__((vector_size(kBlock)));
    Block block;
    Block member;
    std::memcpy(&block, bytes, sizeof block);
    std::memcpy(&member, blocks_[0], sizeof member);
    auto hits = block == member;  // a byte of all ones where equal
    for (std::size_t row = 1; row < members_; ++row) {
      std::memcpy(&member, blocks_[row], sizeof member);
      hits |= block == member;
    }
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    return (halves[0] | halves[1]) != 0;
  }

 private:
  static constexpr std::size_t kMaxMembers = 8;

  bool in_[256] = {};
  char blocks_[kMaxMembers][kBlock] = {};  // each member in every place of a block
  std::size_t members_ = 0;
};

/// The first position at or after `from` whose byte is in the set, or npos.
/// Past the first block, blocks without one are passed over whole: the scan
/// for the end of a selector may run through a block of declarations.
inline size_t FindFirst(const std::string& text, size_t from, const ByteSet& set) {
  const char* const bytes = text.data();
  const size_t size = text.size();
  if (from >= size) return std::string::npos;
  size_t at = from;
  for (const size_t firstBlockEnd = std::min(size, from + ByteSet::kBlock); at < firstBlockEnd;
       ++at) {
    if (set(bytes[at])) return at;
  }
  while (size - at >= ByteSet::kBlock && !set.AnyIn(bytes + at)) at += ByteSet::kBlock;
  for (; at < size; ++at) {
    if (set(bytes[at])) return at;
  }
  return std::string::npos;
}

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
