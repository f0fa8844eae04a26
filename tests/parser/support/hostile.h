#pragma once
// What the hostile-input tests share: the time a parse may take at most, and
// texts made of one piece many times over.

#include <string>

/// CPU seconds of this thread: unlike the wall clock, they do not grow with
/// the load of other programs on the machine.
double thread_cpu_seconds();

/// Far above what any parse of these tests needs, also in the sanitizer
/// builds; a parse that grows faster than its input passes it.
inline constexpr double kGenerousCpuSeconds = 30;

/// The piece, `times` times.
std::string repeated(const std::string& piece, size_t times);
