#pragma once
// Memory for parse-tree nodes. A parse makes about one node per byte of dense
// input and a tree is freed as a whole, so nodes are cut one after another
// from slabs of 64 KiB instead of one heap block each. Every node remembers
// its slab; a slab goes back to the heap when the last of its nodes is
// freed, so a tree freed at once frees its slabs at once and nothing is kept
// beyond the nodes alive. Nodes may be freed on any thread.

#include <cstddef>

namespace yrnodeslabs {

/// Room for one node of `size` bytes from the calling thread's current slab,
/// aligned for pointers (no more).
void* Allocate(std::size_t size);
/// Gives back the room of a node of `size` bytes that Allocate made.
void Release(void* node, std::size_t size) noexcept;

/// While one lives on a thread, the nodes that thread releases one after
/// another from the same slab are paid for together when the run ends: a
/// tree is freed in about the order it was cut, and each payment is an
/// atomic step. Runs nest; the outermost pays what is left.
class ReleaseRun {
 public:
  ReleaseRun() noexcept;
  ~ReleaseRun();
  ReleaseRun(const ReleaseRun&) = delete;
  ReleaseRun& operator=(const ReleaseRun&) = delete;
};

}  // namespace yrnodeslabs
