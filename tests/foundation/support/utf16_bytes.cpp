/*
 * Writes each UTF-16 code unit as two bytes, low byte first when littleEndian, else high byte
 * first.
 */
#include "foundation/support/utf16_bytes.h"

std::string utf16_bytes(const std::u16string& text, bool littleEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}
