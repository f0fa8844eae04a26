#pragma once
// The memory the process holds, for tests and benchmarks that watch it level off.

#include <cstddef>

#include "foundation/yrmemoryreuse.h"  // resident_bytes

/// Bytes the allocator has handed out and not taken back: unlike resident
/// bytes, it does not move with freed memory not yet given back or with the
/// stacks of threads still ending, which load makes vary.
size_t heap_in_use();
