/*
 * Character checks for HTTP syntax, done byte by byte in ASCII terms. The exported tests apply
 * them across a whole view, and an empty view is never a token or a decimal.
 */
#include "net/yrhttpsyntax.h"

#include <algorithm>

#include "foundation/yrstring.h"

namespace {

// ASCII only, whatever the locale says of other bytes.
bool is_token_character(char c) {
  constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) ||
         marks.find(c) != std::string_view::npos;
}

bool is_control_character(char c) {
  // The byte is cast first, so a byte of 0x80 or above reads as large rather than negative and
  // does not count as a control.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool is_http_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_token_character);
}

bool is_http_decimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), is_control_character);
}
