/*
 * Implements the byte-string helpers. Splitting and key-value parsing both rest on cut_at, which
 * keeps every piece. The space and script escapes share rewrite_bytes, one pass that swaps single
 * bytes for fixed texts. HTML escaping reads each byte's role from a table built at compile time,
 * one row per escape set, and writes into room sized for the worst case, so whole texts, appended
 * texts and single lines share one loop. The other helpers keep no state.
 */
#include "foundation/yrstring.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>

const std::string empty_text;
const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

namespace {

// Every piece between separators, including an empty last one.
YRStringList cut_at(const std::string& text, const std::string& separator) {
  YRStringList pieces;
  // An empty separator would be found at every position without moving on, so the whole text is
  // one piece.
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
  // Example: "a,b," cut at "," gives "a", "b" and "": the push after the loop always adds the last
  // piece, so the list is never empty.
  for (size_t hit = text.find(separator); hit != std::string::npos;
       hit = text.find(separator, start)) {
    pieces.push_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// One pass over the text: bytes with a replacement are swapped for it, and
// inserted text is never looked at again.
template <typename Replacement>
std::string rewrite_bytes(const std::string& text, Replacement replacement) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) {
    if (const char* with = replacement(byte)) {
      out += with;
    } else {
      out += byte;
    }
  }
  return out;
}

}  // namespace

YRStringList split_string(std::string text, std::string delimiter) {
  YRStringList pieces = cut_at(text, delimiter);
  // back() is valid because cut_at never returns an empty list; only the trailing empty piece
  // goes, so "" gives no pieces and "a,,b" keeps its middle one.
  if (pieces.back().empty()) pieces.pop_back();
  return pieces;
}

YRStringMap parse_key_values(std::string text, std::string pairSeparator,
                             std::string keyValueSeparator) {
  YRStringMap map;
  // split_string drops a trailing empty piece, so "k=" gives one piece and is ignored, "=v" stores
  // the empty key, and "c=2=3" gives three pieces and is ignored. A repeated key keeps its last
  // value.
  for (const std::string& piece : cut_at(text, pairSeparator)) {
    YRStringList keyAndValue = split_string(piece, keyValueSeparator);
    if (keyAndValue.size() == 2) map[keyAndValue[0]] = keyAndValue[1];
  }
  return map;
}

int32_t string_list_size(const YRStringList& list) { return static_cast<int32_t>(list.size()); }

int32_t string_list_count(const YRStringList& list) { return string_list_size(list); }

const std::string& string_list_at(const YRStringList& list, uint32_t index) { return list[index]; }

std::string string_list_get(const YRStringList& list, uint32_t index) {
  return index < list.size() ? list[index] : std::string();
}

