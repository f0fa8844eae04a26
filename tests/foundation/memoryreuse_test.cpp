#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "foundation/yrmemoryreuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#ifdef __GLIBC__
// Guards: the settings were once compiled out (the C library's macro was
// tested before any of its headers was read), and the call did nothing.
TEST(MemoryReuse, BlocksBelowTheLimitComeFromTheHeap) {
  keep_freed_memory_for_reuse();
  constexpr size_t kBlock = 8 << 20;  // above the C library's own first threshold
  const size_t mappedBefore = mallinfo2().hblkhd;
  char* block = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBlock);
  EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);  // not mapped apart
  std::free(block);
}
#endif
