#pragma once
// What the hostile-input tests share: the time a parse may take at most, and
// texts made of one piece many times over.

#include <chrono>
#include <string>

/// Far above what any parse of these tests needs, also in the sanitizer builds.
inline constexpr auto kGenerousBound = std::chrono::seconds(30);

/// The piece, `times` times.
std::string repeated(const std::string& piece, size_t times);
