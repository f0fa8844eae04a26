#include "foundation/yrmemoryreuse.h"

// Included whenever present: __GLIBC__, which the calls below depend on, is
// defined only once some C library header has been read.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {

// Bounded, so that one huge document does not leave the process holding
// its peak for good.
constexpr int kKeptBytes = 32 << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

void give_back_freed_memory() {
#ifdef __GLIBC__
  if (mallinfo2().fordblks > static_cast<size_t>(kKeptBytes)) malloc_trim(kKeptBytes);
#endif
}
