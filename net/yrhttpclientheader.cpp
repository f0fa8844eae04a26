#include "net/yrhttpclientheader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "foundation/yrstring.h"
#include "net/yrhttpsyntax.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kBlanks[] = " \t";
constexpr uint32_t kClosingLineEndBytes = 2;
constexpr uint64_t kBeyond32Bits = uint64_t{1} << 32;

/// Calls `take` with the value of each field called `lowerName`, in order,
/// until it returns false.
template <typename Take>
void for_each_field(const std::string& header, const std::string& lowerName, Take take) {
  std::string::size_type lineStart = header.find(kLineEnd);
  while (lineStart != std::string::npos) {
    lineStart += 2;
    std::string::size_type lineEnd = header.find(kLineEnd, lineStart);
    const std::string line = header.substr(lineStart, lineEnd == std::string::npos
                                                          ? std::string::npos
                                                          : lineEnd - lineStart);
    const std::string::size_type colon = line.find(':');
    if (colon != std::string::npos && to_lower(line.substr(0, colon)) == lowerName &&
        !take(trim(line.substr(colon + 1), kBlanks))) {
      return;
    }
    lineStart = lineEnd;
  }
}

/// The value of the leading digits of `text`, held at kBeyond32Bits once it
/// passes 32 bits, so that no length overflows.
uint64_t leading_digits_value(std::string_view text) {
  uint64_t value = 0;
  for (size_t at = 0; at < text.size() && is_digit(text[at]); ++at) {
    value = std::min(kBeyond32Bits, value * 10 + static_cast<uint64_t>(text[at] - '0'));
  }
  return value;
}

/// The decimal number at the start of `text` (read up to the first non-digit);
/// none without a digit or when it does not fit 32 bits.
std::optional<uint32_t> decimal_number(std::string_view text) {
  if (text.empty() || !is_digit(text[0])) return std::nullopt;
  const uint64_t value = leading_digits_value(text);
  if (value == kBeyond32Bits) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<std::string> client_header_field(const std::string& header,
                                               const std::string& lowerName) {
  std::optional<std::string> found;
  for_each_field(header, lowerName, [&found](std::string value) {
    found = std::move(value);
    return false;
  });
  return found;
}

YRContentLength client_content_length(const std::string& header, uint32_t& length) {
  YRContentLength outcome = YRContentLength::Missing;
  uint64_t announced = 0;
  for_each_field(header, "content-length", [&](const std::string& value) {
    std::string_view rest = value;
    for (;;) {
      const size_t comma = rest.find(',');
      const std::string_view listed = trim_view(rest.substr(0, comma), kBlanks);
      if (!is_http_decimal(listed)) {
        outcome = YRContentLength::NotANumber;
        return false;
      }
      const uint64_t number = leading_digits_value(listed);
      if (outcome == YRContentLength::Read && number != announced) {
        outcome = YRContentLength::Differing;
        return false;
      }
      announced = number;
      outcome = YRContentLength::Read;
      if (comma == std::string_view::npos) return true;
      rest.remove_prefix(comma + 1);
    }
  });
  if (outcome != YRContentLength::Read) return outcome;
  if (announced == kBeyond32Bits) return YRContentLength::TooLarge;
  length = static_cast<uint32_t>(announced);
  return outcome;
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
  return decimal_number(after_version(header));
}

std::string client_header_reason(const std::string& header) {
  const std::string codeAndReason = after_version(header);
  std::string::size_type digits = 0;
  while (digits < codeAndReason.size() && is_digit(codeAndReason[digits])) ++digits;
  return trim(codeAndReason.substr(digits), kBlanks);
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
