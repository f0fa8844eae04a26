#pragma once
// Memory for parse-tree nodes. A parse makes about one node per byte of dense
// input and a tree is freed as a whole, so nodes are cut one after another
// from slabs instead of one heap block each. A slab is aligned to its size,
// so a node's address tells its slab; a slab goes back to the heap when the
// last of its nodes is freed, so a tree freed at once frees its slabs at
// once and nothing is kept beyond the nodes alive. Nodes may be freed on any
// thread.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace yrnodeslabs {

struct Slab;

namespace detail {

// Nodes hold pointers and 32-bit numbers at most.
constexpr std::size_t kAlign = alignof(void*);
constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
// Below the heap's own threshold for mapping blocks apart (which would map
// twice the size to align one), so that slabs are ordinary heap blocks and the
// heap's policy for keeping freed memory holds.
constexpr std::size_t kSlabBytes = 64 * 1024;

// The rest of the slab the thread cuts nodes from. Trivial, so that the
// inline cut reaches it without a call; the slab the thread last cut from
// is settled when the thread ends (yrnodeslabs.cpp).
struct Cursor {
  Slab* slab;
  char* next;
  char* end;
  std::size_t handedOut;  // nodes cut from the slab so far
};
inline thread_local Cursor cursor{};

/// Makes `slot` bytes (at most a slab's less its header) ready at the cursor in a new slab.
void Refill(std::size_t slot);

// Under AddressSanitizer, room not handed out is poisoned, so that a read of
// a freed node is reported.
inline void Poison(char* address, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}
inline void Unpoison(char* address, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
  (void)address;
  (void)size;
#endif
}

}  // namespace detail

/// Room for one node of `size` bytes from the calling thread's current slab,
/// aligned for pointers (no more). Inline: a parse makes about one node per
/// byte of dense input.
inline void* Allocate(std::size_t size) {
  detail::Cursor& cursor = detail::cursor;
  const std::size_t slot = detail::RoundUp(size);
  if (static_cast<std::size_t>(cursor.end - cursor.next) < slot) detail::Refill(slot);
  char* node = cursor.next;
  cursor.next += slot;
  ++cursor.handedOut;
  detail::Unpoison(node, slot);
  return node;
}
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
