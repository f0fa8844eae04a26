#pragma once
// How much freed memory the process keeps for its next allocations.

#include <cstdint>

/// Has the C library keep freed memory up to 32 MiB (blocks up to that size
/// and the free space at the top of each heap) instead of handing it back to
/// the kernel at once. The checker parses document after document, each
/// building tens of MB of parse tree and output; pages handed back are
/// zeroed and faulted in again by the next check, which on a virtual machine
/// costs more than the parse itself. Call once at program start.
void keep_freed_memory_for_reuse();

/// Resident bytes of this process (from /proc/self/statm); -1 when unknown.
int64_t resident_bytes();

/// Hands freed memory back to the kernel when the process holds more than
/// that bound of it beyond what the last hand-back left: the bound above
/// holds only for the heap's top, and a check of a large document frees
/// hundreds of MB in the middle of it. A small check after a large one hands
/// nothing back, and so does not fault the heap in again. Call after such
/// work is done; returns whether memory went back.
bool give_back_freed_memory();
