// Scratch blocks: valid, distinct, aligned, and no new pool memory once warm.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/BufferMemBlocks.h"

namespace {

// Even a zero-byte request gets a block of its own. A 5000-byte request, larger than the 4096-byte
// pool, still succeeds. All three blocks are 16-byte aligned, and the large one is zero-filled.
TEST(BufferMemBlocks, BlocksAreDistinctAlignedAndZeroed) {
    CBufferMemBlocks blocks;
    ASSERT_TRUE(blocks.Init(4096, 1024));
    unsigned char* a = static_cast<unsigned char*>(blocks.AllocMemBlock(100));
    unsigned char* b = static_cast<unsigned char*>(blocks.AllocMemBlock(0));
    unsigned char* c = static_cast<unsigned char*>(blocks.AllocMemBlock(5000));  // beyond the pool
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c)})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(c[i], 0);
    std::memset(a, 0xAA, 100);
    std::memset(c, 0xCC, 5000);
    EXPECT_EQ(a[99], 0xAA);  // blocks do not overlap
    // The zero-byte block counts too, giving three.
    EXPECT_EQ(blocks.BlockCount(), 3);
    blocks.ReleaseAllBlocks();
    EXPECT_EQ(blocks.BlockCount(), 0);
    EXPECT_EQ(blocks.Used(), 0u);
    unsigned char* again = static_cast<unsigned char*>(blocks.AllocMemBlock(100));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[0], 0);  // no leftovers of an earlier round
}

// After two rounds of ten 30000-byte blocks the pool has its final size. Twenty more rounds must
// then add neither pool allocations nor capacity.
TEST(BufferMemBlocks, NoPoolAllocationOnceWarm) {
    CBufferMemBlocks blocks;
    ASSERT_TRUE(blocks.Init(65536, 1024));
    auto round = [&] {
        blocks.ReleaseAllBlocks();
        for (int i = 0; i < 10; ++i) ASSERT_NE(blocks.AllocMemBlock(30000), nullptr);
    };
    round();  // grows
    round();  // merged into one chunk
    const uint64_t warm = blocks.PoolAllocations();
    const size_t capacity = blocks.Capacity();
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(blocks.PoolAllocations(), warm);
    EXPECT_EQ(blocks.Capacity(), capacity);
}

// Without Init a default pool serves requests. A negative size or one past kMaxBlock is refused,
// and so are negative Init arguments. Init(0, 0) is accepted.
TEST(BufferMemBlocks, RefusesBadSizesAndWorksWithoutInit) {
    CBufferMemBlocks blocks;
    EXPECT_NE(blocks.AllocMemBlock(10), nullptr);  // default pool
    EXPECT_EQ(blocks.AllocMemBlock(-1), nullptr);
    EXPECT_EQ(blocks.AllocMemBlock(CBufferMemBlocks::kMaxBlock + 1), nullptr);
    EXPECT_FALSE(blocks.Init(-1, 1024));
    EXPECT_FALSE(blocks.Init(1024, -1));
    EXPECT_TRUE(blocks.Init(0, 0));
    EXPECT_NE(blocks.AllocMemBlock(3), nullptr);
    // Finish drops the capacity to zero, yet blocks can still be taken, and Finish may be called
    // again.
    blocks.Finish();
    EXPECT_EQ(blocks.Capacity(), 0u);
    EXPECT_NE(blocks.AllocMemBlock(1), nullptr);  // usable after Finish
    blocks.Finish();
    blocks.Finish();
}

}  // namespace
