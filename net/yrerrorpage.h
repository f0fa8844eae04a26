#pragma once
// The page the server answers an error status with.

#include <cstdint>
#include <string>

/// The printed page for a status of 400 or more: the not-found page for 404;
/// for any other status the same page naming that status, its reason and
/// what went wrong.
std::string yr_error_page(int32_t status);
