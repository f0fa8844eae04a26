#include "foundation/yrmemoryreuse.h"

// Included whenever present: __GLIBC__, which the calls below depend on, is
// defined only once some C library header has been read.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

// Under a sanitizer its own allocator holds the memory and glibc's heap stays
// unused: asking that heap, first from a job thread, would set it up there
// and leave glibc's count of the threads using it wrong at thread exit.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define YR_TUNES_GLIBC_HEAP 1
#endif

namespace {

// Bounded, so that one huge document does not leave the process holding
// its peak for good.
constexpr int kKeptBytes = 32 << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
#ifdef YR_TUNES_GLIBC_HEAP
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

void give_back_freed_memory() {
#ifdef YR_TUNES_GLIBC_HEAP
  if (mallinfo2().fordblks > static_cast<size_t>(kKeptBytes)) malloc_trim(kKeptBytes);
#endif
}
