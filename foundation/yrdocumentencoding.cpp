/*
 * Finds the encoding of an HTML page or style sheet and turns its bytes into UTF-8.
 * document_encoding tries a byte-order mark, the transport's charset, an "@charset" rule, then a
 * meta element found by scanning the first yrencoding::kMetaSearchBytes bytes, before falling back
 * to UTF-8 or windows-1252. The scan walks the window byte by byte, skipping comments and other
 * markup, and hands each tag to TagAttributes, a cursor that moves the caller's position by
 * reference. decode_document then drops the mark and keeps valid UTF-8 as it is, or converts the
 * rest through text_in_utf8.
 */
#include "foundation/yrdocumentencoding.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Kind = YRTextEncodingKind;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_lower(std::string_view text, size_t at, std::string_view lowered) {
  // The remaining length is taken with min so that a position past the end gives 0 instead of
  // wrapping around; only the text is folded, so `lowered` must already be in lower case.
  if (text.size() - std::min(at, text.size()) < lowered.size()) return false;
  for (size_t i = 0; i < lowered.size(); ++i) {
    if (lower(text[at + i]) != lowered[i]) return false;
  }
  return true;
}

/// A declaration inside the document cannot name UTF-16: it was found by
/// reading the bytes as ASCII, which UTF-16 text is not.
YRTextEncoding declared_in_document(YRTextEncoding encoding) {
  if (encoding.kind == Kind::Utf16LE || encoding.kind == Kind::Utf16BE) return YRTextEncoding{};
  return encoding;
}

struct Attribute {
  std::string name;
  std::string value;
};

/// Reads the bytes of a tag as browsers do before they parse a page: each
/// call gives the next attribute (names and values in lower case) and leaves
/// the position after it; none at ">" or at the end.
class TagAttributes {
 public:
  TagAttributes(std::string_view bytes, size_t& at) : _bytes(bytes), _at(at) {}

  // The loop ends on a ">" without stepping over it, so the caller finds the position on the ">".
  std::optional<Attribute> Next() {
    while (!_ended() && (is_space(_here()) || _here() == '/')) ++_at;
    if (_ended() || _here() == '>') return std::nullopt;
    Attribute attribute;
    // The name: an "=" counts only after the first byte.
    while (true) {
      if (_ended()) return std::nullopt;
      const char c = _here();
      // An "=" as the first byte becomes part of the name, so "=x " gives the name "=x" with no
      // value.
      if (c == '=' && !attribute.name.empty()) {
        ++_at;
        return _value(attribute);
      }
      if (is_space(c)) break;
      if (c == '/' || c == '>') return attribute;
      attribute.name += lower(c);
      ++_at;
    }
    _skip_spaces();
    // Spaces may stand on both sides of the "=", as in charset = utf-8; with no "=" after them the
    // attribute has no value.
    if (_ended() || _here() != '=') return attribute;
    ++_at;
    return _value(attribute);
  }

 private:
  std::optional<Attribute> _value(Attribute& attribute) {
    _skip_spaces();
    // A value that runs into the window's end, quoted or not, yields nothing, so a tag cut at the
    // end declares nothing.
    if (_ended()) return std::nullopt;
    const char quote = _here();
    if (quote == '"' || quote == '\'') {
      for (++_at; !_ended(); ++_at) {
        if (_here() == quote) {
          ++_at;
          return attribute;
        }
        attribute.value += lower(_here());
      }
      return std::nullopt;
    }
    for (; !_ended() && !is_space(_here()) && _here() != '>'; ++_at) {
      attribute.value += lower(_here());
    }
    if (_ended()) return std::nullopt;
    return attribute;
  }

  void _skip_spaces() {
    while (!_ended() && is_space(_here())) ++_at;
  }
  bool _ended() const { return _at >= _bytes.size(); }
  char _here() const { return _bytes[_at]; }

  std::string_view _bytes;
  // A reference, so every step here moves the caller's position too.
  size_t& _at;
};

/// The encoding a meta element's attributes declare, its position left after them.
std::optional<YRTextEncoding> meta_element_encoding(std::string_view bytes, size_t& at) {
  TagAttributes attributes(bytes, at);
  // Names seen so far; the first occurrence of each wins.
  std::vector<std::string> seen;
  bool isContentTypePragma = false;
  bool needsPragma = false;
  std::optional<YRTextEncoding> declared;
  while (const std::optional<Attribute> attribute = attributes.Next()) {
    // A repeated attribute counts only the first time.
    if (std::find(seen.begin(), seen.end(), attribute->name) != seen.end()) continue;
    seen.push_back(attribute->name);
    if (attribute->name == "http-equiv") {
      isContentTypePragma = attribute->value == "content-type";
    } else if (attribute->name == "content" && !declared) {
      declared = charset_parameter_encoding(attribute->value);
      needsPragma = declared.has_value();
    } else if (attribute->name == "charset") {
      declared = encoding_for_label(attribute->value);
      needsPragma = false;
    }
  }
  // For example, a meta element with content="text/html; charset=koi8-r" but no
  // http-equiv="content-type" declares nothing.
  if (!declared || (needsPragma && !isContentTypePragma)) return std::nullopt;
  return declared_in_document(*declared);
}

/// Moves the position past the next `end` (onto the window's end when there is none).
void skip_past(std::string_view bytes, size_t& at, std::string_view end) {
  const size_t found = bytes.find(end, at);
  at = found == std::string_view::npos ? bytes.size() : found + end.size();
}

}  // namespace

