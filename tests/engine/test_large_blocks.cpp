// A window run hands big freed blocks back to the system, unless the player chose otherwise.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "engine/platform/os.h"

#if defined(__SANITIZE_ADDRESS__)
#define RS_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define RS_OWN_ALLOCATOR 1
#endif
#endif

namespace {

void* volatile sink = nullptr;

// Whether a fresh block of `bytes` came straight from the system (and goes back when freed).
// The heap's free end is handed back first, so it cannot serve the block itself.
bool from_the_system(size_t bytes) {
  malloc_trim(0);
  const size_t before = mallinfo2().hblks;
  void* p = std::malloc(bytes);
  sink = p;  // kept, so the compiler cannot leave the allocation out
  const bool own_pages = mallinfo2().hblks > before;
  std::free(p);
  return own_pages;
}

TEST(LargeBlocks, GoBackToTheSystemUnlessThePlayerSetTheThreshold) {
#if defined(RS_OWN_ALLOCATOR) || defined(RIFTSQUAD_LEAK_CHECKED)
  GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#endif
  // Freeing a large system block raises the allocator's own threshold past it: from then on
  // blocks below that size are carved from the heap, where a freed one stays held. Each check
  // asks for a size larger than all the heap holds free, so none is served from a hole.
  sink = std::malloc(size_t{24} << 20);
  std::free(sink);
  ASSERT_FALSE(from_the_system(size_t{2} << 20));

  setenv("MALLOC_MMAP_THRESHOLD_", "1048576", 1);
  EXPECT_FALSE(eng::os::return_large_blocks_when_freed());
  EXPECT_FALSE(from_the_system(size_t{4} << 20)) << "the player's setting stands";
  unsetenv("MALLOC_MMAP_THRESHOLD_");

  EXPECT_TRUE(eng::os::return_large_blocks_when_freed());
  EXPECT_TRUE(from_the_system(size_t{16} << 20));
  EXPECT_FALSE(from_the_system(eng::os::LARGE_BLOCK_BYTES / 4)) << "small blocks stay in the heap";
}

}  // namespace
