/*
 * Reads character references. A bounded scan from an "&" to its ";" decides whether a reference
 * starts there; the five named entities are tried first, then a numeric reference is parsed into a
 * code point and appended as UTF-8. read_character_references rebuilds a whole text with it and
 * copies every byte that starts no reference. YRReadReferences builds the read text once and
 * records each replaced reference in text order, so that Written can map a read position back by
 * binary search.
 */
#include "foundation/yrcharacterreferences.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/yrtextencoding.h"

namespace {

struct Entity {
  std::string_view name;  // between "&" and ";"
  char character;
};
constexpr Entity kEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

// References longer than this are not references.
constexpr size_t kMaxReferenceLength = 10;

// "#65" or "#x41" as a code point that UTF-8 can carry; false otherwise.
bool numeric_reference(std::string_view reference, uint32_t& code) {
  // A lone "#" is rejected here; "#x" with no digits fails the empty check below.
  if (reference.size() < 2 || reference[0] != '#') return false;
  const bool hex = reference[1] == 'x' || reference[1] == 'X';
  const std::string digits(reference.substr(hex ? 2 : 1));
  const std::string_view allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return false;
  // The digits were checked to be all valid, so strtoul reads every one; the length limit keeps
  // the value from running away.
  const unsigned long value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
  // Zero, values past the last code point and surrogates are refused, so append_utf8 only gets a
  // code point UTF-8 can carry.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  code = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

size_t read_character_reference(std::string_view text, size_t at, std::string& out) {
  if (at >= text.size() || text[at] != '&') return 0;
  // Bounded, so that a long run of "&" without ";" stays linear.
  const size_t limit = std::min(text.size(), at + 2 + kMaxReferenceLength);
  // The scan stops at the next "&", so in "&&amp;" the first "&" fails and the second one is read
  // as "&amp;".
  size_t semicolon = at + 1;
  while (semicolon < limit && text[semicolon] != ';' && text[semicolon] != '&') ++semicolon;
  if (semicolon >= limit || text[semicolon] != ';') return 0;
  const std::string_view reference = text.substr(at + 1, semicolon - at - 1);
  // The length covers "&" through ";": "&amp;" at 0 has its semicolon at 4, so the length is 5.
  const size_t length = semicolon - at + 1;
  // Named entities are tried before numeric references.
  for (const Entity& entity : kEntities) {
    if (reference == entity.name) {
      out += entity.character;
      return length;
    }
  }
  uint32_t code = 0;
  if (!numeric_reference(reference, code)) return 0;
  append_utf8(out, code);
  return length;
}

std::string read_character_references(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = read_character_reference(text, at, value);
    if (length > 0) {
      at += length;
    } else {
      // A byte that starts no reference is copied unchanged.
      value += text[at++];
    }
  }
  return value;
}

YRReadReferences::YRReadReferences(std::string_view written) : written_(written) {
  size_t copied = 0;  // the written bytes before this are in read_
  for (size_t at = written.find('&'); at != std::string_view::npos; at = written.find('&', at)) {
    std::string character;
    const size_t length = read_character_reference(written, at, character);
    // Only this "&" is skipped, so a reference starting at the very next byte is still found.
    if (length == 0) {
      ++at;
      continue;
    }
    read_.append(written, copied, at - copied);
    // Records the reference's start and length in the read text (its character's size) and in the
    // written text (the whole "&...;").
    references_.push_back({read_.size(), character.size(), at, length});
    read_ += character;
    copied = at + length;
    at = copied;
  }
  // With no reference, read_ stays empty and Text answers the written text itself.
  if (!references_.empty()) read_.append(written, copied);
}

size_t YRReadReferences::Written(size_t position) const {
  const auto after = std::upper_bound(
      references_.begin(), references_.end(), position,
      [](size_t read, const Reference& reference) { return read < reference.read; });
  // Before the first reference both texts are the same.
  if (after == references_.begin()) return position;
  // This is the last reference that starts at or before `position`. For "a&lt;b" read as "a<b",
  // the reference is {1, 1, 1, 4}: position 1 maps to 1 (its "&"), and position 2 maps to 1 + 4 +
  // (2 - 2) = 5, the "b".
  const Reference& reference = *(after - 1);
  const size_t readEnd = reference.read + reference.readLength;
  if (position < readEnd) return reference.written;
  return reference.written + reference.writtenLength + (position - readEnd);
}
