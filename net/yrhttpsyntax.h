#pragma once
// The characters HTTP allows where a request or answer is read: what a field
// name may hold, what no request line may, and how a length is written.

#include <string_view>

/// One or more token characters: letters, digits and !#$%&'*+-.^_`|~.
bool is_http_token(std::string_view text);
/// One or more digits 0 to 9, nothing else: a length as HTTP writes it.
bool is_http_decimal(std::string_view text);
/// A byte below the blank, or DEL.
bool has_control_character(std::string_view text);
