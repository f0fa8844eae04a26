#pragma once
// Status classes that the server's response record and the client both
// read, and the reasons of the error statuses the server answers with.

#include <cstdint>

/// 301, 302 and 303: the answers that name another address to go to.
constexpr bool is_redirect(int32_t status) { return status >= 301 && status <= 303; }

/// The reason phrase of an error status the server answers with.
constexpr const char* error_reason(int32_t status) {
  switch (status) {
    case 400: return "Bad Request";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}
