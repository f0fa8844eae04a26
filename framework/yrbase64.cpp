#include "framework/yrbase64.h"

#include <array>

#include "foundation/yrbytebuffer.h"
#include "foundation/yrstring.h"

namespace {

constexpr uint32_t kCharactersPerLine = 76;
constexpr uint8_t kPadValue = 64;   // index of "=" in base64_chars
constexpr uint8_t kNoDigit = 0xFF;  // a character outside the alphabet

// Value of every byte: 0 to 63 for a digit, kPadValue for "=", kNoDigit otherwise.
const std::array<uint8_t, 256>& digit_values() {
  static const std::array<uint8_t, 256> values = [] {
    std::array<uint8_t, 256> table;
    table.fill(kNoDigit);
    for (size_t value = 0; value < base64_chars.size(); ++value) {
      table[static_cast<unsigned char>(base64_chars[value])] = static_cast<uint8_t>(value);
    }
    return table;
  }();
  return values;
}

}  // namespace

void ToBase64(const void* bytes, uint32_t length, std::ostream& out) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  const char pad = base64_chars[kPadValue];
  std::string line;
  line.reserve(kCharactersPerLine + 1);
  for (uint32_t at = 0; at < length; at += 3) {
    const uint32_t left = length - at;
    const uint32_t group = (in[at] << 16) | (left > 1 ? in[at + 1] << 8 : 0) |
                           (left > 2 ? in[at + 2] : 0);
    line += base64_chars[(group >> 18) & 0x3F];
    line += base64_chars[(group >> 12) & 0x3F];
    line += left > 1 ? base64_chars[(group >> 6) & 0x3F] : pad;
    line += left > 2 ? base64_chars[group & 0x3F] : pad;
    if (line.size() == kCharactersPerLine) {
      line += '\n';
      out << line;
      line.clear();
    }
  }
  out << line;
}

void FromBase64(const std::string& text, YRByteBuffer& buffer) {
  const std::array<uint8_t, 256>& values = digit_values();
  uint32_t group = 0;
  uint32_t digits = 0;
  uint32_t pads = 0;
  // Collected first and appended at once: the buffer grows by its fixed step
  // only, so appending group by group would copy it over and over.
  std::string decoded;
  decoded.reserve(text.size() / 4 * 3);
  for (const char character : text) {
    const uint8_t value = values[static_cast<unsigned char>(character)];
    if (value == kNoDigit) continue;
    if (value == kPadValue) ++pads;
    group = (group << 6) | (value == kPadValue ? 0 : value);
    if (++digits < 4) continue;
    decoded += static_cast<char>(group >> 16);
    if (pads < 2) decoded += static_cast<char>(group >> 8);
    if (pads == 0) decoded += static_cast<char>(group);
    group = digits = pads = 0;
  }
  buffer.Write(decoded.data(), static_cast<uint32_t>(decoded.size()));
}