std::string trim_left(std::string text, std::string set) {
  const size_t first = text.find_first_not_of(set);
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trim_right(std::string text, std::string set) {
  const size_t last = text.find_last_not_of(set);
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string trim(std::string text, std::string set) { return std::string(trim_view(text, set)); }

// Example: "  ab " with set " " gives first 2 and last 3, so substr(2, 2) is "ab". When a first
// byte outside `set` is found, a last one exists too, so the length is at least 1.
std::string_view trim_view(std::string_view text, std::string_view set) {
  const size_t first = text.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(set) + 1 - first);
}

std::string encode_spaces(std::string text) {
  std::string out;
  out.reserve(text.size());
  append_encoded_spaces(out, text);
  return out;
}

// Copies each run between spaces whole: "a b" appends "a", "%20" and "b"; an empty text appends
// nothing.
void append_encoded_spaces(std::string& out, std::string_view text) {
  for (size_t from = 0; from < text.size();) {
    const size_t space = text.find(' ', from);
    if (space == std::string_view::npos) {
      out.append(text.substr(from));
      return;
    }
    out.append(text.substr(from, space - from)).append("%20");
    from = space + 1;
  }
}

std::string escape_spaces(std::string text) {
  return rewrite_bytes(text, [](char byte) { return byte == ' ' ? "\\ " : nullptr; });
}

std::string escape_js(std::string text) {
  return rewrite_bytes(text, [](char byte) -> const char* {
    switch (byte) {
      case '\b': return "\\b";
      case '\t': return "\\t";
      case '\n': return "\\n";
      case '\f': return "\\f";
      case '\r': return "\\r";
      case '"': return "\\\"";
      case '\'': return "\\'";
      case '\\': return "\\\\";
      default: return nullptr;
    }
  });
}

namespace {

// What the escape tables say of a byte.
enum class ByteRole : uint8_t {
  Kept,
  LessThan,
  GreaterThan,
  Ampersand,
  Quote,
  Apostrophe,
  LineEnd,  // CR or LF
  Zero,
};

// The sets are ordered so each holds the one before it, hence the >= tests. The zero byte alone
// uses ==, so Markup, the set above AttributeValue, still replaces it. CR and LF are LineEnd in
// every set so that escape_into<true> can stop at them.
constexpr ByteRole byte_role(char byte, HtmlEscapes set) {
  switch (byte) {
    case '<': return ByteRole::LessThan;
    case '>': return ByteRole::GreaterThan;
    case '&': return set >= HtmlEscapes::Text ? ByteRole::Ampersand : ByteRole::Kept;
    case '"': return set >= HtmlEscapes::AttributeValue ? ByteRole::Quote : ByteRole::Kept;
    case '\'': return set >= HtmlEscapes::Markup ? ByteRole::Apostrophe : ByteRole::Kept;
    case '\r':
    case '\n': return ByteRole::LineEnd;
    case '\0': return set == HtmlEscapes::AttributeValue ? ByteRole::Kept : ByteRole::Zero;
    default: return ByteRole::Kept;
  }
}

// One table row per HtmlEscapes value, which relies on Markup being the last enumerator and on
// values counting from zero.
constexpr size_t kEscapeSets = static_cast<size_t>(HtmlEscapes::Markup) + 1;

// One lookup per byte instead of a switch: most bytes are kept.
struct ByteRoles {
  ByteRole of[kEscapeSets][256]{};
};

// Runs at compile time: each of the 4 by 256 entries is byte_role of its byte and set, with the
// index cast to char so that byte_role's character cases match.
constexpr ByteRoles make_byte_roles() {
  ByteRoles roles;
  for (size_t set = 0; set < kEscapeSets; ++set) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      roles.of[set][byte] = byte_role(static_cast<char>(byte), static_cast<HtmlEscapes>(set));
    }
  }
  return roles;
}

constexpr ByteRoles kByteRoles = make_byte_roles();

// U+FFFD in UTF-8, what a browser shows for a zero byte it does not drop.
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

template <size_t N>
char* put(char* out, const char (&text)[N]) {
  static_assert(N - 1 <= kMaxEscapedBytesPerByte, "a reference longer than the bound");
  std::memcpy(out, text, N - 1);  // a fixed size: a few stores, no call
  return out + N - 1;
}

// Escapes `text` into `out`; with `kStopAtLineEnd` up to the first CR or
// LF. Byte by byte: the texts of a document's spans are mostly short.
template <bool kStopAtLineEnd>
YREscapedLine escape_into(char* out, std::string_view text, HtmlEscapes set) {
  const ByteRole* roles = kByteRoles.of[static_cast<size_t>(set)];
  size_t at = 0;
  for (; at < text.size(); ++at) {
    const char byte = text[at];
    // Indexing by unsigned char keeps bytes at 0x80 and above from giving a negative index.
    const ByteRole role = roles[static_cast<unsigned char>(byte)];
    if (role == ByteRole::Kept) {  // apart from the switch, which would jump through a table
      *out++ = byte;
      continue;
    }
    switch (role) {
      case ByteRole::Kept: break;
      case ByteRole::LessThan: out = put(out, "&lt;"); break;
      case ByteRole::GreaterThan: out = put(out, "&gt;"); break;
      case ByteRole::Ampersand: out = put(out, "&amp;"); break;
      case ByteRole::Quote: out = put(out, "&quot;"); break;
      case ByteRole::Apostrophe: out = put(out, "&#39;"); break;
      case ByteRole::Zero: out = put(out, kReplacementCharacter); break;
      case ByteRole::LineEnd:
        // Returns before the line end, so `at` is its index and the CR or LF counts as neither
        // read nor written.
        if (kStopAtLineEnd) return {out, at};
        *out++ = byte;
        break;
    }
  }
  return {out, at};
}

}  // namespace

