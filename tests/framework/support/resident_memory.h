#pragma once
// The memory the process holds, for tests and benchmarks that watch it level off.

#include <cstdint>

/// Resident bytes of this process (from /proc/self/statm); -1 when unknown.
int64_t resident_bytes();
