#pragma once
// Status classes that the server's response record and the client both read.

#include <cstdint>

/// 301, 302 and 303: the answers that name another address to go to.
constexpr bool is_redirect(int32_t status) { return status >= 301 && status <= 303; }