std::optional<YRTextEncoding> charset_parameter_encoding(std::string_view value) {
  // For "text/html; charset=UTF-8", "charset" is found at 11, the "=" at 18, and the label "UTF-8"
  // runs from 19 to the end.
  for (size_t at = 0; at < value.size();) {
    size_t found = std::string_view::npos;
    for (size_t start = at; start < value.size() && found == std::string_view::npos; ++start) {
      if (starts_with_lower(value, start, "charset")) found = start;
    }
    if (found == std::string_view::npos) return std::nullopt;
    at = found + 7;
    while (at < value.size() && is_space(value[at])) ++at;
    if (at >= value.size() || value[at] != '=') continue;  // the next "charset" may be the one
    ++at;
    while (at < value.size() && is_space(value[at])) ++at;
    if (at >= value.size()) return std::nullopt;
    const char quote = value[at];
    // A quoted label needs its closing quote; an unquoted one ends at a space or ";".
    if (quote == '"' || quote == '\'') {
      const size_t end = value.find(quote, at + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return encoding_for_label(value.substr(at + 1, end - at - 1));
    }
    size_t end = at;
    while (end < value.size() && !is_space(value[end]) && value[end] != ';') ++end;
    return encoding_for_label(value.substr(at, end - at));
  }
  return std::nullopt;
}

std::optional<YRTextEncoding> meta_declared_encoding(std::string_view bytes) {
  // A tag cut at the window's end declares nothing.
  const std::string_view window = bytes.substr(0, yrencoding::kMetaSearchBytes);
  for (size_t at = 0; at < window.size();) {
    if (window.compare(at, 4, "<!--") == 0) {
      skip_past(window, at, "-->");
    } else if (starts_with_lower(window, at, "<meta") && at + 5 < window.size() &&
               (is_space(window[at + 5]) || window[at + 5] == '/')) {
      at += 5;
      // The position now stands on the tag's ">", when there is one, and ++at steps over it.
      if (const auto declared = meta_element_encoding(window, at)) return declared;
      ++at;
    } else if (window[at] == '<' && at + 1 < window.size() &&
               (is_letter(window[at + 1]) ||
                (window[at + 1] == '/' && at + 2 < window.size() && is_letter(window[at + 2])))) {
      // Another tag: its attributes are read so that a ">" in a value does not end it.
      while (at < window.size() && !is_space(window[at]) && window[at] != '>') ++at;
      TagAttributes attributes(window, at);
      while (attributes.Next()) {
      }
      ++at;
    } else if (window.compare(at, 2, "<!") == 0 || window.compare(at, 2, "</") == 0 ||
               window.compare(at, 2, "<?") == 0) {
      // Declarations, processing instructions and end tags not followed by a letter end at the
      // next ">".
      skip_past(window, at, ">");
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

std::optional<YRTextEncoding> charset_rule_encoding(std::string_view bytes) {
  constexpr std::string_view kStart = "@charset \"";
  // The rule must start at byte 0 with exactly this spelling: one space, a double quote, no case
  // folding.
  if (bytes.compare(0, kStart.size(), kStart) != 0) return std::nullopt;
  const size_t end = bytes.find('"', kStart.size());
  // For `@charset "utf-8";` the prefix is 10 bytes, the closing quote sits at 15 and the label is
  // "utf-8"; a quote beyond the search limit or without a following ";" gives no rule.
  if (end == std::string_view::npos || end > yrencoding::kMetaSearchBytes ||
      bytes.compare(end, 2, "\";") != 0) {
    return std::nullopt;
  }
  const std::optional<YRTextEncoding> declared =
      encoding_for_label(bytes.substr(kStart.size(), end - kStart.size()));
  if (!declared) return std::nullopt;
  return declared_in_document(*declared);
}

YRDocumentEncoding document_encoding(std::string_view bytes, std::string_view contentType) {
  // A byte-order mark overrides every declaration; its length is returned so that decoding can
  // skip it.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return {{Kind::Utf8, ""}, 3};
  if (bytes.compare(0, 2, "\xFE\xFF") == 0) return {{Kind::Utf16BE, ""}, 2};
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return {{Kind::Utf16LE, ""}, 2};
  // Unlike declarations in the document, the transport's charset is not passed through
  // declared_in_document, so it may name UTF-16.
  if (const auto transport = charset_parameter_encoding(contentType)) return {*transport, 0};
  if (const auto rule = charset_rule_encoding(bytes)) return {*rule, 0};
  if (const auto meta = meta_declared_encoding(bytes)) return {*meta, 0};
  if (is_valid_utf8(bytes)) return {{Kind::Utf8, ""}, 0};
  return {{Kind::Windows1252, ""}, 0};
}

YRDecodedDocument decode_document(std::string bytes, std::string_view contentType) {
  const YRDocumentEncoding found = document_encoding(bytes, contentType);
  const std::string_view text = std::string_view(bytes).substr(found.byteOrderMarkBytes);
  // Valid UTF-8 only loses its mark and is moved out unchanged; declared UTF-8 that is not valid
  // goes through text_in_utf8 like any other encoding.
  if (found.encoding.kind == Kind::Utf8 && is_valid_utf8(text)) {
    bytes.erase(0, found.byteOrderMarkBytes);
    return {std::move(bytes), found.encoding};
  }
  return {text_in_utf8(text, found.encoding), found.encoding};
}

std::string document_in_utf8(std::string bytes, std::string_view contentType) {
  return decode_document(std::move(bytes), contentType).utf8;
}
