#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

// Writes `bytes` in blocks of 1 MiB and frees all but the last, which stays
// in use above them as a page's kept result would: the heap's own trimming
// of its top does not reach the freed ones.
std::unique_ptr<char[]> free_written_blocks_below_the_last(size_t bytes) {
  constexpr size_t kBlock = 1 << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  for (size_t written = 0; written < bytes; written += kBlock) {
    blocks.emplace_back(new char[kBlock]);
    std::memset(blocks.back().get(), 1, kBlock);
  }
  return std::move(blocks.back());
}

}  // namespace

// Guards: freed blocks stay counted after their pages went back, so after
// one large document every later check, however small, handed the heap back
// and faulted it in again.
TEST(MemoryReuse, FreedMemoryGoesBackOnceAfterEachLargeFree) {
  keep_freed_memory_for_reuse();
  give_back_freed_memory();  // what the tests before left
  for (const int large : {1, 2}) {
    SCOPED_TRACE(large);
    const std::unique_ptr<char[]> last = free_written_blocks_below_the_last(128 << 20);
    EXPECT_TRUE(give_back_freed_memory());
    free_written_blocks_below_the_last(2 << 20);  // a small check's worth
    EXPECT_FALSE(give_back_freed_memory());
  }
}
#endif
