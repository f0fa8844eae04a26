#include "net/yrhttpclientheader.h"

#include <cstdint>
#include <limits>

#include "foundation/yrstring.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kBlanks[] = " \t";
constexpr uint32_t kClosingLineEndBytes = 2;

}  // namespace

std::optional<std::string> client_header_field(const std::string& header,
                                               const std::string& lowerName) {
  std::string::size_type lineStart = header.find(kLineEnd);
  while (lineStart != std::string::npos) {
    lineStart += 2;
    std::string::size_type lineEnd = header.find(kLineEnd, lineStart);
    const std::string line = header.substr(lineStart, lineEnd == std::string::npos
                                                          ? std::string::npos
                                                          : lineEnd - lineStart);
    const std::string::size_type colon = line.find(':');
    if (colon != std::string::npos && to_lower(line.substr(0, colon)) == lowerName) {
      return trim(line.substr(colon + 1), kBlanks);
    }
    lineStart = lineEnd;
  }
  return std::nullopt;
}

namespace {

/// The status line after its first space, without the blanks that follow it.
std::string after_version(const std::string& header) {
  const std::string statusLine = header.substr(0, header.find(kLineEnd));
  const std::string::size_type space = statusLine.find(' ');
  return space == std::string::npos ? std::string() : trim_left(statusLine.substr(space + 1), " ");
}

}  // namespace

std::optional<uint32_t> client_header_status(const std::string& header) {
  return client_decimal_number(after_version(header));
}

std::string client_header_reason(const std::string& header) {
  const std::string codeAndReason = after_version(header);
  std::string::size_type digits = 0;
  while (digits < codeAndReason.size() && is_digit(codeAndReason[digits])) ++digits;
  return trim(codeAndReason.substr(digits), kBlanks);
}

std::optional<uint32_t> client_decimal_number(const std::string& text) {
  if (text.empty() || !is_digit(text[0])) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

YRChunkSize client_chunk_size(const std::string& line, uint32_t& size) {
  if (line.empty() || hex_value(line[0]) < 0) return YRChunkSize::NoDigit;
  uint64_t value = 0;
  for (char c : line) {
    const int32_t digit = hex_value(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > std::numeric_limits<uint32_t>::max() - kClosingLineEndBytes) {
      return YRChunkSize::TooLarge;
    }
  }
  size = static_cast<uint32_t>(value);
  return YRChunkSize::Read;
}

bool client_has_control_or_blank(const std::string& text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7f) return true;
  }
  return false;
}
