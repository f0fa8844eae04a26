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

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#ifdef YR_TUNES_GLIBC_HEAP
#include <algorithm>
#include <mutex>
#endif

namespace {

// Bounded, so that one huge document does not leave the process holding
// its peak for good.
constexpr int kKeptBytes = 32 << 20;

#ifdef YR_TUNES_GLIBC_HEAP

// Checks end on several job threads at once; one hands back at a time.
std::mutex handingBack;
// The least freed memory held since the last hand-back, guarded by
// handingBack; it follows the figure down as later work reuses that memory.
int64_t leastHeldSinceHandBack = 0;

// Freed memory the process holds: what is resident beyond the blocks in use
// (its code and stacks too, which stay about the same). The heap's own count
// of freed bytes cannot tell: it keeps counting freed blocks whose pages
// went back. Without /proc every freed byte counts as held.
int64_t freed_bytes_held() {
  const struct mallinfo2 heap = mallinfo2();
  const int64_t resident = resident_bytes();
  if (resident < 0) return static_cast<int64_t>(heap.fordblks);
  return resident - static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

#endif

}  // namespace

int64_t resident_bytes() {
  const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (statm < 0) return -1;
  char text[128];
  const ssize_t length = read(statm, text, sizeof text - 1);
  close(statm);
  if (length <= 0) return -1;
  text[length] = '\0';
  long pages = 0;
  long resident = 0;
  if (std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return -1;
  return int64_t{resident} * sysconf(_SC_PAGESIZE);
}

void keep_freed_memory_for_reuse() {
#ifdef YR_TUNES_GLIBC_HEAP
  mallopt(M_MMAP_THRESHOLD, kKeptBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

bool give_back_freed_memory() {
#ifdef YR_TUNES_GLIBC_HEAP
  const std::lock_guard<std::mutex> lock(handingBack);
  const int64_t held = freed_bytes_held();
  leastHeldSinceHandBack = std::min(leastHeldSinceHandBack, held);
  if (held - leastHeldSinceHandBack <= kKeptBytes) return false;
  malloc_trim(kKeptBytes);
  leastHeldSinceHandBack = freed_bytes_held();
  return true;
#else
  return false;
#endif
}
