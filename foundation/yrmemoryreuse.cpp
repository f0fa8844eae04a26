#include "foundation/yrmemoryreuse.h"

#ifdef __GLIBC__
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
