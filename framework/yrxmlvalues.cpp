#include "framework/yrxmlvalues.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/yrstring.h"
#include "foundation/yrtextencoding.h"

namespace {

struct Entity {
  const char* name;  // between "&" and ";"
  char character;
};
constexpr Entity kEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

// References longer than this are not references.
constexpr size_t kMaxReferenceLength = 10;

// "#65" or "#x41" as a code point that UTF-8 can carry; false otherwise.
bool character_reference(const std::string& reference, uint32_t& code) {
  if (reference.size() < 2 || reference[0] != '#') return false;
  const bool hex = reference[1] == 'x' || reference[1] == 'X';
  const std::string digits = reference.substr(hex ? 2 : 1);
  const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return false;
  const unsigned long value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  code = static_cast<uint32_t>(value);
  return true;
}

// The decoded reference that starts at `at` (an "&"), or false.
bool decode_reference(const std::string& text, size_t at, std::string& out, size_t& length) {
  // Bounded, so that a long run of "&" without ";" stays linear.
  const size_t limit = std::min(text.size(), at + 2 + kMaxReferenceLength);
  size_t semicolon = at + 1;
  while (semicolon < limit && text[semicolon] != ';' && text[semicolon] != '&') ++semicolon;
  if (semicolon >= limit || text[semicolon] != ';') return false;
  const std::string reference = text.substr(at + 1, semicolon - at - 1);
  length = semicolon - at + 1;
  for (const Entity& entity : kEntities) {
    if (reference == entity.name) {
      out += entity.character;
      return true;
    }
  }
  uint32_t code = 0;
  if (!character_reference(reference, code)) return false;
  append_utf8(out, code);
  return true;
}

}  // namespace

std::string escape_attribute_value(const std::string& value) {
  return escape_html(value, HtmlEscapes::AttributeValue);
}

std::string unescape_attribute_value(const std::string& text) {
  std::string value;
  value.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t length = 0;
    if (text[at] == '&' && decode_reference(text, at, value, length)) {
      at += length;
    } else {
      value += text[at++];
    }
  }
  return value;
}