std::string escape_html(const std::string& text, HtmlEscapes set) {
  std::string out;
  append_escaped_html(out, text, set);
  return out;
}

void append_escaped_html(std::string& out, std::string_view text, HtmlEscapes set) {
  while (!text.empty()) {
    // Taking at most kEscapedSliceBytes per round bounds the temporary growth: a 4096-byte slice
    // grows `out` by 24576 bytes before the trim.
    const std::string_view slice = text.substr(0, kEscapedSliceBytes);
    const size_t start = out.size();
    // This resize must come before &out[start] is taken, since it may reallocate; the next resize
    // cuts the string back to the end pointer that write_escaped_html returns.
    out.resize(start + slice.size() * kMaxEscapedBytesPerByte);
    out.resize(static_cast<size_t>(write_escaped_html(&out[start], slice, set) - out.data()));
    text.remove_prefix(slice.size());
  }
}

char* write_escaped_html(char* out, std::string_view text, HtmlEscapes set) {
  return escape_into<false>(out, text, set).end;
}

YREscapedLine write_escaped_line(char* out, std::string_view text, HtmlEscapes set) {
  return escape_into<true>(out, text, set);
}

std::string escape_angles(std::string text) { return escape_html(text, HtmlEscapes::Angles); }

std::string escape_document_text(const std::string& bytes) { return escape_html(bytes, HtmlEscapes::Text); }

std::string escape_markup(const std::string& piece) { return escape_html(piece, HtmlEscapes::Markup); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int32_t hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string to_lower(std::string text) {
  // The cast to unsigned char keeps bytes at 0x80 and above out of std::tolower's undefined
  // negative range.
  for (char& byte : text) byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
  return text;
}

uint32_t count_lines(std::string text, uint32_t limit) {
  // Example: "a\nb\n" gives 3 with kNoPosition, which the clamp turns into the whole size, and 2
  // with limit 2.
  const size_t end = limit < text.size() ? limit : text.size();
  uint32_t lines = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') ++lines;
  }
  return lines;
}

std::string release_number() { return "63"; }

std::string framework_version() { return "1.13.0"; }

bool is_true(std::string text) { return text == "true"; }

std::string tango_host() {
  const char* value = std::getenv("TANGO_HOST");
  return value ? value : "";
}

std::string remove_entities(std::string text) {
  // Example: "a&amp;b" finds "&" at 1 and ";" at 5, erases 4 bytes and leaves "a;b". An "&" with
  // no later ";" stays, and the search moves to the next "&".
  for (size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', amp + 1)) {
    const size_t semicolon = text.find(';', amp);
    if (semicolon == std::string::npos) continue;
    text.erase(amp, semicolon - amp);
    // The ";" now sits at `amp`; the search goes on after it.
  }
  return text;
}

std::string truncate_front(std::string text, uint32_t limit) {
  if (text.size() <= limit) return text;
  // For a limit below 3 the start lies past the end, and substr throws.
  return "..." + text.substr(text.size() - limit + 3);
}

uint32_t count_occurrences(std::string text, std::string pattern) {
  if (pattern.empty()) return 0;
  uint32_t count = 0;
  for (size_t hit = text.find(pattern); hit != std::string::npos;
       hit = text.find(pattern, hit + pattern.size())) {
    ++count;
  }
  return count;
}

void dump_map(const YRStringMap& map) {
  for (const auto& [key, value] : map) std::cout << "[" << key << "] = " << value << std::endl;
}
