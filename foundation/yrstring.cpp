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
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t start = 0;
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
  if (pieces.back().empty()) pieces.pop_back();
  return pieces;
}

YRStringMap parse_key_values(std::string text, std::string pairSeparator,
                             std::string keyValueSeparator) {
  YRStringMap map;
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

constexpr const char* html_reference(char byte, HtmlEscapes set) {
  switch (byte) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return set >= HtmlEscapes::Text ? "&amp;" : nullptr;
    case '"': return set >= HtmlEscapes::AttributeValue ? "&quot;" : nullptr;
    case '\'': return set >= HtmlEscapes::Markup ? "&#39;" : nullptr;
    default: return nullptr;
  }
}

// Bytes above this stay in every set, so most text is passed by one comparison.
constexpr unsigned char kLastEscapedByte = '>';

constexpr bool no_escape_above_last() {
  for (unsigned byte = kLastEscapedByte + 1; byte < 256; ++byte) {
    if (html_reference(static_cast<char>(byte), HtmlEscapes::Markup) != nullptr) return false;
  }
  return true;
}
static_assert(no_escape_above_last(), "kLastEscapedByte must be the last byte that is escaped");

// Calls `write` with the escaped form of `text` in runs: the bytes that stay
// are passed whole, each escaped byte as its reference.
template <typename Write>
void for_each_escaped_run(std::string_view text, HtmlEscapes set, Write write) {
  size_t runStart = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) > kLastEscapedByte) continue;
    const char* reference = html_reference(text[at], set);
    if (reference == nullptr) continue;
    write(text.substr(runStart, at - runStart));
    write(std::string_view(reference));
    runStart = at + 1;
  }
  write(text.substr(runStart));
}

}  // namespace

std::string escape_html(const std::string& text, HtmlEscapes set) {
  std::string out;
  out.reserve(text.size());
  append_escaped_html(out, text, set);
  return out;
}

void append_escaped_html(std::string& out, std::string_view text, HtmlEscapes set) {
  for_each_escaped_run(text, set, [&out](std::string_view run) { out.append(run); });
}

char* write_escaped_html(char* out, std::string_view text, HtmlEscapes set) {
  for_each_escaped_run(text, set, [&out](std::string_view run) {
    if (run.empty()) return;  // an empty view may have no data at all
    std::memcpy(out, run.data(), run.size());
    out += run.size();
  });
  return out;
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
  for (char& byte : text) byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
  return text;
}

uint32_t count_lines(std::string text, uint32_t limit) {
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
