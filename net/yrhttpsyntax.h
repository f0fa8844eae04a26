#pragma once
// The characters HTTP allows where the server reads a request: what a field
// name may hold, and what no request line may.

#include <string_view>

/// One or more token characters: letters, digits and !#$%&'*+-.^_`|~.
bool is_http_token(std::string_view text);
/// A byte below the blank, or DEL.
bool has_control_character(std::string_view text);
